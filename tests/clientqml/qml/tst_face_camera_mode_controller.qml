import QtQuick
import QtTest
import qtvexo 1.0

// The real main window's video controller owns the camera mode handler, and the handler's choice
// reaches the application's bandwidth manager.
TestCase {
    id: testCase

    name: "FaceCameraModeController"
    when: windowShown

    property var mainWindow: null

    function initTestCase() {
        const component = Qt.createComponent("qrc:/qt/qml/Korvanta/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        mainWindow = component.createObject(null)
        verify(mainWindow)
        tryVerify(function () { return mainWindow.mainWindowStartupComplete })
    }

    function cleanupTestCase() {
        if (mainWindow)
            mainWindow.destroy()
    }

    function test_handlerDrivesTheBandwidthManager() {
        const handler = mainWindow.video.faceCameraModeHandler
        verify(handler)
        compare(handler.video, mainWindow.video)
        // Not connected: nothing may be turned on, but off always works.
        verify(!handler.canTurnOnCamera)
        handler.turnCameraOff()
        verify(handler.selectedFaceCameraModeOff)
        compare(App.bandwidthManager.bandwidthSavingMode, BandwidthManager.Minimum)
        // The video controller no longer counts the upstream as enabled.
        verify(!mainWindow.video.selfUserEnabledUpstream)
        handler.turnCameraOn()
        verify(handler.selectedFaceCameraModeOff)
        compare(App.bandwidthManager.bandwidthSavingMode, BandwidthManager.Minimum)
    }
}
