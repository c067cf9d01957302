import QtQuick
import QtTest
import qtvexo
import Quintel
import Korvanta.Settings
import KorvantaTest

// The developer settings: no file outside developer mode, the file once developer mode is on,
// release-like defaults and the animation speed kept in step with the library.
TestCase {
    id: testCase
    name: "SettingsDevelopment"

    readonly property string fileName: "app_settings_dev.ini"

    Component {
        id: devSettingsComponent
        DynSettingsDevelopment {}
    }

    function init() {
        KorvantaTestHelper.setSettingsBypass(false)
        KorvantaTestHelper.recordSettingsWrites()
    }

    function cleanup() {
        App.devMode = false
        KorvantaTestHelper.setSettingsBypass(true)
        KorvantaTestHelper.removeSettingsFile(fileName)
    }

    function test_release_like_defaults_and_live_link_deployment() {
        const settings = createTemporaryObject(devSettingsComponent, testCase)
        for (const name of ["showUITestbenchWindow", "showDevSettingsWindow", "showAFIOverlay", "debugLayoutBounds",
                            "developerVideoDevices", "developerMenuOptions", "minimalStage", "enableDevLink"])
            compare(settings[name].value, false, name)
        compare(settings.uiTestbenchWindowState.value, "Controls")
        compare(settings.selectedDevSettingsContent.value, "app")
        // The deployment names no live-link server.
        compare(settings.devLinkHost.key, "DevLinkHost")
        compare(settings.devLinkHost.value, "")
        compare(settings.devLinkAppKey.key, "DevLinkAppKey")
        compare(settings.devLinkAppKey.value, "")
    }

    function test_no_file_outside_developer_mode_then_the_file() {
        KorvantaTestHelper.writeSettingsFile(fileName, "[General]\nShowAFIOverlay=true\nMinimalStage=true\n")
        const settings = createTemporaryObject(devSettingsComponent, testCase)
        compare(settings.container.filename, "")
        compare(settings.showAFIOverlay.value, false, "the file is not read outside developer mode")
        settings.debugLayoutBounds.value = true
        wait(1300)
        compare(KorvantaTestHelper.settingsWrites().filter(w => w === fileName).length, 0,
                "nothing is written outside developer mode")
        compare(KorvantaTestHelper.settingsFileKeys(fileName), ["MinimalStage", "ShowAFIOverlay"])

        App.devMode = true
        verify(App.devMode, "the test seam allows developer mode")
        compare(settings.container.filename, fileName)
        compare(settings.showAFIOverlay.value, true)
        compare(settings.minimalStage.value, true)
        tryVerify(() => KorvantaTestHelper.settingsWrites().indexOf(fileName) >= 0, 3000)
        compare(KorvantaTestHelper.settingsFileKeys(fileName), ["DebugLayoutBounds", "MinimalStage", "ShowAFIOverlay"])

        // Leaving developer mode keeps the file the container has.
        App.devMode = false
        compare(settings.container.filename, fileName)
    }

    // The library's animation speed is fixed in this build (its setter ignores writes); the
    // setting starts from it and stays in step.
    function test_animation_speed_starts_from_the_library() {
        const settings = createTemporaryObject(devSettingsComponent, testCase)
        compare(settings.animationSpeedFactor.key, "AnimationSpeedFactor")
        fuzzyCompare(settings.animationSpeedFactor.value, QuintelUtils.animationSpeedFactor, 1e-9)
    }
}
