// The system sound share of one application window, under an Xvfb and a PulseAudio server of the
// test's own: a window carrying a paplay's process id is shared, and only that paplay is heard
// while another one plays a different tone; the process checks answer from the X server's
// windows.

#include <cstdio>
#include <mutex>

#include <signal.h>

#include <QCoreApplication>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "audio/system_audio_capture.h"
#include "audio/system_audio_capture_pulse.h"
#include "audio_test_signals.h"
#include "private_pulse.h"
#include "spin_until.h"
#include "x11_test_client.h"
#include "xvfb_server.h"

namespace {

using testsignals::amplitudeAt;

constexpr double toneShared = 440.0;
constexpr double toneOther = 1000.0;
constexpr int rate = 48000;

// The worker's blocks, from its capture thread; the left channel of the last `frames` frames.
struct Heard {
    std::mutex mutex;
    std::vector<float> left;

    void watch(SystemAudioCapturePulse* worker)
    {
        QObject::connect(
            worker, &AudioSource::audioDataOut, worker,
            [this](AudioData b) {
                if (b.numChannels != 2) {
                    return;
                }
                std::lock_guard<std::mutex> lock(mutex);
                for (qsizetype i = 0; i < b.samples.size(); i += 2) {
                    left.push_back(b.samples[i]);
                }
            },
            Qt::DirectConnection);
    }
    std::vector<float> last(std::size_t frames)
    {
        std::lock_guard<std::mutex> lock(mutex);
        const std::size_t from = left.size() > frames ? left.size() - frames : 0;
        return std::vector<float>(left.begin() + static_cast<std::ptrdiff_t>(from), left.end());
    }
    std::size_t size()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return left.size();
    }
};

class WindowShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.start(PrivatePulse::standardScript()));
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(testsignals::writeWav(
            dir.filePath("shared.wav").toStdString(), testsignals::sine(toneShared, 0.3, rate * 30)));
        ASSERT_TRUE(testsignals::writeWav(
            dir.filePath("other.wav").toStdString(), testsignals::sine(toneOther, 0.3, rate * 30)));
    }
    void TearDown() override
    {
        for (qint64 pid : players) {
            ::kill(static_cast<pid_t>(pid), SIGKILL);
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Another application playing a file; its pid. Detached, with a short latency (as in the
    // share's own Pulse test).
    qint64 play(const QString& name)
    {
        qint64 pid = 0;
        if (!QProcess::startDetached(QStringLiteral("paplay"),
                { QStringLiteral("--latency-msec=20"), dir.filePath(name) }, QString(), &pid)) {
            return 0;
        }
        players.push_back(pid);
        return pid;
    }
    // A mapped application window as that process would show it.
    xcb_window_t windowOf(qint64 pid)
    {
        const xcb_window_t w = x.createWindow(QRect(10, 10, 200, 150), Qt::darkCyan);
        if (pid != 0) {
            x.setCardinals(w, "_NET_WM_PID", XCB_ATOM_CARDINAL, { static_cast<std::uint32_t>(pid) });
        }
        x.map(w);
        x.sync();
        return w;
    }
    PrivatePulse server;
    QTemporaryDir dir;
    X11TestClient x;
    std::vector<qint64> players;
};

} // namespace

TEST_F(WindowShare, SharingAWindowHearsOnlyItsApplication)
{
    const qint64 shared = play(QStringLiteral("shared.wav"));
    ASSERT_GT(shared, 0);
    ASSERT_GT(play(QStringLiteral("other.wav")), 0);
    const xcb_window_t window = windowOf(shared);

    SystemAudioCapture capture;
    ASSERT_TRUE(capture.isFeatureAvailable());
    EXPECT_TRUE(capture.processIsAllowedToShareAudio(window));
    EXPECT_FALSE(capture.processMayIncludeSoundFromOtherProcesses(window));
    capture.startApplicationCapture(window);
    EXPECT_FALSE(capture.hasError());
    ASSERT_TRUE(spinUntil([&] { return capture.running(); }));
    ASSERT_NE(capture.worker(), nullptr);
    Heard heard;
    heard.watch(capture.worker());
    ASSERT_TRUE(spinUntil([&] { return amplitudeAt(heard.last(rate / 2), toneShared) > 0.2; }))
        << "the shared application's tone is heard";
    // Another half second on: the other application never is.
    const std::size_t now = heard.size();
    ASSERT_TRUE(spinUntil([&] { return heard.size() >= now + rate / 2; }));
    const std::vector<float> last = heard.last(rate / 2);
    EXPECT_GT(amplitudeAt(last, toneShared), 0.2);
    EXPECT_LT(amplitudeAt(last, toneOther), 0.01);
    capture.stopCapture();
    EXPECT_FALSE(capture.running());
    EXPECT_FALSE(capture.hasError());
}

TEST_F(WindowShare, TheProcessChecksReadTheServersWindows)
{
    const qint64 app = play(QStringLiteral("shared.wav"));
    ASSERT_GT(app, 0);
    SystemAudioCapture capture;
    const xcb_window_t first = windowOf(app);
    EXPECT_FALSE(capture.processHasMultipleTopLevelWindows(first));
    // A second window of the same process: hidden it does not count, shown it does.
    const xcb_window_t second = x.createWindow(QRect(300, 10, 100, 100), Qt::darkRed);
    x.setCardinals(second, "_NET_WM_PID", XCB_ATOM_CARDINAL, { static_cast<std::uint32_t>(app) });
    x.sync();
    EXPECT_FALSE(capture.processHasMultipleTopLevelWindows(first));
    x.map(second);
    x.sync();
    EXPECT_TRUE(capture.processHasMultipleTopLevelWindows(first));
    EXPECT_TRUE(capture.processHasMultipleTopLevelWindows(second));
    // Left out of the task bar, it is no application window of its own.
    x.setAtoms(second, "_NET_WM_STATE", { "_NET_WM_STATE_SKIP_TASKBAR" });
    x.sync();
    EXPECT_FALSE(capture.processHasMultipleTopLevelWindows(first));

    // A window without a process id is this test's own, by its X client: refused.
    const xcb_window_t own = windowOf(0);
    EXPECT_FALSE(capture.processIsAllowedToShareAudio(own));
    EXPECT_TRUE(capture.processIsAllowedToShareAudio(first));
    x.destroy(first);
    x.sync();
    EXPECT_FALSE(capture.processIsAllowedToShareAudio(first)) << "a window that is gone";
    capture.startApplicationCapture(first);
    EXPECT_TRUE(capture.hasError());
    EXPECT_EQ(capture.worker(), nullptr);
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    int result = 0;
    {
        QCoreApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
