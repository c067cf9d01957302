import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Components
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// On stage, once per episode of spectators other than the user: seven seconds with a sound. When
// the spectators are gone, the next ones bring it back.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarSpectatorJoin"

    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property bool coffeeBreak: App.clientService ? App.clientService.coffeeBreak === true : false
    property bool selfIsSpectator: typeof app !== "undefined" && app && app.selfUser ? app.selfUser.spectator === true
                                                                                     : false
    property int spectatorCount: typeof app !== "undefined" && app && app.spectatorUtilities
                                 ? app.spectatorUtilities.spectatorCountWithoutSelf : 0
    readonly property bool showWarning: !coffeeBreak && onStage && !selfIsSpectator && spectatorCount > 0
    property bool wasShown: false

    load: !wasShown && showWarning
    onShowWarningChanged: {
        if (!showWarning)
            wasShown = false
    }
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Discreet
            interactive: true
            icon.source: Icons.iconRemoveRedEye
            icon.color: DesignTokens.colorFeedbackDangerBase
            title.text: I18n.dTr("infomessage", "tr_spectator_present")
            onClicked: kind.wasShown = true

            SoundEffect {
                id: sound
                filename: "qrc:/qt/qml/Korvanta/Assets/Sounds/spectator_joined.wav"
                requiresNotificationSoundsToBeOn: true
            }
            // Lets the audio output come up on a fresh stage and the end-of-break sound finish.
            Timer {
                interval: 250
                running: true
                onTriggered: sound.play()
            }
            // A card called back while fading out is the same card: its time starts again.
            onShowChanged: {
                if (show)
                    spectatorTimer.restart()
            }

            Timer {
                id: spectatorTimer
                objectName: "snackbarSpectatorJoinTimer"
                interval: StageArithmetic.scaledInterval(7000)
                running: true
                onTriggered: kind.wasShown = kind.spectatorCount > 0
            }
        }
    }
}
