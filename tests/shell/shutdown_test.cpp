/*
 * Runs ShutdownHandler through whole shutdowns, with plain QObjects as the work that has to end
 * first. Monitors join the handler's registry when they are built, and objects are added to them;
 * shutdown() then sends the request round, a monitor completes when its last object is gone, and
 * the handler completes when the registry has no monitor left to wait for. The tests check the
 * order of these signals through SignalLog and the written records through LogCapture. The capture
 * is shared by the process, so it is emptied before each test and again before some steps whose
 * records are counted.
 */
#include <memory>

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include "qt_print.h"

#include "core/flog.h"
#include "log_capture.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"

namespace {

using namespace std::chrono_literals;

// Records the signals of the handler and the monitors in one ordered list. Its connections are made
// after those of the shutdown classes themselves, so it sees each signal after they have reacted.
class SignalLog {
public:
    // Qt calls directly connected slots in the order they were connected, so this has to be called
    // after the monitors are set up for the order in the list to mean what the tests expect. With
    // no receiver object given, the connection lasts as long as the sender.
    void watch(ShutdownHandler& handler, const QString& name)
    {
        QObject::connect(
            &handler, &ShutdownHandler::shutdownCompleted, [this, name] { add(name, "completed"); });
    }
    void watch(ShutdownMonitor& monitor, const QString& name)
    {
        QObject::connect(
            &monitor, &ShutdownMonitor::shutdownRequested, [this, name] { add(name, "requested"); });
        QObject::connect(
            &monitor, &ShutdownMonitor::shutdownCompleted, [this, name] { add(name, "completed"); });
    }
    QStringList events;

private:
    void add(const QString& name, const char* what)
    {
        events << name + QLatin1Char(' ') + QLatin1String(what);
    }
};

class ShutdownTest : public ::testing::Test {
protected:
    void SetUp() override { LogCapture::instance().clear(); }

    // Handles what is already due, for about 50 ms at most; it does not wait for later events.
    // spinUntil is for those.
    static void processEvents() { QCoreApplication::processEvents(QEventLoop::AllEvents, 50); }

    static std::vector<std::string> errorMessages()
    {
        std::vector<std::string> messages;
        for (const auto& record : LogCapture::instance().records()) {
            if (record.level == flog::error_level)
                messages.push_back(record.message);
        }
        return messages;
    }

    // A fresh handler for each test, because a shutdown can be requested only once on it.
    ShutdownHandler _handler { nullptr };
    SignalLog _signals;
};

TEST_F(ShutdownTest, WithoutMonitorsTheShutdownCompletesInsideTheCall)
{
    _signals.watch(_handler, QStringLiteral("handler"));
    _handler.registry().setTimeout(0ms); // a timer left running would fire at the next events
    _handler.shutdown();
    // Checked before any event is processed, so the completion must come from inside shutdown()
    // itself.
    EXPECT_EQ(_signals.events, QStringList({ "handler completed" }));
    EXPECT_EQ(LogCapture::instance().withMessage("initiating shutdown sequence").size(), 1u);
    // The registry waits through a monitor of its own, which also carries the shutting-down state.
    EXPECT_TRUE(_handler.registry().monitor().isShuttingDown());
    EXPECT_FALSE(_handler.registry().isTimeoutPending()) << "nothing waits, nothing may time out";
    processEvents();
    EXPECT_TRUE(errorMessages().empty());

    // Once per process: a second call writes and emits nothing.
    LogCapture::instance().clear();
    _handler.shutdown();
    EXPECT_EQ(_signals.events.size(), 1);
    EXPECT_TRUE(LogCapture::instance().records().empty());
}

TEST_F(ShutdownTest, MonitorsCompleteWhenTheirObjectsAreDestroyed)
{
    ShutdownMonitor busy(_handler.registry(), nullptr);
    ShutdownMonitor idle(_handler.registry(), nullptr);
    auto worker = std::make_unique<QObject>();
    auto connection = std::make_unique<QObject>();
    busy.add(worker.get());
    busy.add(connection.get());
    _signals.watch(_handler, QStringLiteral("handler"));
    _signals.watch(busy, QStringLiteral("busy"));
    _signals.watch(idle, QStringLiteral("idle"));

    _handler.shutdown();
    // Monitors hear the request in construction order; an empty one completes at once.
    EXPECT_EQ(_signals.events, QStringList({ "busy requested", "idle requested", "idle completed" }));
    EXPECT_TRUE(busy.isShuttingDown());

    // One of two objects is left, so nothing may be signalled yet.
    worker.reset();
    EXPECT_EQ(_signals.events.size(), 3);
    connection.reset();
    // The handler is logged ahead of busy although busy completes first: the registry hears that
    // signal before the log does, and the handler finishes inside that earlier slot.
    EXPECT_EQ(_signals.events,
        QStringList(
            { "busy requested", "idle requested", "idle completed", "handler completed", "busy completed" }));

    const auto removed = LogCapture::instance().withMessage("removed tracked object");
    ASSERT_FALSE(removed.empty());
    EXPECT_EQ(removed.back().field("objects"), "0");
    EXPECT_TRUE(errorMessages().empty());
}

TEST_F(ShutdownTest, TrackedMonitorLeavesOnCompletionNotOnDestruction)
{
    ShutdownMonitor outer(_handler.registry(), nullptr);
    // Stays alive to the end of the test, so the outer monitor can only be released by the inner
    // one's signal.
    auto inner = std::make_unique<ShutdownMonitor>(_handler.registry(), nullptr);
    auto object = std::make_unique<QObject>();
    outer.add(inner.get());
    inner->add(object.get());
    _signals.watch(outer, QStringLiteral("outer"));
    _signals.watch(*inner, QStringLiteral("inner"));

    _handler.shutdown();
    EXPECT_EQ(_signals.events, QStringList({ "outer requested", "inner requested" }));
    object.reset();
    // The inner completion reaches the outer monitor before this log hears of it.
    EXPECT_EQ(_signals.events,
        QStringList({ "outer requested", "inner requested", "outer completed", "inner completed" }));
}

TEST_F(ShutdownTest, AddRefusesItselfOtherThreadsAndLateObjects)
{
    ShutdownMonitor monitor(_handler.registry(), nullptr);

    try {
        monitor.add(&monitor);
        FAIL() << "adding the monitor to itself must throw";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "unexpected request to monitor myself");
    }

    QThread thread;
    QObject elsewhere;
    // The thread is never started; the check compares thread affinity, and moving the object is
    // enough to change that.
    elsewhere.moveToThread(&thread);
    try {
        monitor.add(&elsewhere);
        FAIL() << "adding an object of another thread must throw";
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "validate failed for object because it is running on a different thread");
    }
    const auto refused = LogCapture::instance().withMessage(
        "validate failed for object because it is running on a different thread");
    ASSERT_EQ(refused.size(), 1u);
    // The record carries two fields named obj, told apart by index, and neither may be blank.
    EXPECT_TRUE(refused[0].hasField("obj", 0));
    EXPECT_FALSE(refused[0].field("obj", 0).empty());
    EXPECT_TRUE(refused[0].hasField("obj", 1));
    EXPECT_FALSE(refused[0].field("obj", 1).empty());
    // Null is refused with a log record but no exception, unlike the two cases above.
    EXPECT_NO_THROW(monitor.add(nullptr));
    EXPECT_EQ(LogCapture::instance().withMessage("refusing to track a null object").size(), 1u);
    EXPECT_TRUE(LogCapture::instance().withMessage("added new tracked object").size() == 1u)
        << "only the monitor itself was registered";

    _handler.shutdown();
    QObject late;
    LogCapture::instance().clear();
    // A late object does not throw either: it is logged as an error and left untracked.
    EXPECT_NO_THROW(monitor.add(&late));
    EXPECT_EQ(
        errorMessages(), std::vector<std::string>({ "validateObject called while in shutdown sequence" }));
    EXPECT_TRUE(LogCapture::instance().withMessage("added new tracked object").empty());
}

TEST_F(ShutdownTest, MonitorBuiltAfterTheRequestIsNotRegistered)
{
    QSignalSpy completed(&_handler, &ShutdownHandler::shutdownCompleted);
    auto holder = std::make_unique<QObject>();
    // Holding an object keeps the shutdown pending, so that the late monitor is built in the
    // middle of it.
    ShutdownMonitor early(_handler.registry(), nullptr);
    early.add(holder.get());
    _handler.shutdown();

    ShutdownMonitor late(_handler.registry(), nullptr);
    QSignalSpy lateRequested(&late, &ShutdownMonitor::shutdownRequested);
    // Registering a monitor this late ends in the same message that add() gives for a late object.
    EXPECT_EQ(
        errorMessages(), std::vector<std::string>({ "validateObject called while in shutdown sequence" }));

    holder.reset();
    EXPECT_EQ(completed.count(), 1) << "the late monitor does not hold the shutdown";
    EXPECT_EQ(lateRequested.count(), 0);
}

TEST_F(ShutdownTest, EarlyDestroyedMonitors)
{
    QSignalSpy completed(&_handler, &ShutdownHandler::shutdownCompleted);
    _handler.registry().setTimeout(50ms);

    // Empty: leaves the registry at once.
    std::make_unique<ShutdownMonitor>(_handler.registry(), nullptr).reset();

    // With an object left: reported, and it keeps the shutdown waiting until the timeout lists it.
    QObject object;
    auto leaky = std::make_unique<ShutdownMonitor>(_handler.registry(), nullptr);
    leaky->add(&object);
    LogCapture::instance().clear();
    leaky.reset();
    const auto errors = errorMessages();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0], "unexpected shutdown");
    EXPECT_EQ(LogCapture::instance().withMessage("unexpected shutdown")[0].field("objects"), "1");
    // rfind with position 0 tests for a prefix; the address that follows differs between runs.
    EXPECT_EQ(errors[1].rfind("  * QObject(0x", 0), 0u) << errors[1];

    LogCapture::instance().clear();
    _handler.shutdown();
    // Destroying the monitor with an object left did not take it off the registry's list, so there
    // is still something to wait for.
    EXPECT_EQ(completed.count(), 0);
    spinUntil([&] { return errorMessages().size() >= 2; });
    const auto timeoutErrors = errorMessages();
    ASSERT_EQ(timeoutErrors.size(), 2u);
    EXPECT_EQ(timeoutErrors[0], "timeout waiting for monitors to shut down");
    // The monitor is already destroyed here, so its name must have been stored as text while it
    // lived.
    EXPECT_EQ(timeoutErrors[1].rfind("  * ShutdownMonitor(0x", 0), 0u) << timeoutErrors[1];
    // The timeout only reports; it does not force the completion.
    EXPECT_EQ(completed.count(), 0);
}

TEST_F(ShutdownTest, TimeoutReportsOnceAndALaterCompletionStillEnds)
{
    // The default, read before the test shortens it.
    EXPECT_EQ(_handler.registry().timeout(), 10000ms);
    _handler.registry().setTimeout(50ms);
    QSignalSpy timeouts(&_handler.registry(), &ShutdownRegistry::shutdownTimeoutOccurred);
    QSignalSpy completed(&_handler, &ShutdownHandler::shutdownCompleted);

    ShutdownMonitor monitor(_handler.registry(), nullptr);
    auto stuck = std::make_unique<QObject>();
    // Named before add(), because the text stored then is what the timeout prints.
    stuck->setObjectName(QStringLiteral("stuckWorker"));
    monitor.add(stuck.get());
    _handler.shutdown();

    // However late a loaded machine gets to the 50 ms timer: wait for its report, not for a time.
    ASSERT_TRUE(spinUntil([&] { return timeouts.count() >= 1 && errorMessages().size() >= 3; }));
    EXPECT_EQ(timeouts.count(), 1);
    EXPECT_EQ(completed.count(), 0);

    // The registry's line first, then each monitor's pending names: the registry's own monitor
    // names the monitor, the monitor names its object.
    const auto errors = errorMessages();
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "timeout waiting for monitors to shut down");
    EXPECT_EQ(errors[1].rfind("  * ShutdownMonitor(0x", 0), 0u) << errors[1];
    EXPECT_EQ(errors[2].rfind("  * QObject(stuckWorker.0x", 0), 0u) << errors[2];

    stuck.reset();
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(timeouts.count(), 1);
}

TEST_F(ShutdownTest, NamesCarryClassObjectNameAddressAndARunningNumber)
{
    QObject unnamed;
    QObject named;
    // The %1 must come through untouched; a name put together with chained arg() calls could have
    // it replaced by a later value.
    named.setObjectName(QStringLiteral("audio%1"));
    ShutdownMonitor monitor(_handler.registry(), nullptr);

    const QString first = ShutdownMonitor::describeObject(&unnamed);
    const QString second = ShutdownMonitor::describeObject(&named);
    const QString third = ShutdownMonitor::describeObject(&monitor);

    const QString unnamedAddress = QString::number(reinterpret_cast<quintptr>(&unnamed), 16);
    const QString namedAddress = QString::number(reinterpret_cast<quintptr>(&named), 16);
    // Class name, then in parentheses an optional object name with a dot and the address in hex,
    // then the captured number, as in QObject(audio%1.0x1f):7.
    const QRegularExpression pattern(QStringLiteral("^\\w+\\((?:.*\\.)?0x[0-9a-f]+\\):(\\d+)$"));
    const auto number = [&](const QString& name) { return pattern.match(name).captured(1).toULongLong(); };

    EXPECT_TRUE(first.startsWith(QStringLiteral("QObject(0x") + unnamedAddress + QStringLiteral("):")))
        << qPrintable(first);
    EXPECT_TRUE(second.startsWith(QStringLiteral("QObject(audio%1.0x") + namedAddress + QStringLiteral("):")))
        << qPrintable(second);
    EXPECT_TRUE(third.startsWith(QStringLiteral("ShutdownMonitor(0x"))) << qPrintable(third);
    for (const QString& name : { first, second, third })
        EXPECT_TRUE(pattern.match(name).hasMatch()) << qPrintable(name);
    // Only the steps are compared, since the starting number depends on names handed out before.
    EXPECT_EQ(number(second), number(first) + 1);
    EXPECT_EQ(number(third), number(second) + 1);
}

TEST_F(ShutdownTest, SameObjectAddedTwiceIsTrackedTwice)
{
    ShutdownMonitor monitor(_handler.registry(), nullptr);
    auto object = std::make_unique<QObject>();
    monitor.add(object.get());
    monitor.add(object.get());
    const auto added = LogCapture::instance().withMessage("added new tracked object");
    // Registering the monitor writes this message as well, so the last two records are the ones
    // that count.
    ASSERT_GE(added.size(), 2u);
    EXPECT_EQ(added.back().field("objects"), "2");
    // Same object, but the running number in the name differs.
    EXPECT_NE(added[added.size() - 1].field("name"), added[added.size() - 2].field("name"));

    QSignalSpy completed(&monitor, &ShutdownMonitor::shutdownCompleted);
    _handler.shutdown();
    object.reset();
    // One destruction clears both entries and still completes the monitor once.
    EXPECT_EQ(completed.count(), 1);
    EXPECT_EQ(LogCapture::instance().withMessage("removed tracked object").back().field("objects"), "0");
}

} // namespace
