// SystemUtilities in a headless tool (a QCoreApplication, no GUI): the application-state half is
// left out, the graphics class has no renderer to read, raising a window has no X11.

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "appservices/system_utilities.h"

TEST(SystemUtilitiesHeadless, WorksWithoutAGuiApplication)
{
    ASSERT_STREQ(QCoreApplication::instance()->metaObject()->className(), "QCoreApplication");
    SystemUtilities* utilities = SystemUtilities::instance();
    ASSERT_NE(utilities, nullptr);
    EXPECT_EQ(utilities->parent(), QCoreApplication::instance());
    EXPECT_FALSE(utilities->systemLocked());
    EXPECT_TRUE(utilities->isHighPerformanceGraphics());
    EXPECT_FALSE(utilities->raiseWindow(1));

    // Nothing is connected to an application state: the slot still works when called.
    QSignalSpy resumed(utilities, &SystemUtilities::unsuspended);
    ASSERT_TRUE(QMetaObject::invokeMethod(utilities, "onApplicationStateChanged", Qt::DirectConnection,
        Q_ARG(Qt::ApplicationState, Qt::ApplicationSuspended)));
    ASSERT_TRUE(QMetaObject::invokeMethod(utilities, "onApplicationStateChanged", Qt::DirectConnection,
        Q_ARG(Qt::ApplicationState, Qt::ApplicationActive)));
    EXPECT_EQ(resumed.size(), 1);
}
