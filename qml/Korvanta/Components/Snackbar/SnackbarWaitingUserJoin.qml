import QtQuick
import qtvexo 1.0
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// On stage, once per episode of participants waiting to be admitted, for twenty seconds; a click
// opens the waiting-room panel.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarWaitingUserJoin"

    property bool notificationsAllowed: typeof app !== "undefined" && app && app.uiFeatureAccessManager
                                        ? app.uiFeatureAccessManager.featureWaitingUserNotificationsAvailable === true
                                        : false
    property bool onStage: App.appState ? App.appState.viewState === AppState.Stage : false
    property int waitingCount: typeof app !== "undefined" && app && app.waitingNonAdminProxyModel
                               ? app.waitingNonAdminProxyModel.size : 0
    readonly property bool showMessage: notificationsAllowed && onStage && waitingCount > 0
    property bool wasShown: false

    load: !wasShown && showMessage
    onShowMessageChanged: {
        if (!showMessage)
            wasShown = false
    }
    onStatusChanged: {
        if (status === Loader.Ready && typeof app !== "undefined" && app && app.stageNotificationManager)
            app.stageNotificationManager.onFirstWaitingUserJoined()
    }
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Discreet
            interactive: true
            icon.source: Icons.iconWaitingRoom
            icon.color: DesignTokens.colorIconSecondary
            description.visible: false
            title.text: I18n.dTr("infomessage", "tr_x_users_want_to_join", "", kind.waitingCount)
            onClicked: {
                kind.wasShown = true
                if (typeof app !== "undefined" && app && app.contentPanelManager)
                    app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.WaitingRoomControl)
            }

            // A card called back while fading out is the same card: its time starts again.
            onShowChanged: {
                if (show)
                    waitingTimer.restart()
            }

            Timer {
                id: waitingTimer
                objectName: "snackbarWaitingUserJoinTimer"
                interval: StageArithmetic.scaledInterval(20000)
                running: true
                onTriggered: kind.wasShown = kind.waitingCount > 0
            }
        }
    }
}
