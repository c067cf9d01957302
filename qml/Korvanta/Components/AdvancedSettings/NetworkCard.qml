import QtQuick
import QtQuick.Templates as T
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One choice of the network page: a framed title and description with the state of its test in
// the top-right corner.
T.AbstractButton {
    id: root

    enum CardState {
        Empty = 0,
        Busy = 1,
        Editing = 2,
        Error = 3,
        Checked = 4
    }

    property int cardState: NetworkCard.Empty
    property string desc

    implicitHeight: 120
    hoverEnabled: true
    focusPolicy: Qt.StrongFocus
    Accessible.role: Accessible.Button
    Accessible.name: QuintelUtils.htmlToRawText(text)
    Accessible.description: QuintelUtils.htmlToRawText(desc)

    background: Rectangle {
        objectName: "networkCardBackground"
        color: DesignTokens.colorBackgroundBase
        radius: DesignTokens.sizeRadiusMedium
        border.width: root.hovered || root.pressed || root.cardState !== NetworkCard.Empty
                      ? DesignTokens.sizeBorderInputFocused : 0
        border.color: root.cardState === NetworkCard.Error ? DesignTokens.colorFeedbackDangerBase
                                                           : DesignTokens.colorBackgroundButtonAccentBase
    }

    contentItem: Column {
        spacing: DesignTokens.sizeSpacingXSmall
        padding: DesignTokens.sizeSpacingSmall

        Text {
            objectName: "networkCardTitle"
            width: parent.width - 2 * parent.padding - stateIcon.width
            text: root.text
            weight: DesignTokens.weightFontBold
            elide: Text.ElideRight
        }

        Text {
            objectName: "networkCardDescription"
            width: parent.width - 2 * parent.padding
            text: root.desc
            wrapMode: Text.Wrap
            color: DesignTokens.colorFontSecondary
        }
    }

    Icon {
        id: stateIcon
        objectName: "networkCardStateIcon"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: DesignTokens.sizeSpacingXSmall
        visible: root.cardState === NetworkCard.Editing || root.cardState === NetworkCard.Error
                 || root.cardState === NetworkCard.Checked
        source: root.cardState === NetworkCard.Editing ? Icons.iconEdit
                : root.cardState === NetworkCard.Error ? Icons.iconError : Icons.iconCheck
        color: root.cardState === NetworkCard.Error ? DesignTokens.colorFeedbackDangerBase
                                                    : DesignTokens.colorBackgroundButtonAccentBase
    }

    BusyIndicator {
        objectName: "networkCardBusyIndicator"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: DesignTokens.sizeSpacingXSmall
        size: DesignTokens.sizeIconSmall
        visible: root.cardState === NetworkCard.Busy
        Accessible.name: I18n.dTr("accessible", "tr_connecting")
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: Qt.PointingHandCursor
    }

    VisualFocusIndicator {
        target: root
    }
}
