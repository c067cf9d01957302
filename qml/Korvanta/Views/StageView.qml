import QtQuick
import qtvexo
import Quintel.Controls as QC
import Korvanta
import Korvanta.Analytics
import Korvanta.Components
import Korvanta.Util
import Korvanta.Views.Stage.Responsive

// The view of the room the user is in: the back key, the coffee-break sounds, the stage's page
// view and the face camera kept capturing while it may be sent. The stage itself is
// `StageViewResponsive`.
QC.KeyboardControl {
    id: view

    objectName: "stageView"

    readonly property QtObject mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject contentPanels: mainWindow ? mainWindow.contentPanelManager : null
    readonly property alias responsive: responsive
    readonly property alias tracker: tracker

    // The update state the stage's page view reports, after the updater's status.
    function updateStateName(status) {
        switch (status) {
        case Updater.Failed:
            return "Failed"
        case Updater.UpdateAvailable:
            return "Available"
        case Updater.UpdateReady:
            return "Ready"
        case Updater.UpdateSkipped:
            return "Skipped"
        case Updater.NoUpdateAvailable:
            return "NoUpdateAvailable"
        default:
            return "<undefined>"
        }
    }

    // Back closes an open panel; with none open it asks whether to leave the room.
    function goBack() {
        if (contentPanels && contentPanels.contentType !== ContentPanelManager.ContentPanel.Hidden) {
            contentPanels.hideContent()
            return
        }
        const dialog = mainWindow ? mainWindow.dialogLeaveRoom : null
        if (dialog)
            dialog.open()
    }

    anchors.fill: parent
    Component.onCompleted: forceActiveFocus()

    onKeyBackPressed: function (event) {
        event.accepted = true
        view.goBack()
    }

    StageViewResponsive {
        id: responsive
        anchors.fill: parent
    }

    SoundEffect {
        id: breakEnterSound
        objectName: "stageBreakEnterSound"
        filename: "qrc:/qt/qml/Korvanta/Assets/Sounds/break_enter.wav"
        requiresNotificationSoundsToBeOn: true
    }

    SoundEffect {
        id: breakExitSound
        objectName: "stageBreakExitSound"
        filename: "qrc:/qt/qml/Korvanta/Assets/Sounds/break_exit.wav"
        requiresNotificationSoundsToBeOn: true
    }

    Connections {
        target: App.clientService
        ignoreUnknownSignals: true

        function onCoffeeBreakChanged(coffeeBreak) {
            if (coffeeBreak)
                breakEnterSound.play()
            else
                breakExitSound.play()
        }
    }

    FaceVideoCaptureEnabler {
        objectName: "stageFaceCaptureEnabler"
        readonly property QtObject video: (view.mainWindow && view.mainWindow.video) || null
        active: !!video && (video.faceCameraUpstreamAllowed || video.faceCameraVideoUpstreamPossible)
    }

    AnalyticsTrackerAppState {
        id: tracker
        view: view
        properties: ({ "UpdateState": view.updateStateName(App.updateStatus) })
    }
}
