import QtQuick
import qtvexo
import Quintel as Q
import Quintel.Accessibility
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// How a room tree's row looks at rest, drawn with a few plain items: the room tree shows this
// until the row is wanted (the pointer over it, a press, keyboard focus, the room's menu), then
// the full row in its place. Every size, colour and text here is the full row's, in the same
// arrangement, so that the change cannot be seen. It takes keyboard focus like the full row;
// `wanted` tells the tree to make the full row, which then takes the focus.
Item {
    id: root

    property QtObject room: null
    property bool denseLayout: false
    property bool expanded: false
    property bool preferToShowControlsOnHover: false
    property real preferredHeight: DesignTokens.sizeHeightListItemMedium
    property real leftPadding: DesignTokens.sizeSpacingSmall
    // The widths of the Join and locked labels in bold ({join, locked}): one measure for all rows.
    property var joinLabelWidths: null
    // The controls' background gradients ({button, pill, accentPill, accentButton, disabledButton,
    // flatButton}), shared by all rows; without them the plain colours show.
    property var gradients: null
    // The application's services; the tree hands in the full row's.
    property QtObject clientService: App.clientService
    property QtObject platformManager: App.platformManager
    // Focus reached the row, or the room's menu opened for it.
    readonly property bool wanted: activeFocus || internal.contextDialogForRoom

    readonly property bool isDepartment: !!room && room.isDepartment
    readonly property bool isLocked: !!room && !room.isDepartment && !room.joinable
    readonly property bool canJoin: !!room && !room.isDepartment && room.joinable && !internal.isCurrentRoom
    readonly property bool isJoined: !!room && !room.isDepartment && room.joinable && internal.isCurrentRoom
                                     && !internal.selfInWaitingRoom && root.clientService.connected === true
    // The room's people, from the directory's count per room (the full row's proxy counts the same).
    readonly property int userCount: {
        const users = internal.flatUserModel
        return users && room && users.roomUserCountsRevision >= 0 ? users.userCountInRoom(room.id) : 0
    }
    readonly property bool populated: userCount > 0
    readonly property bool controlsShown: !(preferToShowControlsOnHover && Q.Platform.deviceDesktop)
    readonly property string joinText: isLocked ? I18n.dTr("app", "tr_locked") : I18n.dTr("app", "tr_join")

    objectName: "listItemPlatformRoomPreview"
    implicitHeight: preferredHeight
    activeFocusOnTab: QuintelAccessibility.fullTabNavigation
    readonly property bool activeFocusOnKeyboardNav: true
    layer.enabled: Q.QuintelConfig.enableListItemLayer

    Accessible.role: Accessible.Button
    Accessible.name: isDepartment
                     ? (room ? room.name : "") + ", " + I18n.dTr("control", "tr_open") + " " + I18n.dTr("app", "tr_folder")
                     : joinText + ": " + (room ? room.name : "") + ". " + I18n.dTr("app", "tr_users_online") + ": " + userCount
    Accessible.ignored: !visible

    QtObject {
        id: internal

        readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
        readonly property QtObject flatUserModel: root.platformManager ? root.platformManager.flatUserModel || null : null
        readonly property bool isCurrentRoom: !!root.room && !!root.clientService && root.clientService.roomId === root.room.id
        readonly property bool selfInWaitingRoom: isCurrentRoom && !!mainWindow && !!mainWindow.selfUser
                                                  && mainWindow.selfUser.inWaitingRoom === true
        readonly property bool contextDialogForRoom: {
            const dialog = mainWindow ? mainWindow.dialogRoomContext || null : null
            return !!dialog && dialog.active === true && !!root.room && dialog.room === root.room
        }
    }

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: DesignTokens.sizeSpacingXSmall
        anchors.rightMargin: DesignTokens.sizeSpacingXSmall
        radius: DesignTokens.sizeRadiusMedium
        border.color: DesignTokens.colorBorderListItemBase
        border.width: DesignTokens.sizeBorderListItemBase
        color: DesignTokens.colorBackgroundPanelListItemUp

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: DesignTokens.sizeHeightListItemDividerBase
            color: DesignTokens.colorBackgroundPanelListItemDividerBase
            visible: color.a > 0 && height > 0
        }
    }

    // A department leads with the expand button's look.
    Item {
        id: primarySlot
        anchors.left: parent.left
        anchors.leftMargin: visible ? root.leftPadding : 0
        anchors.verticalCenter: parent.verticalCenter
        width: visible ? DesignTokens.sizeWidthListItemPrimarySmall : 0
        height: width
        visible: root.isDepartment

        Rectangle {
            anchors.centerIn: parent
            width: DesignTokens.sizeHeightButtonMedium
            height: width
            radius: DesignTokens.sizeRadiusButtonMedium
            gradient: root.gradients ? root.gradients.button : null
            color: DesignTokens.colorBackgroundButtonDefaultBase

            Q.Icon {
                anchors.centerIn: parent
                name: !root.isDepartment ? "" : root.expanded ? Icons.iconArrowDropDown : Icons.iconArrowDropRight
                size: DesignTokens.sizeIconMedium
                color: DesignTokens.colorFontButtonDefault
            }
        }
    }

    Item {
        anchors.left: primarySlot.right
        anchors.leftMargin: primarySlot.visible ? (root.denseLayout ? DesignTokens.sizeSpacingXSmall : DesignTokens.sizeSpacingSmall)
                                                : root.leftPadding
        anchors.right: secondaryRow.left
        anchors.rightMargin: secondaryRow.visible && secondaryRow.implicitWidth > 0 ? DesignTokens.sizeSpacingXSmall
                                                                                   : DesignTokens.sizeSpacingSmall
        height: parent.height

        Column {
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width

            Q.Text {
                width: parent.width
                wrapMode: Text.WordWrap
                elide: Text.ElideRight
                accessible: false
                text: root.room ? root.room.name : ""
                color: DesignTokens.colorFontPrimary
                size: DesignTokens.sizeFontMedium
                weight: root.isDepartment || root.populated ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
            }
        }
    }

    // The count pill, the Join button's and the more-options button's looks.
    Row {
        id: secondaryRow
        anchors.right: parent.right
        anchors.rightMargin: visible && implicitWidth > 0 ? DesignTokens.sizeSpacingSmall : 0
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        spacing: root.denseLayout ? DesignTokens.sizeSpacingXxSmall : DesignTokens.sizeSpacingXSmall
        visible: !root.isDepartment

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: DesignTokens.sizeHeightButtonMedium
            height: width
            radius: DesignTokens.sizeRadiusButtonMedium
            gradient: root.gradients ? (root.populated ? root.gradients.accentPill : root.gradients.pill) : null
            color: root.populated ? DesignTokens.colorBackgroundButtonAccentBase : DesignTokens.colorBackgroundButtonDefaultBase

            Q.Text {
                anchors.centerIn: parent
                text: root.isDepartment ? "" : root.userCount > 999 ? "999+" : String(root.userCount)
                size: DesignTokens.sizeFontSmall
                color: root.populated ? DesignTokens.colorFontButtonAccent : DesignTokens.colorFontHint
                weight: root.populated ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
                accessible: false
            }
        }

        Rectangle {
            id: joinLook

            readonly property real padding: DesignTokens.sizeSpacingSmall
            readonly property real preferredWidth: root.denseLayout ? DesignTokens.sizeWidthButtonMinWidthXSmall
                                                                    : DesignTokens.sizeWidthButtonMinWidthSmall

            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(joinLabel.width, preferredWidth - 2 * padding) + 2 * padding
            height: DesignTokens.sizeHeightButtonMedium
            radius: DesignTokens.sizeRadiusButtonMedium
            visible: root.isJoined || root.controlsShown
            gradient: root.gradients ? (root.canJoin ? root.gradients.accentButton : root.gradients.disabledButton) : null
            color: root.canJoin ? DesignTokens.colorBackgroundButtonAccentBase : DesignTokens.colorBackgroundButtonDisabledBase

            Item {
                id: joinLabel
                anchors.centerIn: parent
                // As wide as the label in bold, the full row's button's rule.
                width: root.joinLabelWidths ? (root.isLocked ? root.joinLabelWidths.locked : root.joinLabelWidths.join) + 4 : 0
                height: joinLabelText.implicitHeight

                Q.Text {
                    id: joinLabelText
                    anchors.centerIn: parent
                    width: implicitWidth
                    text: root.isDepartment ? "" : root.joinText
                    size: DesignTokens.sizeFontMedium
                    weight: root.canJoin ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
                    color: root.canJoin ? DesignTokens.colorFontButtonAccent : DesignTokens.colorFontButtonDisabled
                    elide: Text.ElideRight
                    accessible: false
                }
            }
        }

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: DesignTokens.sizeHeightButtonMedium
            height: width
            visible: root.controlsShown

            // A flat button's background shows only with a border.
            Rectangle {
                anchors.fill: parent
                radius: DesignTokens.sizeRadiusButtonMedium
                visible: DesignTokens.sizeBorderButtonFlat > 0
                border.color: DesignTokens.colorBorderButtonFlat
                border.width: DesignTokens.sizeBorderButtonFlat
                gradient: root.gradients ? root.gradients.flatButton : null
                color: DesignTokens.colorBackgroundControlFlat
            }

            Q.Icon {
                anchors.centerIn: parent
                name: root.isDepartment ? "" : Icons.iconMoreVert
                size: DesignTokens.sizeIconMedium
                color: DesignTokens.colorFontButtonDefault
            }
        }
    }
}
