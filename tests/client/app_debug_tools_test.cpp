// The state debug tools that only a test asks the core for: a core built while the seam is on has
// the tool and the clone provider, wired to its client service, and the seam's fuzz count in its
// options; the application object hands the count to the tool and connects the simulated back
// button before it loads the interface. Without the seam both stay null, in the core and in QML.
// The test runs with --autoacceptwelcome --noupdate --bypasssettings --allowmultiple
// --skipportcheck.

#include <gtest/gtest.h>

#include <memory>

#include <QApplication>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQmlExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>

#include "app.h"
#include "appcore/command_line_options.h"
#include "appmodels/clone_users_provider.h"
#include "appmodels/vexo_state_debug_tool.h"
#include "client_test_support.h"
#include "log_capture.h"
#include "service/client_service.h"

namespace {

class TestApp : public App {
public:
    using App::App;
    bool openUrlExternally(const QUrl&) override { return true; }
};

void shutDown(App& app)
{
    app.shutdown();
    EXPECT_TRUE(waitForServiceWorkersGone());
}

// The UUID text "00000000-0000-4000-8000-000000000000" in hexadecimal digits.
QByteArray refreshTokenHex()
{
    return QByteArrayLiteral("00000000-0000-4000-8000-000000000000").toHex();
}

// A main window that notes what the debug tool said while it was created and counts the Escape
// keys that reach it.
const char mainQml[] = R"(import QtQuick
import QtQuick.Window
import qtvexo 1.0
Window {
    property int fuzzCountAtLoad: -2
    property int escapes: 0
    width: 200
    height: 100
    visible: true
    Item {
        focus: true
        Keys.onEscapePressed: parent.Window.window.escapes += 1
    }
    Component.onCompleted: fuzzCountAtLoad = App.vexoStateDebugTool ? App.vexoStateDebugTool.uiFuzzerActionCount : -1
}
)";

TEST(AppDebugTools, TheSeamCreatesWiredToolsAndHandsTheFuzzCountOverBeforeTheInterfaceLoads)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile main(folder.filePath(QStringLiteral("Main.qml")));
    ASSERT_TRUE(main.open(QIODevice::WriteOnly));
    main.write(mainQml);
    main.close();
    App::setMainQmlUrlForTesting(QUrl::fromLocalFile(main.fileName()));
    AppCore::setDebugToolsForTesting(
        AppCore::DebugToolsForTesting { refreshTokenHex(), QStringLiteral("demo-company"), 5 });
    LogCapture::instance().clear();
    AppCore::releaseRunningInstance();
    auto app = std::make_unique<TestApp>(testApplication());
    AppCore::setDebugToolsForTesting(std::nullopt);
    App::setMainQmlUrlForTesting(QUrl());

    VexoStateDebugTool* tool = app->vexoStateDebugTool();
    CloneUsersProvider* provider = app->cloneUsersProvider();
    ASSERT_NE(tool, nullptr);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(tool->parent(), app.get());
    EXPECT_EQ(provider->parent(), app.get());
    EXPECT_TRUE(tool->hasRefreshToken());
    EXPECT_EQ(app->options().uiFuzzerActionCount, 5);
    EXPECT_EQ(tool->uiFuzzerActionCount(), 5);
    const auto created = LogCapture::instance().withMessage("debug tools created for a test");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].field("uiFuzzerActionCount"), "5");

    // The count was there while the interface was created.
    ASSERT_EQ(app->engine().rootObjects().size(), 1);
    auto* window = qobject_cast<QWindow*>(app->engine().rootObjects().first());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->property("fuzzCountAtLoad").toInt(), 5);

    // The tool reaches the core's client service.
    ClientService* service = app->clientService();
    tool->triggerRoomConnectionErrorInsufficientPermissions();
    EXPECT_EQ(service->errorCode(), ServiceError::Code::InsufficientPermissions);
    tool->clearClientServiceErrorCode();
    EXPECT_NE(service->errorCode(), ServiceError::Code::InsufficientPermissions);

    // The simulated back button arrives as Escape in the focused window.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    emit tool->simulateDeviceBackButton();
    EXPECT_TRUE(spinUntil([&] { return window->property("escapes").toInt() == 1; }));

    shutDown(*app);
}

// Switched off again, the next application object has no tools and QML reads null.
TEST(AppDebugTools, NoToolsWithoutTheSeam)
{
    AppCore::releaseRunningInstance();
    auto app = std::make_unique<TestApp>(testApplication());
    EXPECT_EQ(app->vexoStateDebugTool(), nullptr);
    EXPECT_EQ(app->cloneUsersProvider(), nullptr);
    EXPECT_EQ(app->options().uiFuzzerActionCount, 0);
    ASSERT_EQ(app->engine().rootObjects().size(), 1);
    QObject* window = app->engine().rootObjects().first();
    QQmlExpression probe(qmlContext(window), window,
        QStringLiteral("App.vexoStateDebugTool === null && App.cloneUsersProvider === null"));
    EXPECT_EQ(probe.evaluate(), QVariant(true)) << probe.error().toString().toStdString();
    shutDown(*app);
}

} // namespace
