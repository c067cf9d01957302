#pragma once

// Helpers of the in-process client tests.
//
// After a shutdown request the client service's workers end on their own threads; the service
// learns of it through queued notifications. A core destroyed before those arrived would reach
// workers that are gone, so tests wait for the records of all three first.

#include <QApplication>
#include <QTest>

#include "log_capture.h"

inline bool waitForServiceWorkersGone()
{
    const char* names[] = { "GrpcService(", "AuthenticationService(", "ErrorService(" };
    const auto allGone = [&] {
        const auto removed = LogCapture::instance().withMessage("removed tracked object");
        for (const char* name : names) {
            bool found = false;
            for (const auto& record : removed)
                found = found || record.field("name").find(name) != std::string::npos;
            if (!found)
                return false;
        }
        return true;
    };
    for (int i = 0; i < 3000 && !allGone(); ++i)
        QTest::qWait(10);
    return allGone();
}

inline QApplication* testApplication()
{
    return qobject_cast<QApplication*>(QCoreApplication::instance());
}

// Runs the event loop until `done` holds; 30 s at most.
template <typename Predicate> bool spinUntil(Predicate done)
{
    for (int i = 0; i < 3000 && !done(); ++i)
        QTest::qWait(10);
    return done();
}
