// The replaceable worker of the service handler: one object at a time, a new one only after the
// old thread is gone, none after the shutdown request, and a refused (null) object leaves it idle.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "spin_until.h"

#include "log_capture.h"
#include "service/service_handler.h"

namespace {

// Uses the handler's stream operator, so the comparison below pins the exact printed text,
// including field order.
std::string printed(const ServiceHandler& handler)
{
    std::ostringstream out;
    out << handler;
    return out.str();
}

TEST(ServiceHandlerTest, OneObjectAtATimeAndNoneAfterShutdown)
{
    ShutdownHandler shutdown(nullptr);
    int made = 0;
    std::vector<QObject*> destroyed;
    // Both callbacks capture locals by reference and the handler uses the registry of shutdown, so
    // all of these are declared before the handler and outlive it.
    ServiceHandler handler(
        &shutdown.registry(), QStringLiteral("userService"),
        [&] {
            ++made;
            return new QObject;
        },
        [&](QObject* object) {
            // Runs inside setEnabled(false), as the count checked right after that call shows. The
            // object lives in the worker thread, so deleteLater leaves the deletion to that
            // thread's event loop.
            destroyed.push_back(object);
            object->deleteLater();
        });
    EXPECT_FALSE(handler.isService(nullptr));
    handler.setEnabled(false); // idle: nothing
    EXPECT_EQ(made, 0);
    QSignalSpy started(&handler, &ServiceHandler::serviceStarted);
    QSignalSpy finished(&handler, &ServiceHandler::serviceFinished);
    handler.setEnabled(true);
    // Enabling twice must not build a second object: made stays 1.
    handler.setEnabled(true);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(printed(handler), "ServiceHandler{userService,valid=true,enabled=true,ready=true}");
    ASSERT_TRUE(spinUntil([&] { return started.size() == 1; }));

    // Off and on at once: the new object comes only after the old thread is gone.
    handler.setEnabled(false);
    handler.setEnabled(true);
    // The first object has already been handed to the destroy callback, but its thread has not
    // been seen to end yet, so the second one is still held back.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(destroyed.size(), 1u);
    ASSERT_TRUE(spinUntil([&] { return made == 2; }));
    EXPECT_EQ(finished.size(), 1);

    QSignalSpy completed(&shutdown, &ShutdownHandler::shutdownCompleted);
    shutdown.shutdown();
    EXPECT_EQ(destroyed.size(), 2u);
    ASSERT_TRUE(spinUntil([&] { return completed.size() == 1; }));
    // Switching off and on again would normally create a third object. After the shutdown request
    // made stays at 2.
    handler.setEnabled(false);
    handler.setEnabled(true);
    EXPECT_EQ(made, 2);
}

TEST(ServiceHandlerTest, DestroyedWithoutShutdownEndsTheRunningWorker)
{
    ShutdownHandler shutdown(nullptr);
    // A QPointer turns null when its object is destroyed, which lets the test check the worker
    // after the handler is gone.
    QPointer<QObject> worker;
    QThread* workerThread = nullptr;
    LogCapture::instance().clear();
    {
        // The inner block ends the handler's life while the worker runs, with no disable or
        // shutdown before it and no destroy callback to delete the object.
        ServiceHandler handler(
            &shutdown.registry(), QStringLiteral("userService"),
            [&] {
                worker = new QObject;
                return worker.data();
            },
            nullptr);
        QSignalSpy started(&handler, &ServiceHandler::serviceStarted);
        handler.setEnabled(true);
        ASSERT_TRUE(spinUntil([&] { return started.size() == 1; }));
        workerThread = worker->thread();
        ASSERT_NE(workerThread, QThread::currentThread());
        ASSERT_TRUE(workerThread->isRunning());
    }
    // The process is still here, the worker went with its thread.
    EXPECT_TRUE(worker.isNull());
    // The first message shows that the destructor met a running thread, and the absence of the
    // second that it did not have to abandon it.
    EXPECT_TRUE(LogCapture::instance().find("service thread still running at destruction"));
    EXPECT_FALSE(LogCapture::instance().find("service thread did not end, leaving it behind"));
}

TEST(ServiceHandlerTest, NullObjectLeavesTheHandlerIdle)
{
    ShutdownHandler shutdown(nullptr);
    ServiceHandler handler(&shutdown.registry(), QStringLiteral("userService"), [] { return nullptr; }, nullptr);
    // Cleared after construction, so the single message counted below comes from setEnabled.
    LogCapture::instance().clear();
    EXPECT_NO_THROW(handler.setEnabled(true));
    EXPECT_FALSE(handler.isValid());
    EXPECT_FALSE(handler.isReady());
    EXPECT_EQ(LogCapture::instance().withMessage("got a null service object from createService callback").size(), 1u);
}

TEST(ServiceHandlerTest, CreateCallbackIsRequired)
{
    ShutdownHandler shutdown(nullptr);
    // A null destroy callback is accepted in the tests above, so the missing create callback is
    // what throws here.
    EXPECT_THROW(ServiceHandler(&shutdown.registry(), QStringLiteral("x"), nullptr, nullptr), std::runtime_error);
}

} // namespace
