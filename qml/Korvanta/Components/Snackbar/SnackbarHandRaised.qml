import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// Tells a moderator about the first raised hand of a wave, for twenty seconds or until the last
// hand is lowered or the message is clicked.
SnackbarMessageLoader {
    id: kind
    objectName: "snackbarHandRaised"

    readonly property var raisedHandsModel: typeof app !== "undefined" && app ? app.raisedHandsProxyModelWithoutSelf
                                                                              : null
    property bool notificationsAllowed: typeof app !== "undefined" && app && app.uiFeatureAccessManager
                                        ? app.uiFeatureAccessManager.featureHandRaiseNotificationsAvailable === true
                                        : false
    property int raisedHandCount: raisedHandsModel && raisedHandsModel.size !== undefined ? raisedHandsModel.size : 0
    property bool _shouldShow: false

    function requestShow() {
        if (notificationsAllowed)
            _shouldShow = true
    }
    function hide() {
        _shouldShow = false
    }

    load: notificationsAllowed && _shouldShow
    onRaisedHandCountChanged: {
        if (raisedHandCount === 0)
            hide()
    }
    Component.onCompleted: {
        if (raisedHandCount > 0)
            requestShow()
    }
    snackbar: Component {
        Snackbar {
            show: kind.load
            type: NotificationType.Discreet
            interactive: true
            icon.emojiIcon: EmojiIcons.raiseHand
            title.text: I18n.dTr("infomessage", "tr_hands_raised_message")
            onClicked: kind.hide()

            // A card called back while fading out is the same card: its time starts again.
            onShowChanged: {
                if (show)
                    handRaisedTimer.restart()
            }

            Timer {
                id: handRaisedTimer
                objectName: "snackbarHandRaisedTimer"
                interval: StageArithmetic.scaledInterval(20000)
                running: true
                onTriggered: kind.hide()
            }
        }
    }

    Connections {
        target: kind.raisedHandsModel || null
        ignoreUnknownSignals: true
        function onUserRaisedHand(user, isFirst) {
            if (isFirst)
                kind.requestShow()
        }
    }
}
