#pragma once

// Runs the event loop (deferred deletions included) until `done` holds. The cap only keeps a
// broken test from hanging; it is never a timing assertion.

#include <QCoreApplication>
#include <QDeadlineTimer>

template <typename F> bool spinUntil(F done)
{
    QDeadlineTimer cap(20000);
    while (!done() && !cap.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}
