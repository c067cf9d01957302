import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The notice that the connection takes longer than expected, with up to two buttons (each shown
// only with a text); it fades in and out with `show` and exists only while it is visible.
Loader {
    id: notice

    property bool busy: false
    property bool primaryBusy: false
    property string primaryText
    property string secondaryText
    property bool show: true

    signal primaryButtonClicked
    signal secondaryButtonClicked

    objectName: "connectingViewConnectionTimeout"
    width: parent ? parent.width : 0
    opacity: show ? 1 : 0
    active: opacity > 0
    visible: active

    Behavior on opacity {
        NumberAnimation {
            duration: DesignTokens.timeDurationNormal
        }
    }

    sourceComponent: BaseAppStateErrorContent {
        title.text: I18n.dTr("app", "tr_connection_timeout_title")
        description.text: I18n.dTr("app", "tr_connection_timeout_description")
        busyIndicator.visible: notice.busy
        primaryButton.text: notice.primaryText
        primaryButton.busy: notice.primaryBusy
        primaryButton.onClicked: notice.primaryButtonClicked()
        secondaryButton.flat: true
        secondaryButton.text: notice.secondaryText
        secondaryButton.onClicked: notice.secondaryButtonClicked()
    }
}
