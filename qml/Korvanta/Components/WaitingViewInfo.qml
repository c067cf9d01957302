import QtQuick
import Quintel as Q
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// What a person waiting to be admitted reads: the room they wait for, that the moderators know,
// and the moderators' welcome note. Fonts and margins shrink on short blocks.
Rectangle {
    id: root

    property string customMessageText: App.clientService ? App.clientService.waitingRoomWelcomeNote : ""

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property string roomName: _main && _main.currentRoom ? _main.currentRoom.name : ""

    // The size set: the smallest below 280 high, a medium one below the extra-small breakpoint.
    readonly property int compactLevel: height < 280 ? 2 : height < Q.ScreenBreakpoints.breakpointXS ? 1 : 0
    readonly property real titleFontSize: compactLevel === 2 ? DesignTokens.sizeFontMedium
                                        : compactLevel === 1 ? DesignTokens.sizeFontLarge
                                                             : DesignTokens.sizeFontXLarge
    readonly property real roomNameFontSize: compactLevel === 2 ? DesignTokens.sizeFontLarge
                                           : compactLevel === 1 ? DesignTokens.sizeFontXLarge
                                                                : DesignTokens.sizeFontXxLarge
    readonly property real descriptionFontSize: compactLevel === 2 ? DesignTokens.sizeFontMedium
                                              : compactLevel === 1 ? DesignTokens.sizeFontLarge
                                                                   : DesignTokens.sizeFontXLarge
    readonly property real noteFontSize: compactLevel === 0 ? DesignTokens.sizeFontLarge : DesignTokens.sizeFontMedium
    readonly property real indicatorSize: compactLevel === 2 ? DesignTokens.sizeIconSmall : DesignTokens.sizeIconMedium
    readonly property real sideMargin: compactLevel === 2 ? DesignTokens.sizeSpacingSmall
                                     : width > 480 ? DesignTokens.sizeSpacingLarge
                                                   : DesignTokens.sizeSpacingMedium
    // The extra spacings above (outer, next to the title) and below (first, last) the texts.
    readonly property bool outerTopSpacingShown: compactLevel === 0 || compactLevel === 2
    readonly property bool innerTopSpacingShown: compactLevel !== 2
    readonly property bool firstBottomSpacingShown: compactLevel !== 1
    readonly property bool lastBottomSpacingShown: compactLevel !== 2

    objectName: "waitingViewInfo"
    anchors.fill: parent
    color: DesignTokens.colorBackgroundPanelBase
    radius: DesignTokens.sizeRadiusPanelBase

    Flickable {
        id: flickable
        objectName: "waitingViewInfoFlickable"
        anchors.fill: parent
        anchors.leftMargin: root.sideMargin
        anchors.rightMargin: root.sideMargin
        clip: true
        contentWidth: width
        contentHeight: Math.max(column.implicitHeight, height)
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            width: flickable.width
            anchors.verticalCenter: parent.verticalCenter

            SpacingLarge {
                visible: root.outerTopSpacingShown
            }
            SpacingLarge {
                visible: root.innerTopSpacingShown
            }

            Text {
                objectName: "waitingViewInfoTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                size: root.titleFontSize
                text: I18n.dTr("waitingroom", "tr_waiting_room_title")
            }

            Text {
                objectName: "waitingViewInfoRoomName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                size: root.roomNameFontSize
                weight: DesignTokens.weightFontMedium
                text: root.roomName
            }

            SpacingMedium {}

            Row {
                id: descriptionRow
                objectName: "waitingViewInfoDescriptionRow"
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: DesignTokens.sizeSpacingXSmall

                Text {
                    id: description
                    objectName: "waitingViewInfoDescription"
                    // The row's width stays within the column: the text wraps beside the indicator.
                    // Its one-line width comes from a measurement, since a wrapping text's own
                    // implicit width follows its width.
                    width: Math.min(Math.ceil(descriptionMetrics.advanceWidth) + 1,
                                    column.width - busy.width - descriptionRow.spacing)
                    anchors.verticalCenter: parent.verticalCenter
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    size: root.descriptionFontSize
                    text: I18n.dTr("waitingroom", "tr_waiting_room_description")
                }

                TextMetrics {
                    id: descriptionMetrics
                    font: description.font
                    text: description.text
                }

                BusyIndicator {
                    id: busy
                    objectName: "waitingViewInfoBusyIndicator"
                    anchors.verticalCenter: parent.verticalCenter
                    width: root.indicatorSize
                    height: root.indicatorSize
                    size: root.indicatorSize
                    borderWidth: 2
                    rotationDuration: 1000
                    Accessible.name: I18n.dTr("waitingroom", "tr_waiting_for_admission")
                }
            }

            SpacingSmall {}

            TextEdit {
                objectName: "waitingViewInfoNote"
                x: -busy.width / 2
                width: parent.width
                visible: root.customMessageText !== ""
                readOnly: true
                selectByMouse: true
                textFormat: TextEdit.PlainText
                wrapMode: TextEdit.Wrap
                horizontalAlignment: TextEdit.AlignHCenter
                color: DesignTokens.colorFontSecondary
                selectionColor: DesignTokens.colorBackgroundTextSelectionBase
                font.pixelSize: root.noteFontSize
                text: root.customMessageText
            }

            SpacingLarge {
                visible: root.firstBottomSpacingShown
            }
            SpacingLarge {
                visible: root.lastBottomSpacingShown
            }
        }
    }

    PanelFadeout {
        objectName: "waitingViewInfoFadeoutTop"
        anchors.top: parent.top
        width: parent.width
        fadeoutColor: root.color
        show: !flickable.atYBeginning
    }

    PanelFadeout {
        objectName: "waitingViewInfoFadeoutBottom"
        anchors.bottom: parent.bottom
        width: parent.width
        fadeoutColor: root.color
        invert: true
        show: !flickable.atYEnd
    }

    ContrastBorder {
        objectName: "waitingViewInfoContrastBorder"
        anchors.fill: parent
        radius: root.radius
    }
}
