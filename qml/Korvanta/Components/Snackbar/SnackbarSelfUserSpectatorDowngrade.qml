import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// On stage after the room demoted the user to spectator; once closed, or once the user is
// promoted back, never again in this room.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarSelfUserSpectatorDowngrade"

    readonly property var selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property bool selfUserExists: selfUser !== null && selfUser !== undefined
    property bool downgraded: selfUser ? selfUser.downgradedToSpectator === true : false
    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool wasShown: false

    load: !wasShown && selfUserExists && downgraded && onStage
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Info
            icon.source: Icons.iconSpectatorCount
            icon.color: DesignTokens.colorFeedbackDangerBase
            closeButton.visible: true
            title.text: I18n.dTr("infomessage", "tr_downgraded_to_spectator_title")
            description.text: I18n.dTr("infomessage", "tr_downgraded_to_spectator_description")

            Connections {
                target: closeButton
                function onClicked() { kind.wasShown = true }
            }
        }
    }

    Connections {
        target: kind.selfUser || null
        ignoreUnknownSignals: true
        function onSpectatorChanged() {
            if (kind.selfUser && !kind.selfUser.spectator)
                kind.wasShown = true
        }
    }
}
