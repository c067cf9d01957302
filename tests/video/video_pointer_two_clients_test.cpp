// The sharer's pointer from ada to grace through the local platform and its media relay, in
// process, under an Xvfb of the test's own: ada shares the screen (or a region of it) with her
// screen upstream as the capture's mouse state receiver; grace reads her downstream of ada's
// screen through a UserInputReceiver. XTest moves the pointer and presses the left button; the
// relay's journal lists what went through. Time on the video side is the test's clock, so that
// only button changes are sent.

#include <cmath>
#include <cstdio>

#include <QGuiApplication>

#include "two_clients_fixture.h"
#include "video/user_input_capture.h"
#include "video/user_input_receiver.h"
#include "video/video_capture.h"
#include "video/video_device_info.h"
#include "x11_test_client.h"
#include "xvfb_server.h"

namespace {

constexpr QSize screenSize(1920, 1080);

std::unique_ptr<VideoDeviceInfo> makeDevice(VideoDeviceInfo::Type type)
{
    VideoDeviceInfo::Data data;
    data.type = type;
    data.index = 0;
    data.name = data.uniqueName = QStringLiteral("share");
    return std::make_unique<VideoDeviceInfo>(data);
}

// A mouse state as the relay's journal writes it: the relative position in whole thousandths, so
// 0.5 is 500 and -1.0 is -1000, and the buttons as a number, 1 for left held and 0 for none.
struct WireState {
    int relativeX;
    int relativeY;
    int buttons;
    bool operator==(const WireState& o) const
    {
        return relativeX == o.relativeX && relativeY == o.relativeY && buttons == o.buttons;
    }
};

// Lets GoogleTest print the three numbers when a comparison fails.
std::ostream& operator<<(std::ostream& out, const WireState& s)
{
    return out << "(" << s.relativeX << ", " << s.relativeY << ", buttons " << s.buttons << ")";
}

class VideoPointerTwoClients : public TwoClientsFixture {
protected:
    void TearDown() override
    {
        // The share ends before the clients leave.
        capture.setDevice(nullptr);
        // The receiver is ada's upstream, which belongs to her stream manager. The capture lets go
        // of it before the base class takes the clients down.
        capture.setMouseStateReceiver(nullptr);
        TwoClientsFixture::TearDown();
    }

    // Ada shares, with her screen upstream as the receiver; grace reads her downstream of it.
    void share()
    {
        enterBoth();
        StreamManager& manager = ada->manager;
        manager.setScreenUpstreamEnabled(true);
        ASSERT_TRUE(spinUntil([&] {
            return manager.screenVandrelUpstream()
                && manager.screenVandrelUpstream()->status() == VandrelStream::Live;
        }));
        capture.setMouseStateReceiver(manager.screenVandrelUpstream());
        // Ada's screen is offered to grace once video is sent on it: one frame opens it.
        VandrelStream* upstream = manager.screenVandrelUpstream();
        // The call runs on the thread the upstream lives on, since the upstream is the context
        // object of the lambda.
        QMetaObject::invokeMethod(upstream, [upstream] {
            upstream->videoDataIn(
                VideoFrameData(VideoCodec::VP8, 0, true, QByteArray(16, '\0'), std::nullopt));
        });
        MediaStreamInfo adaScreen;
        ASSERT_TRUE(spinUntil([&] {
            // The lambda asks again on each try and keeps the last answer, so adaScreen holds the
            // announced address once the wait succeeds. The address is empty until then.
            adaScreen = grace->announced("user-ada", StreamContent::VideoScreen, StreamDir::Downstream);
            return !adaScreen.url.isEmpty();
        }));
        grace->vandrelDown = new VandrelStream(adaScreen.url, true);
        // Keeps each state that arrives, so a test can count them. The stream itself is the
        // context, so the connection ends when the stream is deleted.
        QObject::connect(grace->vandrelDown.data(), &VandrelStream::mouseStateOut, grace->vandrelDown.data(),
            [this](UserInputMouseState state) { atGrace.push_back(state); });
        // The receiver is attached before the stream is live, so it does not miss the first state.
        receiver.setSource(grace->vandrelDown);
        ASSERT_TRUE(spinUntil(
            [&] { return grace->vandrelDown && grace->vandrelDown->status() == VandrelStream::Live; }));
    }

    // Shares `device` and waits until its pointer sampling runs.
    void capturing(VideoDeviceInfo* device)
    {
        capture.setDevice(device);
        // A capturing status alone is not enough: button presses are noticed by the sampling
        // timer, so a test that presses a button must know that it runs.
        ASSERT_TRUE(spinUntil([&] {
            return capture.status() == CaptureDeviceBase::Status::Capturing && capture.userInputCapture()
                && capture.userInputCapture()->samplingTimer().isActive();
        }));
    }

    // Grace has received a state with these buttons and this relative position (±0.01).
    bool graceHas(bool left, QPointF relative) const
    {
        // The tolerance of 0.01 is about 19 pixels across the 1920-pixel screen, which absorbs
        // rounding but still tells the tested positions apart.
        return receiver.mouseButtonLeftDown() == left
            && std::abs(receiver.mousePositionRelative().x() - relative.x()) <= 0.01
            && std::abs(receiver.mousePositionRelative().y() - relative.y()) <= 0.01;
    }

    // The mouse states the relay journaled, in order.
    std::vector<WireState> journaledStates() const
    {
        // Reads the whole journal on each call, so states from earlier steps of the same test are
        // still in the list. Callers therefore look at its end.
        std::vector<WireState> out;
        for (const QJsonObject& line : journalOf("relay", "message")) {
            const QJsonObject mouse = line.value("mouseState").toObject();
            if (line.value("message") == "customPayload" && !mouse.isEmpty()) {
                out.push_back({ mouse.value("relativeX").toInt(), mouse.value("relativeY").toInt(),
                    mouse.value("buttons").toInt() });
            }
        }
        return out;
    }

    // Declared before the other members, so the test's clock is in place when the capture is built
    // and is still there when the capture is destroyed.
    ManualVideoClock clock;
    X11TestClient x;
    VideoCapture capture;
    UserInputReceiver receiver;
    std::vector<UserInputMouseState> atGrace;
};

TEST_F(VideoPointerTwoClients, PressAndReleaseReachGraceRelativeToTheSharedArea)
{
    share();
    auto screen = makeDevice(VideoDeviceInfo::Screen);
    auto region = makeDevice(VideoDeviceInfo::Region);
    // Positions are relative to the shared area. On the screen 960 / 1920 and 540 / 1080 give 0.5
    // each. In the region at (100, 100) of 600x400, the pointer at (400, 300) gives 300 / 600 and
    // 200 / 400, again 0.5. The point (960, 540) lies outside the region and is reported as -1,
    // -1, without its real place.
    struct Row {
        const char* name;
        VideoDeviceInfo* device;
        QRect region; // for the region share
        QPoint pointer;
        QPointF relative;
        WireState pressed;
        WireState released;
    } rows[] = {
        { "the screen, its centre", screen.get(), {}, { 960, 540 }, { 0.5, 0.5 }, { 500, 500, 1 },
            { 500, 500, 0 } },
        { "a region, the pointer inside", region.get(), { 100, 100, 600, 400 }, { 400, 300 }, { 0.5, 0.5 },
            { 500, 500, 1 }, { 500, 500, 0 } },
        { "a region, the pointer outside", region.get(), { 100, 100, 600, 400 }, { 960, 540 }, { -1.0, -1.0 },
            { -1000, -1000, 1 }, { -1000, -1000, 0 } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (!row.region.isNull()) {
            // The region is set before the region device starts, so sampling begins with the right
            // area.
            capture.setCaptureRegion(row.region);
        }
        // A move alone sends nothing while the clock stands still. In the last row, where sampling
        // already runs, the new position travels with the button press.
        x.movePointer(row.pointer.x(), row.pointer.y());
        x.sync();
        // The last two rows share one device, so sampling goes on between them without a restart.
        if (capture.device() != row.device) {
            capturing(row.device);
        }
        x.button(1, true);
        x.sync();
        // The press must arrive before the button is released. A press and release between two
        // samples would leave no change to notice.
        ASSERT_TRUE(spinUntil([&] { return graceHas(true, row.relative); }))
            << receiver.mousePositionRelative().x() << ", " << receiver.mousePositionRelative().y();
        EXPECT_FALSE(receiver.mouseButtonRightDown());
        EXPECT_FALSE(receiver.mouseButtonOtherDown());
        x.button(1, false);
        x.sync();
        ASSERT_TRUE(spinUntil([&] { return graceHas(false, row.relative); }));

        // The relay saw both, in this order.
        ASSERT_TRUE(spinUntil([&] {
            const auto states = journaledStates();
            return states.size() >= 2 && states[states.size() - 1] == row.released;
        }));
        const auto states = journaledStates();
        // The state just before the release must be the press, which shows that nothing else was
        // sent between them.
        EXPECT_EQ(states[states.size() - 2], row.pressed);
    }
}

TEST_F(VideoPointerTwoClients, DrawingTheCursorSendsOneDefaultStateAndStopsSampling)
{
    share();
    auto screen = makeDevice(VideoDeviceInfo::Screen);
    x.movePointer(960, 540);
    // The button is already down when sampling starts, so the first state grace gets shows it
    // held.
    x.button(1, true);
    x.sync();
    capturing(screen.get());
    ASSERT_TRUE(spinUntil([&] { return graceHas(true, { 0.5, 0.5 }); }));

    std::vector<UserInputMouseState> sent;
    // Declared after the list, so it is destroyed first and the connection ends while the list
    // still exists.
    QObject context;
    QObject::connect(&capture, &VideoCapture::mouseStateOut, &context,
        [&sent](UserInputMouseState state) { sent.push_back(state); });
    // States received while the share started are already counted here, so the check below
    // measures what drawing the cursor adds.
    const std::size_t heard = atGrace.size();
    capture.setDrawCursor(true);
    ASSERT_TRUE(spinUntil([&] { return !capture.userInputCapture()->samplingTimer().isActive(); }));
    ASSERT_TRUE(spinUntil([&] { return atGrace.size() > heard; }));
    ASSERT_EQ(sent.size(), 1u);
    // The default state has no buttons and the position -1, -1, which appears in the relay's
    // journal as -1000, -1000, 0.
    EXPECT_EQ(sent[0], UserInputMouseState {});
    EXPECT_EQ(atGrace.size(), heard + 1);
    EXPECT_EQ(atGrace.back().relativePosition, QPointF(-1.0, -1.0));
    EXPECT_FALSE(receiver.mouseButtonLeftDown()) << "the pointer is dropped, though the button is held";
    ASSERT_TRUE(spinUntil([&] {
        const auto states = journaledStates();
        return !states.empty() && states.back() == WireState { -1000, -1000, 0 };
    }));
    // The tests share one X server, so a button left held would still be down in the next test.
    x.button(1, false);
    x.sync();
}

TEST_F(VideoPointerTwoClients, AReceiverWhoseSourceGoesKeepsTheLastState)
{
    share();
    auto screen = makeDevice(VideoDeviceInfo::Screen);
    // A quarter of the screen each way: 480 / 1920 and 270 / 1080 are both 0.25.
    x.movePointer(480, 270);
    x.sync();
    capturing(screen.get());
    // Button 3 is the right one in X.
    x.button(3, true);
    x.sync();
    ASSERT_TRUE(spinUntil([&] { return receiver.mouseButtonRightDown(); }));
    EXPECT_NEAR(receiver.mousePositionRelative().x(), 0.25, 0.01);
    EXPECT_NEAR(receiver.mousePositionRelative().y(), 0.25, 0.01);
    EXPECT_FALSE(receiver.mouseButtonLeftDown());
    x.button(3, false);
    x.sync();
    // Waits for the release, so the state copied below is settled and no further change is on its
    // way when the stream is deleted.
    ASSERT_TRUE(spinUntil([&] { return !receiver.mouseButtonRightDown(); }));

    QSignalSpy sourceChanged(&receiver, &UserInputReceiver::sourceChanged);
    const UserInputMouseState last = receiver.mouseState();
    delete grace->vandrelDown.data();
    EXPECT_EQ(receiver.source(), nullptr);
    EXPECT_EQ(sourceChanged.size(), 1);
    // Losing the source clears the pointer and emits one signal, but the receiver does not fall
    // back to the default state.
    EXPECT_EQ(receiver.mouseState(), last);
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XvfbServer xvfb;
    xvfb.setScreens({ screenSize });
    // Without an X server the application below could not start, so the program ends with an error
    // before any test runs.
    if (!xvfb.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    // Qt reads both variables when the application object is created, so they have to be set
    // before it and after the server has its display number.
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    int result = 0;
    {
        // The inner block destroys the application, and with it Qt's connection to the display,
        // while the server object still exists. The result is kept outside for the return.
        QGuiApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
