// The device simulator on the real client in developer mode, with the state debug tools that the
// application's test seam creates: Alt+Z cycles the seven devices, each taking its screen size
// about the window's centre and forcing its platform, and the eighth press returns to the desktop
// window; Alt+U rotates a phone about the same centre. The simulated sizes never reach the stored
// window geometry.
#include <cmath>

#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include "app_core/app_core.h"
#include "test_client.h"

namespace {

class DeviceCentralStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        AppCore::setDevModeOptionForTesting(true);
        AppCore::setDebugToolsForTesting(
            AppCore::DebugToolsForTesting { {}, QStringLiteral("demo-company"), 0 });
    }
};

[[maybe_unused]] ::testing::Environment* const deviceCentralStart
    = ::testing::AddGlobalTestEnvironment(new DeviceCentralStart);

class DeviceCentralTest : public ClientTest {
protected:
    QRect geometry() { return client.window()->geometry(); }

    // The window has `size` with its centre within a pixel of `centre`.
    bool takes(const QSize& size, const QPointF& centre)
    {
        return client.waitFor([&] {
            const QRectF now(geometry());
            return now.size().toSize() == size && std::abs(now.center().x() - centre.x()) <= 1
                && std::abs(now.center().y() - centre.y()) <= 1;
        });
    }

    ::testing::AssertionResult becomes(const QString& expression)
    {
        if (client.waitForEval(expression))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "never became true: " << expression.toStdString();
    }

    void pressCycle() { client.keyClick(Qt::Key_Z, Qt::AltModifier); }
    void pressRotate() { client.keyClick(Qt::Key_U, Qt::AltModifier); }
};

struct DeviceCase {
    const char* displayName;
    QSize size;
    const char* platform; // true while the device is selected
};

TEST_F(DeviceCentralTest, CyclesItsDevicesAndBackResizingAndRotatingAboutTheCentre)
{
    ASSERT_TRUE(becomes(
        QStringLiteral("App.devMode === true && app.visible && app.windowUtils.windowSettingsRestored")));
    EXPECT_TRUE(becomes(QStringLiteral("App.vexoStateDebugTool !== null && App.cloneUsersProvider !== null"
                                       " && App.vexoStateDebugTool.uiFuzzerActionCount === 0")));
    const QRectF stored = client.eval(QStringLiteral("app.settings.appWindowRect.value")).toRectF();
    const QRect desktop = geometry();
    const QPointF centre = QRectF(desktop).center();

    const DeviceCase devices[] = {
        { "Phone A", QSize(414, 896), "Platform.osIOS && Platform.devicePhone" },
        { "Phone B", QSize(375, 812), "Platform.osIOS && Platform.devicePhone" },
        { "Phone C", QSize(318, 680), "Platform.osAndroid && Platform.devicePhone" },
        { "Phone D", QSize(375, 667), "Platform.osIOS && Platform.devicePhone" },
        { "Phone E", QSize(414, 736), "Platform.osIOS && Platform.devicePhone" },
        { "Tablet A", QSize(834, 1194), "Platform.osIOS && Platform.deviceTablet" },
        { "Wasm", QSize(800, 600), "Platform.osWasm && Platform.deviceDesktop" },
    };
    for (const DeviceCase& device : devices) {
        SCOPED_TRACE(device.displayName);
        pressCycle();
        ASSERT_TRUE(becomes(QStringLiteral("app.deviceCentral.isPretendingDevice"
                                           " && app.deviceCentral.item.selectedDevice.displayName === '%1'")
                                .arg(QLatin1String(device.displayName))));
        EXPECT_TRUE(takes(device.size, centre)) << geometry().x() << "," << geometry().y() << " "
                                                << geometry().width() << "x" << geometry().height();
        EXPECT_TRUE(becomes(QLatin1String(device.platform)));
    }
    EXPECT_EQ(client.eval(QStringLiteral("app.settings.appWindowRect.value")).toRectF(), stored)
        << "a simulated geometry was stored";

    // The eighth press: back to the desktop window where it was.
    pressCycle();
    ASSERT_TRUE(
        becomes(QStringLiteral("!app.deviceCentral.active && !app.deviceCentral.isPretendingDevice")));
    EXPECT_TRUE(client.waitFor([&] { return geometry() == desktop; }))
        << geometry().x() << "," << geometry().y() << " " << geometry().width() << "x" << geometry().height();
    EXPECT_TRUE(becomes(QStringLiteral("Platform.forcedPlatform === Platform.ForcedPlatform.ForcedPlatformOff"
                                       " && Platform.forcedUIMode === Platform.UIMode.UIModeAutomatic"
                                       " && Platform.deviceDesktop && !Platform.osWasm")));
    EXPECT_TRUE(
        becomes(QStringLiteral("app.minimumWidth === Style.appMinimumWidth && !app.windowFlagStaysOnTop")));

    // Rotating the first phone swaps its sides about the same centre, and back.
    pressCycle();
    ASSERT_TRUE(takes(QSize(414, 896), centre));
    pressRotate();
    EXPECT_TRUE(takes(QSize(896, 414), centre)) << geometry().width() << "x" << geometry().height();
    EXPECT_TRUE(
        becomes(QStringLiteral("Platform.mobileDeviceUtils.safeAreaSimulator.rotate90DegreesClockwise")));
    pressRotate();
    EXPECT_TRUE(takes(QSize(414, 896), centre)) << geometry().width() << "x" << geometry().height();

    client.eval(QStringLiteral("app.deviceCentral.load = false"));
    EXPECT_TRUE(client.waitFor([&] { return geometry() == desktop; }));
}

} // namespace
