import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Analytics
import Korvanta.Assets.Icons
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The system denies the microphone, on stage or in quick setup. Closed once it comes back within a
// minute; closed twice it stays away until the microphone opens.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarMicrophoneAccessDenied"

    property bool accessDenied: App.audioDeviceManager ? App.audioDeviceManager.microphoneAccessDenied === true : false
    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool inQuickSetup: App.appState ? App.appState.viewState === AppState.QuickSetup : false
    // Where the system has a settings page to open, the card leads there.
    readonly property bool canRequestAccess: Platform.osWindows || Platform.osMacOS || Platform.osAndroid
                                             || Platform.osIOS
    readonly property string descriptionText: Platform.osWindows
                                              ? I18n.dTr("infomessage", "tr_microphone_access_denied_description_windows")
                                              : Platform.osMacOS
                                                ? I18n.dTr("infomessage", "tr_microphone_access_denied_description_macos")
                                                : Platform.osAndroid || Platform.osIOS
                                                  ? I18n.dTr("infomessage", "tr_microphone_access_denied_description_android_ios")
                                                  : I18n.dTr("infomessage", "tr_microphone_access_denied_description_generic")

    load: accessDenied && (onStage || inQuickSetup) && !__postponed
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Error
            interactive: kind.canRequestAccess
            icon.source: Icons.iconMicOff
            closeButton.visible: true
            title.text: I18n.dTr("infomessage", "tr_microphone_access_denied_title")
            description.text: kind.descriptionText
            onClicked: {
                if (App.systemUtilities)
                    App.systemUtilities.requestMicrophoneAccess()
            }

            Connections {
                target: closeButton
                function onClicked() { kind.__postpone() }
            }
            AnalyticsTrackerSnackbar {
                id: tracker
                properties: ({ CountMicAccessDenied: kind.__activationCount,
                               CountMicAccessDeniedPostponed: kind.__postponeCount })
            }
            onVisibleChanged: {
                if (visible)
                    tracker.track()
            }
            Component.onCompleted: ++kind.__activationCount
        }
    }

    // Brings a message closed once back after a minute; the second close stops it.
    Timer {
        objectName: "snackbarReshowTimer"
        interval: StageArithmetic.scaledInterval(60000)
        running: kind.__postponeCount < 2
        onTriggered: kind.__postponed = false
    }

    Connections {
        target: App.audioDeviceManager
        ignoreUnknownSignals: true
        function onInputStateChanged() {
            if (App.audioDeviceManager.inputState === AudioDeviceManager.Open)
                kind.__postponed = false
        }
    }
}
