import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The admit list's head: the button that admits everyone selected, and a divider below.
Column {
    id: root

    property bool denseLayout: false
    property bool isAdmitPossible: false
    property bool showBottomDivider: false

    signal buttonAdmitClicked()

    spacing: DesignTokens.sizeSpacingXSmall

    ButtonAccent {
        objectName: "buttonAdmitSelected"
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * DesignTokens.sizeSpacingSmall
        height: root.denseLayout ? DesignTokens.sizeHeightButtonMedium : DesignTokens.sizeHeightButtonLarge
        enabled: root.isAdmitPossible
        boldLabel: enabled
        text: I18n.dTr("waitingroom", "tr_admit_selected")
        onClicked: root.buttonAdmitClicked()
    }

    Divider {
        objectName: "headerWaitingUserAdmitDivider"
        width: parent.width
        visible: root.showBottomDivider
    }
}
