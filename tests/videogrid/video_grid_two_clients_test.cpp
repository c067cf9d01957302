// Ada's stage grid in a room with grace and two fake users, through the local platform and its
// media relay in process: every tile shows the user's face decoder, ada's own tile her capture.
// Grace's flag reaches her tile, a grab shows its bands in her rectangle; promoted to VIP she gets
// a VIP tile; her leaving deletes her tile only. The grabs land in the build tree as PNGs.

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickPaintedItem>
#include <QQuickWindow>

#include "frame_tile.h"
#include "roomstate/user_proxy_model.h"
#include "service/grpc_helpers_common.h"
#include "two_clients_fixture.h"
#include "video/video_capture.h"
#include "video/video_device_info.h"
#include "videogrid/video_auto_grid.h"

namespace {

// The user's own tile reads the capture from the root context, and other tiles read the decoder of
// the user's face media. While that media is missing the source is null and the tile black; the
// binding picks the decoder up later. The objectName is what findChild() searches for in the test.
const char* tileDelegate = R"(
import QtQuick
import korvantatest 1.0
Item {
    property alias tile: tile
    FrameTile {
        id: tile
        objectName: "tile"
        anchors.fill: parent
        source: model.user.self ? selfCapture
            : (model.user.videoFace ? model.user.videoFace.videoDecoder : null)
    }
}
)";

// The flag's bands at points clear of its labels, in a picture of 640 x 480.
struct BandSample {
    // Given in the coordinates of the 640 x 480 picture and scaled to the tile when compared.
    QPoint point;
    QColor colour;
};
const BandSample bandSamples[]
    = { { { 60, 130 }, Qt::red }, { { 600, 80 }, Qt::red }, { { 60, 200 }, Qt::green },
          { { 600, 290 }, Qt::green }, { { 60, 400 }, Qt::blue }, { { 600, 450 }, Qt::blue } };

// Checks that the picture fills the given rectangle of the grab. Each sample point is scaled
// separately in x and y, since the tile stretches the picture.
void expectBandsIn(const QImage& grab, const QRect& tile, const char* what)
{
    for (const BandSample& s : bandSamples) {
        // Multiplies before dividing, because 60 / 640 alone would be 0 in integers. In a tile of
        // 797 x 599 at (0, 150) the point (60, 130) lands at (74, 312).
        const QPoint at(
            tile.x() + s.point.x() * tile.width() / 640, tile.y() + s.point.y() * tile.height() / 480);
        // The mean of a 5 x 5 patch: a decoded picture's single pixels carry the codec's noise.
        int sum[3] = { 0, 0, 0 };
        int n = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const QPoint p = at + QPoint(dx, dy);
                // Pixels outside the tile or the grab are left out, so a neighbouring tile cannot
                // tint the mean.
                if (tile.contains(p) && grab.rect().contains(p)) {
                    const QColor c = grab.pixelColor(p);
                    sum[0] += c.red();
                    sum[1] += c.green();
                    sum[2] += c.blue();
                    ++n;
                }
            }
        }
        // No pixel at all means that the tile lies outside the grab; it would also make the
        // division below one by zero.
        ASSERT_GT(n, 0);
        const QColor got(sum[0] / n, sum[1] / n, sum[2] / n);
        SCOPED_TRACE(testing::Message() << what << " at " << at.x() << "," << at.y());
        // The tolerance of 12 per channel allows for what coding and colour conversion shift in a
        // full colour.
        EXPECT_NEAR(got.red(), s.colour.red(), 12);
        EXPECT_NEAR(got.green(), s.colour.green(), 12);
        EXPECT_NEAR(got.blue(), s.colour.blue(), 12);
    }
}

class VideoGridTwoClients : public TwoClientsFixture {
protected:
    // Hides the base's static function of the same name, which therefore has to be called here.
    // The tile type must be registered before a delegate that imports its module is compiled.
    static void SetUpTestSuite()
    {
        TwoClientsFixture::SetUpTestSuite();
        qmlRegisterType<FrameTile>("korvantatest", 1, 0, "FrameTile");
    }
};

TEST_F(VideoGridTwoClients, TilesShowEachUsersVideoAndFollowPromotionAndDeparture)
{
    ManualVideoClock clock;
    // Declared outside the inner block, so that the captures, encoders and tiles inside it are
    // gone before the shutdown at the end is started and waited for.
    ShutdownHandler videoShutdown { nullptr };
    VideoThreadManager videoThreads { videoShutdown.registry(), nullptr, 4 };
    {
        Camera graceCamera;
        enterBoth();

        // Two fake users, clones of ada.
        ASSERT_NO_THROW(clientService::FakeUserRPC(platform.channel(), adaToken, room, "user-ada", false, 2));
        // The call only asks for the fake users; they appear in ada's model as events arrive, so
        // the test polls for them.
        ASSERT_TRUE(spinUntil([&] {
            int fakes = 0;
            for (const User* user : ada->users.users()) {
                fakes += user->fake() ? 1 : 0;
            }
            return fakes == 2;
        }));

        // Ada's own capture, of the flag generator.
        VideoDeviceInfo::Data data;
        data.type = VideoDeviceInfo::RGBFlagGenerator;
        data.name = data.uniqueName = QStringLiteral("flag");
        VideoDeviceInfo flagDevice(data);
        VideoCapture adaCapture;
        adaCapture.setDevice(&flagDevice);

        QQmlEngine engine;
        engine.rootContext()->setContextProperty(QStringLiteral("selfCapture"), &adaCapture);
        QQmlComponent delegate(&engine);
        delegate.setData(tileDelegate, QUrl(QStringLiteral("qrc:/TileDelegate.qml")));
        ASSERT_TRUE(delegate.isReady()) << delegate.errorString().toStdString();
        UserProxyModel proxy;
        proxy.setSourceModel(&ada->users);
        // Declared after the delegate and the proxy, so that the window and the grid in it are
        // destroyed first even when an assertion leaves the test early.
        auto window = std::make_unique<QQuickWindow>();
        window->resize(1600, 900);
        // Not deleted by hand: the window's content item is the parent, so the grid goes with the
        // window.
        auto* grid = new VideoAutoGrid(window->contentItem());
        grid->setSize(QSizeF(1600, 900));
        grid->setDelegate(&delegate);
        grid->setModel(&proxy);
        window->show();

        const auto userById = [&](const char* id) { return ada->users.getUserById(QString::fromLatin1(id)); };
        // Returns null while the user, the instance or the tile inside it is missing, so it can be
        // polled.
        const auto tileOf = [&](User* user) -> FrameTile* {
            QQuickItem* item = user ? grid->itemForUser(user) : nullptr;
            return item ? item->findChild<FrameTile*>(QStringLiteral("tile")) : nullptr;
        };
        // The row in the proxy, which is also the index in the grid logic; -1 when the user is not
        // listed.
        const auto rowOf = [&](User* user) {
            for (int row = 0; row < proxy.rowCount(); ++row) {
                if (proxy.userAt(row) == user) {
                    return row;
                }
            }
            return -1;
        };
        // Ada, grace and the two fake users.
        ASSERT_TRUE(spinUntil([&] { return grid->itemCount() == 4; })) << grid->itemCount();
        User* adaUser = ada->users.self();
        ASSERT_NE(adaUser, nullptr);
        EXPECT_TRUE(adaUser->vip()) << "an admin holds the VIP right";
        EXPECT_EQ(rowOf(adaUser), 0);
        EXPECT_TRUE(grid->gridLogic().itemAt(0).vip);
        EXPECT_EQ(tileOf(adaUser)->source(), &adaCapture);

        // Grace sends her face over her announced vandrel upstream; ada's tile of her shows its decoder.
        const MediaStreamInfo own
            = grace->announced("user-grace", StreamContent::VideoFace, StreamDir::Upstream);
        ASSERT_FALSE(own.url.isEmpty());
        grace->vandrelUp = new VandrelStream(own.url, false);
        grace->vandrelUp->setSource(&graceCamera.encoder);
        // The encoder stays off until the upstream is live, so her first frame has a stream to go
        // to.
        ASSERT_TRUE(
            spinUntil([&] { return grace->vandrelUp && grace->vandrelUp->status() == VandrelStream::Live; }));
        // Her stream is offered to ada once she sends on it: her first frame opens it.
        graceCamera.encoder.setEnabled(true);
        // The clock is manual: time has to be moved on by one frame before the generator is
        // ticked.
        clock.advance(frameMs);
        graceCamera.generator.tick();
        User* graceUser = userById("user-grace");
        ASSERT_NE(graceUser, nullptr);
        // Media, decoder and downstream turn up one after the other, so each is checked before it
        // is used, and the last condition waits for the delegate's binding to follow.
        ASSERT_TRUE(spinUntil([&] {
            UserMedia* face = graceUser->videoFace();
            return face && face->videoDecoder() && face->videoDownstream()
                && face->videoDownstream()->status() == VandrelStream::Live && tileOf(graceUser)
                && tileOf(graceUser)->source() == face->videoDecoder();
        }));
        EXPECT_FALSE(grid->gridLogic().itemAt(rowOf(graceUser)).vip);

        // Each poll produces one more frame, which keeps the stream moving while the relay and the
        // decoder catch up. Ten of grace's frames must have passed through the whole chain; ada's
        // tile needs just one from her local capture.
        ASSERT_TRUE(spinUntil([&] {
            clock.advance(frameMs);
            graceCamera.generator.tick();
            return tileOf(graceUser)->framesShown() >= 10 && tileOf(adaUser)->framesShown() >= 1;
        }));

        const QImage grab = window->grabWindow();
        ASSERT_FALSE(grab.isNull());
        const QDir out(QStringLiteral(KORVANTA_TEST_OUTPUT_DIR));
        ASSERT_TRUE(QDir().mkpath(out.path()));
        EXPECT_TRUE(grab.save(out.filePath(QStringLiteral("video_grid_two_clients.png"))));
        // The item's actual place in the window. The grid logic works in whole pixels, so nothing
        // is lost in the conversion to int.
        const auto rectOf = [&](User* user) {
            const QQuickItem* item = grid->itemForUser(user);
            return QRect(int(item->x()), int(item->y()), int(item->width()), int(item->height()));
        };
        const GridItemRect graceRect = grid->gridLogic().itemAt(rowOf(graceUser));
        EXPECT_EQ(rectOf(graceUser), QRect(graceRect.x, graceRect.y, graceRect.width, graceRect.height));
        expectBandsIn(grab, rectOf(graceUser), "grace's tile");
        expectBandsIn(grab, rectOf(adaUser), "ada's own tile");

        // Promoted to VIP, grace moves up to a VIP tile, shown by the same instance.
        QPointer<QQuickItem> graceItem = grid->itemForUser(graceUser);
        std::vector<QPointer<QQuickItem>> others;
        for (const User* user : ada->users.users()) {
            if (user != graceUser) {
                others.emplace_back(grid->itemForUser(const_cast<User*>(user)));
            }
        }
        ASSERT_EQ(others.size(), 3u);
        ASSERT_NO_THROW(clientService::SetPermissionRPC(
            platform.channel(), adaToken, room, "user-grace", UserPermissionType::Vip, true));
        // VIPs come first in the proxy, and ada is one already, so grace has to arrive in row 0 or
        // 1.
        ASSERT_TRUE(
            spinUntil([&] { return graceUser->vip() && rowOf(graceUser) >= 0 && rowOf(graceUser) < 2; }));
        // The model and the layout are awaited separately, as the new row alone does not prove
        // that the VIP count has reached the grid logic.
        ASSERT_TRUE(spinUntil([&] { return grid->gridLogic().itemAt(rowOf(graceUser)).vip; }));
        const GridItemRect vipRect = grid->gridLogic().itemAt(rowOf(graceUser));
        EXPECT_EQ(grid->itemForUser(graceUser), graceItem.data());
        EXPECT_EQ(rectOf(graceUser), QRect(vipRect.x, vipRect.y, vipRect.width, vipRect.height));
        // Row 0 holds a VIP, so equal widths show that grace got a tile of full VIP size.
        EXPECT_EQ(vipRect.width, grid->gridLogic().itemAt(0).width);
        // No new frame is generated after the promotion: the tile stretches the picture it already
        // has over its larger rectangle.
        const QImage vipGrab = window->grabWindow();
        EXPECT_TRUE(vipGrab.save(out.filePath(QStringLiteral("video_grid_two_clients_vip.png"))));
        expectBandsIn(vipGrab, rectOf(graceUser), "grace's VIP tile");

        // Grace leaves: her tile goes, the three others stay, the same objects.
        graceCamera.encoder.setEnabled(false);
        grace->leave();
        ASSERT_TRUE(spinUntil([&] { return graceItem.isNull(); }));
        EXPECT_EQ(userById("user-grace"), nullptr);
        EXPECT_EQ(grid->itemCount(), 3);
        for (const QPointer<QQuickItem>& item : others) {
            EXPECT_FALSE(item.isNull());
        }
        // The remaining three tiles must also have been laid out again for three items.
        ASSERT_TRUE(spinUntil([&] { return grid->gridLogic().count() == 3; }));

        // The window goes first, and with it the grid and the tiles that show the capture and the
        // decoders. Then the capture lets go of its device, and the two clients end last, while
        // everything declared above them still exists.
        window.reset();
        adaCapture.setDevice(nullptr);
        grace.reset();
        ada.reset();
    }
    bool done = false;
    // Connected before shutdown() is called, so that a completion signalled straight away is not
    // missed.
    QObject::connect(&videoShutdown, &ShutdownHandler::shutdownCompleted, [&done] { done = true; });
    videoShutdown.shutdown();
    ASSERT_TRUE(spinUntil([&] { return done; }));
}

} // namespace
