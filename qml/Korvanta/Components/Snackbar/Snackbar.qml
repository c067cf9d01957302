import QtQuick
import qtvexo 1.0
import Quintel as Q
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit as UIKit

// A short card-like message: an icon or busy indicator, a title and a description, an optional
// close button and extra controls below. It fades and grows in once created and out while `show`
// is false; it is visible while any of it can be seen and says `hidden()` once it cannot.
Item {
    id: snackbar
    objectName: "snackbar"

    property alias additionalControls: additionalColumn.data
    property alias baseControl: base
    property alias busyIndicator: busy
    property alias closeButton: close
    property bool completed: false
    property alias description: descriptionText
    property alias icon: icon
    property bool interactive: false
    property real maximumWidth: Number.POSITIVE_INFINITY
    property int minimumWidth: 120
    property bool show: true
    property alias title: titleText
    property int type: NotificationType.Discreet

    // The widest the texts would be unwrapped, and the width the card would like to have.
    readonly property real maxExpandedTextWidth: Math.ceil(Math.max(titleMeasure.implicitWidth,
                                                                    descriptionMeasure.implicitWidth)) + 4
    readonly property real preferredContentWidth: Math.ceil(2 * DesignTokens.sizeSpacingMedium
                                                            + (icon.visible ? icon.width + row.spacing : 0)
                                                            + (busy.visible ? busy.width + row.spacing : 0)
                                                            + Math.min(maxExpandedTextWidth, 480)
                                                            + (close.visible ? close.width + row.spacing : 0))
    readonly property real preferredWidth: Math.min(Math.max(preferredContentWidth, minimumWidth), maximumWidth)

    signal clicked(var mouse)
    signal hidden()

    implicitWidth: preferredWidth
    implicitHeight: base.height
    height: implicitHeight
    opacity: show && completed ? 1 : 0
    scale: show && completed ? 1 : 0.9
    visible: opacity > 0

    // Faded out: told by the opacity, which also reaches 0 while an ancestor hides the card.
    onOpacityChanged: {
        if (opacity <= 0 && !(show && completed))
            snackbar.hidden()
    }
    // Told to go before it has shown at all: there is no fade-out to wait for.
    onShowChanged: {
        if (!show && opacity <= 0)
            snackbar.hidden()
    }
    Component.onCompleted: completed = true

    Behavior on opacity {
        UIKit.NumberAnimation {}
    }
    Behavior on scale {
        UIKit.ScaleAnimator {}
    }

    QtObject {
        id: internal

        readonly property bool coloured: snackbar.type !== NotificationType.Discreet
        readonly property color cardColor: {
            switch (snackbar.type) {
            case NotificationType.Info:
                return DesignTokens.colorFeedbackInfoBase
            case NotificationType.Warning:
                return DesignTokens.colorFeedbackWarningBase
            case NotificationType.Error:
                return DesignTokens.colorFeedbackDangerBase
            default:
                return DesignTokens.colorBackgroundPanelBase
            }
        }
        readonly property color closeUp: snackbar.type === NotificationType.Info ? DesignTokens.colorFeedbackInfoDark1
                                         : snackbar.type === NotificationType.Warning ? DesignTokens.colorFeedbackWarningDark1
                                         : DesignTokens.colorFeedbackDangerDark1
        readonly property color closePressed: snackbar.type === NotificationType.Info ? DesignTokens.colorFeedbackInfoDark2
                                              : snackbar.type === NotificationType.Warning ? DesignTokens.colorFeedbackWarningDark2
                                              : DesignTokens.colorFeedbackDangerDark2
        readonly property color borderColor: coloured ? Qt.darker(cardColor, 1.1) : DesignTokens.colorBorderPanelMenu
        readonly property real borderWidth: coloured || DesignTokens.isDarkTheme ? 1 : 0
        readonly property color textColor: coloured ? DesignTokens.colorBaseWhite : DesignTokens.colorFontPrimary
        readonly property color descriptionColor: coloured ? DesignTokens.colorBaseWhite : DesignTokens.colorFontSecondary
    }

    // On a coloured card the close button takes the card's darker shades and white content.
    Binding {
        target: close.colorBackground
        property: "up"
        value: internal.closeUp
        when: internal.coloured
    }
    Binding {
        target: close.colorBackground
        property: "hover"
        value: internal.closeUp
        when: internal.coloured
    }
    Binding {
        target: close.colorBackground
        property: "pressed"
        value: internal.closePressed
        when: internal.coloured
    }
    Binding {
        target: close
        property: "colorContent"
        value: DesignTokens.colorBaseWhite
        when: internal.coloured
    }

    // Unwrapped copies of the texts: their widths are what the card would need.
    Q.Text {
        id: titleMeasure
        visible: false
        accessible: false
        font: titleText.font
        textFormat: titleText.textFormat
        text: titleText.text
    }
    Q.Text {
        id: descriptionMeasure
        visible: false
        accessible: false
        font: descriptionText.font
        textFormat: descriptionText.textFormat
        text: descriptionText.text
    }

    // The shadow is cast by a copy of the card's shape, so that the card itself is drawn even
    // where the renderer has no effects.
    Rectangle {
        id: shadowShape
        anchors.fill: base
        radius: DesignTokens.sizeRadiusXLarge
        color: "black"
        visible: false
    }

    Q.DropShadow {
        anchors.fill: base
        source: shadowShape
        blur: DesignTokens.sizeShadowMediumBlur
        color: Qt.rgba(0, 0, 0, 0.2)
        horizontalOffset: 0
        verticalOffset: 2
    }

    Rectangle {
        id: background
        objectName: "snackbarBackground"
        anchors.fill: base
        radius: DesignTokens.sizeRadiusXLarge
        color: internal.cardColor
        border.color: internal.borderColor
        border.width: internal.borderWidth
        gradient: Q.GradientControlBackground {
            color: internal.cardColor
            orientation: Gradient.Vertical
        }
    }

    QC.BaseControl {
        id: base
        objectName: "snackbarBase"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(snackbar.preferredWidth, snackbar.parent ? snackbar.parent.width : snackbar.preferredWidth)
        height: content.height
        interactive: snackbar.interactive
        activeFocusOnTab: snackbar.interactive
        onClicked: function (mouse) {
            if (snackbar.interactive)
                snackbar.clicked(mouse)
        }

        // Clicks on a card that does not react stop here, not on what lies below.
        Q.Mousetrap {
            anchors.fill: parent
            enabled: !snackbar.interactive
        }

        Column {
            id: content
            objectName: "snackbarContent"
            x: DesignTokens.sizeSpacingMedium
            width: base.width - 2 * DesignTokens.sizeSpacingMedium
            anchors.verticalCenter: parent.verticalCenter
            topPadding: DesignTokens.sizeSpacingSmall
            bottomPadding: DesignTokens.sizeSpacingSmall
            spacing: DesignTokens.sizeSpacingSmall

            Row {
                id: row
                width: content.width
                spacing: DesignTokens.sizeSpacingSmall

                UIKit.EmojiIcon {
                    id: icon
                    objectName: "snackbarIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    color: internal.textColor
                    visible: sourceIsSet || emojiIconIsSet
                }

                UIKit.BusyIndicator {
                    id: busy
                    objectName: "snackbarBusyIndicator"
                    anchors.verticalCenter: parent.verticalCenter
                    size: DesignTokens.sizeIconSmall
                    borderWidth: 2
                    color: internal.coloured ? DesignTokens.colorBaseWhite : DesignTokens.colorBackgroundBusyIndicatorBase
                    visible: false
                    Accessible.ignored: true
                }

                Column {
                    id: texts
                    anchors.verticalCenter: parent.verticalCenter
                    width: row.width - (icon.visible ? icon.width + row.spacing : 0)
                           - (busy.visible ? busy.width + row.spacing : 0)
                           - (close.visible ? close.width + row.spacing : 0)
                    spacing: DesignTokens.sizeSpacingXxSmall
                    bottomPadding: 1

                    UIKit.Text {
                        id: titleText
                        objectName: "snackbarTitle"
                        width: parent.width
                        color: internal.textColor
                        size: DesignTokens.sizeFontMedium
                        weight: DesignTokens.weightFontMedium
                        wrapMode: Text.Wrap
                        maximumLineCount: 5
                        elide: Text.ElideRight
                        visible: text !== ""
                    }

                    UIKit.Text {
                        id: descriptionText
                        objectName: "snackbarDescription"
                        width: parent.width
                        color: internal.descriptionColor
                        size: DesignTokens.sizeFontSmall
                        textFormat: Text.StyledText
                        wrapMode: Text.Wrap
                        maximumLineCount: 5
                        elide: Text.ElideRight
                        visible: text !== ""
                    }
                }

                UIKit.ButtonRoundClose {
                    id: close
                    objectName: "snackbarCloseButton"
                    anchors.verticalCenter: parent.verticalCenter
                    size: DesignTokens.sizeHeightButtonSmall
                    visible: false
                }
            }

            Column {
                id: additionalColumn
                objectName: "snackbarAdditionalControls"
                width: content.width
                spacing: DesignTokens.sizeSpacingSmall
                visible: children.length > 0
            }
        }
    }
}
