import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The content of the error and information views, top to bottom: title, description, icon, an
// optional busy indicator, the primary and secondary buttons and a help block with a link. Each
// part shows only when it has something to show. The title takes the focus when it is created, so
// screen readers start there.
Column {
    id: content

    property int titlePreferredWidth: 380
    property int descriptionPreferredWidth: 380

    readonly property alias title: titleText
    readonly property alias description: descriptionText
    readonly property alias icon: iconItem
    readonly property alias busyIndicator: busyBlock
    readonly property alias primaryButton: primaryButton
    readonly property alias secondaryButton: secondaryButton
    readonly property alias infoDescription: infoDescriptionText
    readonly property alias infoTextLink: infoLink

    readonly property real __buttonMaximumWidth: width - 2 * (width > 500 ? DesignTokens.sizeSpacingMedium
                                                                          : DesignTokens.sizeSpacingSmall)

    objectName: "appStateErrorContent"
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.leftMargin: DesignTokens.sizeSpacingMedium
    anchors.rightMargin: DesignTokens.sizeSpacingMedium
    spacing: DesignTokens.sizeSpacingSmall
    topPadding: DesignTokens.sizeSpacingMedium
    bottomPadding: DesignTokens.sizeSpacingMedium

    Component.onCompleted: Q.FocusTool.forceActiveFocusWithLastReason(titleText)

    TextH3 {
        id: titleText

        objectName: "appStateErrorTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(content.width, content.titlePreferredWidth * Q.SystemFont.fontScaleFactor)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        visible: text !== ""
        activeFocusOnTab: true
    }

    Item {
        objectName: "appStateErrorDescriptionBlock"
        width: content.width
        height: descriptionText.height
        visible: descriptionText.text !== ""

        TextSecondary {
            id: descriptionText

            objectName: "appStateErrorDescription"
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(content.width, content.descriptionPreferredWidth * Q.SystemFont.fontScaleFactor)
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    Item {
        objectName: "appStateErrorIconBlock"
        width: content.width
        height: iconItem.height
        visible: iconItem.source !== ""

        Icon {
            id: iconItem

            objectName: "appStateErrorIcon"
            anchors.horizontalCenter: parent.horizontalCenter
            color: DesignTokens.colorIconSecondary
            size: DesignTokens.sizeIconXxLarge
        }
    }

    Item {
        id: busyBlock

        objectName: "appStateErrorBusyIndicator"
        width: content.width
        height: busy.height
        visible: false
        Accessible.role: Accessible.Indicator
        Accessible.name: I18n.dTr("accessible", "tr_connecting")

        BusyIndicator {
            id: busy
            anchors.horizontalCenter: parent.horizontalCenter
        }
    }

    ButtonAccent {
        id: primaryButton

        objectName: "appStateErrorPrimaryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        boldLabel: true
        height: DesignTokens.sizeHeightButtonXxxLarge
        leftPadding: DesignTokens.sizeSpacingMedium
        rightPadding: DesignTokens.sizeSpacingMedium
        maximumWidth: content.__buttonMaximumWidth
        preferredWidth: maximumWidth
        visible: text !== ""
    }

    Button {
        id: secondaryButton

        objectName: "appStateErrorSecondaryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        height: DesignTokens.sizeHeightButtonXxxLarge
        leftPadding: DesignTokens.sizeSpacingMedium
        rightPadding: DesignTokens.sizeSpacingMedium
        maximumWidth: content.__buttonMaximumWidth
        preferredWidth: primaryButton.width
        visible: text !== ""
    }

    Column {
        objectName: "appStateErrorInfoBlock"
        width: content.width
        spacing: DesignTokens.sizeSpacingSmall
        visible: infoDescriptionText.text !== "" || infoLink.linkText !== ""

        DividerFullBleed {
            width: parent.width
        }

        TextSecondary {
            id: infoDescriptionText

            objectName: "appStateErrorInfoDescription"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }

        TextLink {
            id: infoLink

            objectName: "appStateErrorInfoLink"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: DesignTokens.colorFeedbackInfoDark2
            weight: DesignTokens.weightFontMedium
        }
    }
}
