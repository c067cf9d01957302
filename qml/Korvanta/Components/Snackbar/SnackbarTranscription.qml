import QtQuick
import QtQuick.Layouts
import qtvexo 1.0
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Once the transcription service is available in the lobby: which language to speak (or, in the
// digital interpreter mode, to pick one), with the way to the transcription panel. Shown again
// whenever the service comes back or the mode changes.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarTranscription"

    readonly property var manager: App.transcriptionManager
    readonly property var contentPanelManager: typeof app !== "undefined" && app ? app.contentPanelManager : null
    property bool transcriptionServiceRunning: manager ? manager.active === true && manager.serviceAvailable === true
                                                       : false
    property bool featureAvailable: typeof app !== "undefined" && app && app.uiFeatureAccessManager
                                    ? app.uiFeatureAccessManager.featureTranscriptionAvailable === true : false
    property bool inLobby: App.subroomModel ? App.subroomModel.isInLobby === true : false
    readonly property bool transcriptionServiceIsAvailable: featureAvailable && transcriptionServiceRunning && inLobby
    property bool digitalInterpreterModeActive: manager ? manager.userSpokenLanguageOverrideAllowed === true : false
    property string roomSpokenLanguage: manager ? manager.roomSpokenLanguage : ""
    property bool transcriptionPanelOpened: contentPanelManager
                                            ? contentPanelManager.contentType === ContentPanelManager.ContentPanel.Transcription
                                              || contentPanelManager.contentType === ContentPanelManager.ContentPanel.Translation
                                            : false
    property bool showPreferred: true
    property bool wasShown: false

    function close() {
        showPreferred = false
        wasShown = true
    }
    function resetShow() {
        showPreferred = true
        wasShown = false
    }
    function announce() {
        if (typeof app !== "undefined" && app && app.stageNotificationManager)
            app.stageNotificationManager.onTranscriptionEnabled()
    }

    load: transcriptionServiceIsAvailable && !wasShown && showPreferred
    onTranscriptionServiceIsAvailableChanged: {
        if (transcriptionServiceIsAvailable)
            resetShow()
    }
    onDigitalInterpreterModeActiveChanged: resetShow()
    onActiveChanged: {
        if (active)
            announce()
    }
    Component.onCompleted: {
        if (active)
            announce()
    }
    snackbar: Component {
        Snackbar {
            id: card
            show: kind.load
            type: NotificationType.Discreet
            icon.source: kind.digitalInterpreterModeActive ? Icons.iconDigitalInterpreter : Icons.iconTranscription
            closeButton.visible: kind.transcriptionPanelOpened
            title.text: kind.digitalInterpreterModeActive
                        ? I18n.dTr("infomessage", "tr_transcription_digital_interpreter_on_title")
                        : I18n.dTr("infomessage", "tr_transcription_on_title")
            description.text: kind.digitalInterpreterModeActive
                              ? I18n.dTr("infomessage", "tr_transcription_digital_interpreter_on_description")
                              : I18n.dTr("infomessage", "tr_transcription_on_description")
                                .arg(I18n.dTr("language", "tr_" + kind.roomSpokenLanguage))
            additionalControls: GridLayout {
                objectName: "snackbarTranscriptionButtons"
                width: parent ? parent.width : 0
                visible: !kind.transcriptionPanelOpened
                columns: card.width < 400 ? 1 : 2
                columnSpacing: DesignTokens.sizeSpacingXSmall
                rowSpacing: DesignTokens.sizeSpacingXSmall

                Button {
                    objectName: "snackbarTranscriptionNotNow"
                    Layout.fillWidth: true
                    Layout.preferredHeight: DesignTokens.sizeHeightButtonLarge
                    text: I18n.dTr("control", "tr_not_now")
                    onClicked: kind.close()
                }
                ButtonAccent {
                    objectName: "snackbarTranscriptionShow"
                    Layout.fillWidth: true
                    Layout.preferredHeight: DesignTokens.sizeHeightButtonLarge
                    text: kind.digitalInterpreterModeActive ? I18n.dTr("infomessage", "tr_open_sidebar")
                                                            : I18n.dTr("infomessage", "tr_show_transcription")
                    onClicked: {
                        if (kind.contentPanelManager)
                            kind.contentPanelManager.toggleContentType(ContentPanelManager.ContentPanel.Transcription)
                        kind.close()
                    }
                }
            }

            Connections {
                target: closeButton
                function onClicked() { kind.close() }
            }
        }
    }
}
