// Screen-reader announcements reach the accessibility layer as an alert on the target window. The
// accessibility layer is only active with an assistive-technology bus: the test runs its own X
// server and the bus launcher on the private session bus it is started on, and listens through
// QAccessible's update handler.

#include <cstdio>
#include <vector>

#include <QAccessible>
#include <QGuiApplication>
#include <QProcess>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "accessibility_manager.h"
#include "log_capture.h"
#include "spin_until.h"
#include "xvfb_server.h"

namespace {

struct Seen {
    QAccessible::Event type;
    QObject* object;
};
std::vector<Seen> seen;

void recordEvent(QAccessibleEvent* event)
{
    seen.push_back({ event->type(), event->object() });
}

std::vector<Seen> alerts()
{
    std::vector<Seen> out;
    for (const Seen& s : seen) {
        if (s.type == QAccessible::Alert) {
            out.push_back(s);
        }
    }
    return out;
}

class Announcement : public ::testing::Test {
protected:
    void SetUp() override
    {
        seen.clear();
        LogCapture::instance().clear();
    }
    AccessibilityManager manager;
};

TEST_F(Announcement, GoesToTheFocusWindowAsAnAlertAndIntoTheLog)
{
    QQuickWindow other;
    other.show();
    QQuickWindow focused;
    focused.show();
    focused.requestActivate();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &focused; }));
    seen.clear();

    manager.accessibilityAnnouncement(QStringLiteral("Recording started"));
    ASSERT_TRUE(spinUntil([] { return !alerts().empty(); }));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].object, &focused);
    const auto record = LogCapture::instance().find("accessibility announcement");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->field("message"), "Recording started");
}

TEST_F(Announcement, WaitsForItsDelayAndAWindowGoneMeanwhileCancelsIt)
{
    QQuickWindow window;
    window.show();
    window.requestActivate();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &window; }));
    seen.clear();
    manager.accessibilityAnnouncement(QStringLiteral("later"), 50);
    EXPECT_TRUE(alerts().empty()); // not before the event loop ran the delay
    ASSERT_TRUE(spinUntil([] { return !alerts().empty(); }));
    EXPECT_EQ(alerts()[0].object, &window);

    seen.clear();
    LogCapture::instance().clear();
    auto* doomed = new QQuickWindow;
    doomed->show();
    doomed->requestActivate();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == doomed; }));
    seen.clear();
    manager.accessibilityAnnouncement(QStringLiteral("never"), 50);
    delete doomed;
    // A later announcement for the remaining window is the marker that the first one's time passed.
    manager.accessibilityAnnouncement(QStringLiteral("marker"), 100);
    ASSERT_TRUE(spinUntil([] { return !alerts().empty(); }));
    ASSERT_EQ(alerts().size(), 1u);
    EXPECT_EQ(alerts()[0].object, &window);
    EXPECT_FALSE(LogCapture::instance().find("never"));
    const auto record = LogCapture::instance().find("accessibility announcement");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->field("message"), "marker");
}

TEST_F(Announcement, ContentsReachTheLogOnlyWhenVerbose)
{
    QQuickWindow window;
    window.show();
    window.requestActivate();
    ASSERT_TRUE(spinUntil([&] { return QGuiApplication::focusWindow() == &window; }));
    const flog::level before = flog::global_logger.get_level();

    // Not verbose: the announcement is made, but neither its record nor its text is logged.
    flog::global_logger.set_level(flog::info_level);
    seen.clear();
    LogCapture::instance().clear();
    manager.accessibilityAnnouncement(QStringLiteral("Alice: the secret plan"));
    ASSERT_TRUE(spinUntil([] { return !alerts().empty(); }));
    EXPECT_FALSE(LogCapture::instance().find("accessibility announcement"));
    EXPECT_FALSE(LogCapture::instance().mentions("the secret plan")) << LogCapture::instance().dump();

    // Verbose: one debug record with the text.
    flog::global_logger.set_level(flog::debug_level);
    seen.clear();
    LogCapture::instance().clear();
    manager.accessibilityAnnouncement(QStringLiteral("Bob has entered your room."));
    ASSERT_TRUE(spinUntil([] { return !alerts().empty(); }));
    flog::global_logger.set_level(before);
    const auto records = LogCapture::instance().withMessage("accessibility announcement");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, flog::debug_level);
    EXPECT_EQ(records[0].field("message"), "Bob has entered your room.");
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "cannot start Xvfb: %s\n", qPrintable(xvfb.errorString()));
        return 1;
    }
    xvfb.useForQt();
    // Report as active as soon as the assistive-technology bus is there, without a screen reader.
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QGuiApplication app(argc, argv);

    QProcess launcher;
    launcher.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    launcher.start(
        QStringLiteral("/usr/libexec/at-spi-bus-launcher"), { QStringLiteral("--launch-immediately") });
    if (!launcher.waitForStarted()) {
        std::fprintf(stderr, "cannot start the assistive-technology bus launcher: %s\n",
            qPrintable(launcher.errorString()));
        return 1;
    }
    QAccessible::installUpdateHandler(recordEvent);
    bool active = false;
    {
        QQuickWindow probe; // gone before the tests: they count the windows there are
        probe.show();
        active = spinUntil([] { return QAccessible::isActive(); });
    }
    int result = 1;
    if (!active) {
        std::fprintf(stderr, "the accessibility layer did not become active\n");
    } else {
        result = RUN_ALL_TESTS();
    }
    QAccessible::installUpdateHandler(nullptr);
    launcher.terminate();
    if (!launcher.waitForFinished(5000)) {
        launcher.kill();
        launcher.waitForFinished();
    }
    return result;
}
