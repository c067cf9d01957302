/*
 * Loads two small QML documents in one engine to check how the crash reporter is exposed: the C++
 * instance can be used through a context property, while declaring a CrashReporter element is
 * refused with a fixed reason.
 */
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>

#include <gtest/gtest.h>

#include "crash/crash_reporter.h"
#include "qmltypes/register_all_types.h"
#include "qt_print.h"

namespace {

TEST(CrashQmlTest, QmlReachesTheReporterButCannotCreateOne)
{
    libvexo::registerAllTypes();
    QQmlEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("reporter"), CrashReporter::instance());

    QQmlComponent use(&engine);
    use.setData(R"(
        import QtQml
        import qtvexo 1.0
        QtObject {
            property bool has: reporter.hasCrashReport
            property int entries: Object.keys(reporter.lastCrashReportMap()).length
            Component.onCompleted: {
                reporter.generateDebugCrashReport()
                reporter.crashApplication()
                reporter.crashApplication(true)
                reporter.clearHasCrashReportFlag()
            }
        })",
        QUrl());
    // create() runs Component.onCompleted before it returns, so the four reporter calls have been
    // made by the time the properties are read. Reaching the next line also shows that
    // crashApplication() did not end the test process.
    std::unique_ptr<QObject> object(use.create());
    ASSERT_TRUE(object) << use.errorString().toStdString();
    EXPECT_EQ(object->property("has"), QVariant(false));
    EXPECT_EQ(object->property("entries"), QVariant(0));

    QQmlComponent create(&engine);
    create.setData("import qtvexo 1.0\nCrashReporter {}\n", QUrl());
    std::unique_ptr<QObject> created(create.create());
    EXPECT_FALSE(created);
    EXPECT_TRUE(create.errorString().contains(QStringLiteral("Provided by the dark side")))
        << create.errorString().toStdString();
}

} // namespace
