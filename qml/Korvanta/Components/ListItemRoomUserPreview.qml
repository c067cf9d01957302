import QtQuick
import Quintel as Q
import Quintel.Accessibility
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "ParticipantRowState.js" as RowState

// A person of the room's list as it looks at rest, from a few plain items: the talking dot, the
// name, the city and the state icons, placed and sized as the full row places them. A list shows
// this row until the person's row is used (the pointer comes over it, a press, the keyboard
// focus, the person's menu) and then swaps it for the full row for good; the host decides.
Item {
    id: root

    property QtObject user: null
    // The place in a group's list that shows the row; it swaps in the full row on `want()`.
    property Item host: null

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property QtObject _helpers: _main ? _main.helpers || null : null
    readonly property QtObject _selfUser: App.userModel ? App.userModel.self : null

    readonly property string userId: user ? user.id : ""
    readonly property string name: user ? user.name : ""
    readonly property bool isInterpreter: !!user && user.interpreter === true
    readonly property string city: isInterpreter ? I18n.dTr("userlist", "tr_interpreter") : (user ? user.city : "")
    readonly property int userState: user ? user.state : UserState.Unknown
    readonly property bool isSelfUser: !!user && user.self === true
    readonly property bool isTalking: !!user && user.talking === true
    readonly property bool isInSameSubroom: !!_selfUser && !!user && _selfUser.subroomId === user.subroomId
    readonly property bool canShowUserMenu: !!_helpers && !!user && _helpers.canShowUserContextDialog(user) === true
    readonly property bool displayRaisedHandIndicator: !!user && user.handState === UserHandState.Raised
                                                       && !!_helpers
                                                       && _helpers.localUserIsAllowedToDisplayRaisedHands() === true
    readonly property var shownStateIcons: RowState.shownStateIcons(RowState.flags(
        user, App.interpreterManager ? App.interpreterManager.activeInterpreter : null,
        { UserState: UserState, UserBandwidthMode: UserBandwidthMode, UserSource: UserSource }))

    // The full row's layout, from the same tokens.
    property real preferredHeight: DesignTokens.sizeHeightListItemXxSmall
    readonly property real _indentation: DesignTokens.sizeSpacingMedium
    readonly property real _padding: DesignTokens.sizeSpacingSmall
    readonly property real _contentMargin: DesignTokens.sizeSpacingSmall

    // The texts' fonts, as the full row's texts have them; a list's rows share one set.
    property Fonts fonts: null
    readonly property Fonts _fonts: fonts || ownFonts.item

    // The library text's font settings in the row's weights, for plain texts to take over.
    component Fonts: Item {
        readonly property alias normal: normalText
        readonly property alias bold: boldText
        visible: false

        Q.Text {
            id: normalText
            accessible: false
            size: DesignTokens.sizeFontMedium
            weight: DesignTokens.weightFontNormal
        }
        Q.Text {
            id: boldText
            accessible: false
            size: DesignTokens.sizeFontMedium
            weight: DesignTokens.weightFontMedium
        }
    }

    Loader {
        id: ownFonts
        active: !root.fonts
        sourceComponent: Fonts {}
    }

    objectName: host ? "listItemRoomUserPreview" : ""
    implicitHeight: Math.max(preferredHeight, Math.max(nameText.contentHeight,
                                                       cityText.visible ? cityText.contentHeight : 0) + 16)
    height: implicitHeight
    opacity: isInSameSubroom ? 1 : 0.7

    // The keyboard reaches the row as it reaches the full row, which then takes over the focus.
    activeFocusOnTab: QuintelAccessibility.fullTabNavigation && canShowUserMenu
    onActiveFocusChanged: {
        if (activeFocus && host)
            host.want()
    }

    Accessible.role: canShowUserMenu ? Accessible.Button : Accessible.ListItem
    Accessible.name: name
    Accessible.description: visible && city !== "" ? city : ""
    Accessible.ignored: !visible || Q.DialogCheck.isBehindDialog

    Rectangle {
        anchors.fill: parent
        anchors.leftMargin: DesignTokens.sizeSpacingXSmall
        anchors.rightMargin: DesignTokens.sizeSpacingXSmall
        radius: DesignTokens.sizeRadiusMedium
        color: DesignTokens.colorBackgroundPanelListItemUp
        border.color: DesignTokens.colorBorderListItemBase
        border.width: DesignTokens.sizeBorderListItemBase

        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: DesignTokens.sizeHeightListItemDividerBase
            color: DesignTokens.colorBackgroundPanelListItemDividerBase
            visible: color.a > 0 && height > 0
        }
    }

    Item {
        id: primarySlot
        x: root._indentation + root._padding
        anchors.verticalCenter: parent.verticalCenter
        width: DesignTokens.sizeWidthListItemPrimarySmall
        height: width

        Rectangle {
            objectName: "listItemRoomUserTalkingDot"
            anchors.centerIn: parent
            width: 10
            height: 10
            radius: 5
            border.width: 1
            border.color: root.isTalking ? DesignTokens.colorFeedbackInfoBase : DesignTokens.colorIconHint
            color: root.isTalking ? DesignTokens.colorFeedbackInfoBase : "transparent"
        }
    }

    Item {
        anchors.left: primarySlot.right
        anchors.leftMargin: root._contentMargin
        anchors.right: indicatorRow.left
        anchors.rightMargin: indicatorRow.implicitWidth > 0 ? root._contentMargin : root._padding
        height: parent.height

        Text {
            id: nameText
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: root._fonts.normal.anchors.verticalCenterOffset
            width: Math.min(implicitWidth, parent.width)
            elide: Text.ElideRight
            textFormat: Text.PlainText
            renderType: root._fonts.normal.renderType
            renderTypeQuality: root._fonts.normal.renderTypeQuality
            color: DesignTokens.colorFontPrimary
            font: root.isTalking ? root._fonts.bold.font : root._fonts.normal.font
            text: root.name
        }

        Text {
            id: cityText
            anchors.left: nameText.right
            anchors.leftMargin: DesignTokens.sizeSpacingXSmall
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: root._fonts.normal.anchors.verticalCenterOffset
            elide: Text.ElideRight
            maximumLineCount: 1
            visible: text !== ""
            textFormat: Text.PlainText
            renderType: root._fonts.normal.renderType
            renderTypeQuality: root._fonts.normal.renderTypeQuality
            color: DesignTokens.colorFontSecondary
            font: root._fonts.normal.font
            text: root.city
        }
    }

    // Made only for a person with icons to show: most people show none.
    Loader {
        id: indicatorRow
        objectName: "listItemRoomUserIndicators"
        anchors.right: parent.right
        anchors.rightMargin: implicitWidth > 0 ? root._padding : 0
        anchors.verticalCenter: parent.verticalCenter
        active: root.shownStateIcons.length > 0 || root.displayRaisedHandIndicator
        sourceComponent: Row {
            spacing: DesignTokens.sizeSpacingXxSmall

            Repeater {
                model: root.shownStateIcons
                delegate: Icon {
                    required property string modelData
                    objectName: "listItemRoomUserIcon_" + modelData
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                    source: RowState.iconSource(modelData, root.userState, UserState, Icons)
                    size: DesignTokens.sizeIconSmall
                    color: RowState.iconDanger(modelData) ? DesignTokens.colorFeedbackDangerBase
                                                          : DesignTokens.colorIconSecondary
                }
            }

            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: root.displayRaisedHandIndicator
                visible: active
                sourceComponent: EmojiIcon {
                    objectName: "listItemRoomUserIcon_raisedHand"
                    emojiIcon: EmojiIcons.raiseHand
                    size: DesignTokens.sizeIconSmall
                }
            }
        }
    }
}
