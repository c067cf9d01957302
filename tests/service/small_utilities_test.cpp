// Reference counters with their guards, the delayed flag (timer reached through its slot, never
// by waiting) and the thread delegator.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include "spin_until.h"

#include "log_capture.h"
#include "service/delayed_flag.h"
#include "service/ref_counter.h"
#include "service/thread_delegator.h"
#include "shutdown/shutdown_handler.h"

namespace {

TEST(RefCounterTest, TwoGuardsOneCounter)
{
    RefCounter counter;
    QSignalSpy spy(&counter, &RefCounter::isZeroChanged);
    // Heap objects let the test choose when each guard lets go of the counter.
    auto* first = new RefCounterScopedGuard(&counter, nullptr);
    auto* second = new RefCounterScopedGuard(&counter, nullptr);
    EXPECT_FALSE(counter.isZero());
    delete first;
    EXPECT_FALSE(counter.isZero());
    delete second;
    EXPECT_TRUE(counter.isZero());
    // Four count changes give two signals, because only the steps from 0 to 1 and from 1 to 0
    // change isZero. The steps from 1 to 2 and back to 1 are silent.
    ASSERT_EQ(spy.size(), 2);
    EXPECT_FALSE(spy[0][0].toBool());
    EXPECT_TRUE(spy[1][0].toBool());
}

TEST(RefCounterTest, SwitchingSameAndDestroyedCounters)
{
    RefCounter a;
    RefCounter b;
    RefCounterScopedGuard guard(&a, nullptr);
    QSignalSpy changed(&guard, &RefCounterScopedGuard::refCounterChanged);
    std::vector<std::string> order;
    // Connected after the guard took counter a, so that first use is not in the recorded order.
    QObject::connect(&a, &RefCounter::isZeroChanged, [&](bool zero) { order.push_back(zero ? "a zero" : "a used"); });
    QObject::connect(&b, &RefCounter::isZeroChanged, [&](bool zero) { order.push_back(zero ? "b zero" : "b used"); });
    guard.setRefCounter(&b);
    // The old counter is released before the new one is taken, so a listener on both sees a moment
    // with neither in use.
    EXPECT_EQ(order, (std::vector<std::string> { "a zero", "b used" }));
    EXPECT_EQ(changed.size(), 1);
    guard.setRefCounter(&b);
    EXPECT_EQ(changed.size(), 1);

    auto* gone = new RefCounter;
    guard.setRefCounter(gone);
    delete gone;
    EXPECT_EQ(guard.refCounter(), nullptr);
    // Three changes: to b, to gone, and to null when gone was deleted under the guard. Setting b a
    // second time added none.
    EXPECT_EQ(changed.size(), 3);
}

TEST(RefCounterTest, DecrementAtZeroIsRefused)
{
    RefCounter counter;
    QSignalSpy spy(&counter, &RefCounter::isZeroChanged);
    LogCapture::instance().clear();
    counter.decCounter();
    EXPECT_TRUE(counter.isZero());
    EXPECT_EQ(spy.size(), 0);
    EXPECT_EQ(LogCapture::instance().withMessage("trying to decrement a refCounter that is already zero").size(), 1u);
}

// Calls the slot by its name, so the test needs no waiting. The name is looked up at run time:
// renaming applyTarget still compiles, but the call then fails. The direct connection makes the
// slot finish before fire returns.
void fire(DelayedFlag& flag) { QMetaObject::invokeMethod(&flag, "applyTarget", Qt::DirectConnection); }

TEST(DelayedFlagTest, DirectionalDelaysAndCancelling)
{
    DelayedFlag flag;
    flag.setDelayOn(1000);
    flag.setDelayOff(2000);
    QSignalSpy values(&flag, &DelayedFlag::valueChanged);
    flag.setTargetValue(true);
    EXPECT_EQ(flag.pendingDelay(), 1000);
    EXPECT_FALSE(flag.value());
    // The value never left false, so the new target equals it again and nothing remains to be
    // applied; a pending delay of -1 means no wait is running.
    flag.setTargetValue(false); // back before the delay passed: cancelled
    EXPECT_EQ(flag.pendingDelay(), -1);
    EXPECT_EQ(values.size(), 0);
    flag.setTargetValue(true);
    fire(flag);
    EXPECT_TRUE(flag.value());
    EXPECT_EQ(values.size(), 1);
    flag.setTargetValue(false);
    // The direction of the change picks the delay: 1000 for going on, 2000 for going off.
    EXPECT_EQ(flag.pendingDelay(), 2000);
    fire(flag);
    EXPECT_FALSE(flag.value());
    EXPECT_EQ(values.size(), 2);
}

TEST(DelayedFlagTest, ZeroDelayAndDelayChangesWhileWaiting)
{
    // Each case starts with a 5000 wait for true and then changes the delay. Zero or less ends the
    // wait and applies the target at once, while 3000 leaves the running wait at 5000 and could
    // only matter for a later one.
    struct Case {
        const char* label;
        int newDelayOn;
        bool valueAfter;
        int pendingAfter;
    } cases[] = { { "zero applies at once", 0, true, -1 }, { "negative applies at once", -5, true, -1 },
        { "positive leaves the wait", 3000, false, 5000 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        DelayedFlag flag;
        flag.setDelayOn(5000);
        flag.setTargetValue(true);
        flag.setDelayOn(c.newDelayOn);
        EXPECT_EQ(flag.value(), c.valueAfter);
        EXPECT_EQ(flag.pendingDelay(), c.pendingAfter);
    }
    // A flag whose delays were never set takes its target without waiting.
    DelayedFlag immediate;
    immediate.setTargetValue(true);
    EXPECT_TRUE(immediate.value());
}

TEST(ThreadDelegatorTest, OneNamedThreadAndShutdownAfterTheLastObject)
{
    ShutdownHandler handler(nullptr);
    ThreadDelegator delegator(&handler.registry(), QStringLiteral("PlatformServiceThread"), nullptr);
    EXPECT_EQ(delegator.thread(), nullptr);
    // Set while there is no thread yet. QThread::setPriority has an effect only on a running
    // thread, so the delegator has to keep the value until it starts one for the first registered
    // object.
    delegator.setPriority(QThread::HighPriority);
    auto* a = new QObject;
    auto* b = new QObject;
    delegator.registerObject(a);
    delegator.registerObject(b);
    QThread* thread = delegator.thread();
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(thread->objectName(), "PlatformServiceThread");
    EXPECT_EQ(thread->priority(), QThread::HighPriority);
    EXPECT_EQ(delegator.activeObjectCount(), 2);
    EXPECT_EQ(a->thread(), thread);

    QSignalSpy completed(&handler, &ShutdownHandler::shutdownCompleted);
    handler.shutdown();
    // The refused object is not moved and stays in the test's thread, which is why the test can
    // delete it directly.
    auto* late = new QObject;
    LogCapture::instance().clear();
    delegator.registerObject(late);
    EXPECT_EQ(LogCapture::instance().withMessage("registerObject called during shutdown").size(), 1u);
    EXPECT_EQ(late->thread(), QThread::currentThread());
    delete late;

    // The object lives in the other thread, so the call is queued there and the count drops later;
    // hence the spin.
    QMetaObject::invokeMethod(a, "deleteLater");
    ASSERT_TRUE(spinUntil([&] { return delegator.activeObjectCount() == 1; }));
    // One object is still registered, so the thread must outlast the shutdown request until b is
    // gone too.
    EXPECT_TRUE(thread->isRunning());
    QMetaObject::invokeMethod(b, "deleteLater");
    ASSERT_TRUE(spinUntil([&] { return delegator.thread() == nullptr; }));
    ASSERT_TRUE(spinUntil([&] { return completed.size() == 1; }));
}

TEST(ThreadDelegatorTest, ShutdownWithoutAnythingRegisteredCompletesAtOnce)
{
    ShutdownHandler handler(nullptr);
    ThreadDelegator delegator(&handler.registry(), QStringLiteral("MeetingServiceThread"), nullptr);
    QSignalSpy completed(&handler, &ShutdownHandler::shutdownCompleted);
    handler.shutdown();
    ASSERT_TRUE(spinUntil([&] { return completed.size() == 1; }));
    // The thread is created on the first registration, so here there is none to wait for.
    EXPECT_EQ(delegator.thread(), nullptr);
}

} // namespace
