import QtQuick
import Quintel as Q
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "ParticipantRowState.js" as RowState

// One person in a sidebar list: the name, the city, the person's state and permissions as small
// icons, and, while hovered, the row's controls and the way into the user menu.
ListItemSingleLine {
    id: root

    property QtObject user: null

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property QtObject _helpers: _main ? _main.helpers || null : null
    readonly property QtObject _selfUser: App.userModel ? App.userModel.self : null

    readonly property bool audioAllowed: !!user && user.audioAllowed === true
    readonly property bool videoAllowed: !!user && user.videoAllowed === true
    readonly property bool canScreenshare: !!user && user.canScreenshare === true
    readonly property bool chatAllowed: !!user && user.chatAllowed === true
    readonly property bool isInterpreter: !!user && user.interpreter === true
    readonly property string city: isInterpreter ? I18n.dTr("userlist", "tr_interpreter") : (user ? user.city : "")
    readonly property string initials: user ? user.initials : ""
    readonly property int userState: user ? user.state : UserState.Unknown
    readonly property bool isConnected: userState === UserState.Connected
    readonly property bool isSelfUser: !!user && user.self === true
    readonly property string subroomId: user ? user.subroomId : ""
    readonly property bool isInSameSubroom: !!_selfUser && _selfUser.subroomId === subroomId
    readonly property bool isTalking: !!user && user.talking === true
    readonly property bool isVip: !!user && user.vip === true
    readonly property bool localUserCanPromote: !!_selfUser && _selfUser.canPromote === true
    readonly property bool locallyMuted: !!user && user.locallyMuted === true
    readonly property string name: user ? user.name : ""
    readonly property int userBandwidthMode: user ? user.bandwidthMode : UserBandwidthMode.Unknown
    readonly property string userId: user ? user.id : ""
    readonly property bool userRaisedHand: !!user && user.handState === UserHandState.Raised
    readonly property bool displayRaisedHandIndicator: userRaisedHand && !!_helpers
                                                       && _helpers.localUserIsAllowedToDisplayRaisedHands() === true

    property bool alwaysShowSecondaryControls: false
    property bool boldNameLabel: showMenu || isTalking
    property real defaultControlHeight: DesignTokens.sizeHeightButtonMedium
    property bool showMenu: (pointerHovered && Q.Platform.primaryInputDeviceMouse)
                            || (localContextDialogIsOpen && !Q.Platform.deviceMobile) || alwaysShowSecondaryControls
    // Keeps the state icons in view also while the controls are shown.
    property bool alwaysShowIndicators: false

    property alias contextDialogCategory: helper.category
    readonly property alias contextDialogHelper: helper
    readonly property alias extraIndicators: extraIndicatorRow
    readonly property alias indicators: indicatorRow
    readonly property alias localContextDialogIsOpen: helper.isOpen
    readonly property alias rowControlsItem: controlsRow
    readonly property alias secondaryControls: secondaryRow
    readonly property alias shortcutControls: shortcutRow
    readonly property bool canShowUserMenu: !!_helpers && !!user && _helpers.canShowUserContextDialog(user) === true

    // Whether each state icon shows (shared with the light row that stands in for this row).
    readonly property var _stateEnums: ({ UserState: UserState, UserBandwidthMode: UserBandwidthMode,
                                          UserSource: UserSource })
    readonly property bool _speakerOffShown: RowState.speakerOffShown(user, App.interpreterManager
                                                                            ? App.interpreterManager.activeInterpreter
                                                                            : null)
    readonly property bool _microphoneOffShown: RowState.microphoneOffShown(user)
    readonly property bool _cameraOffShown: RowState.cameraOffShown(user)
    readonly property bool _mediaShareShown: RowState.mediaShareShown(user)
    readonly property bool _minimumBandwidthShown: RowState.minimumBandwidthShown(user, _stateEnums)
    readonly property bool _stateShown: RowState.stateShown(user, _stateEnums)
    readonly property bool _dialInShown: RowState.dialInShown(user, _stateEnums)

    // The names of the shown state icons, in their order.
    readonly property var shownStateIcons: RowState.shownStateIcons({
        speakerOff: _speakerOffShown,
        microphoneOff: _microphoneOffShown,
        cameraOff: _cameraOffShown,
        mediaShare: _mediaShareShown,
        minimumBandwidth: _minimumBandwidthShown,
        vip: isVip,
        state: _stateShown,
        dialIn: _dialInShown
    })

    function stateIcon(state) {
        return RowState.stateIcon(state, UserState, Icons)
    }

    function handleMouseEvent(mouse) {
        helper.openFromMouseEvent(mouse)
    }

    function toggleUserContextDialog() {
        helper.toggle()
    }

    objectName: "listItemRoomUserBase"
    interactive: canShowUserMenu
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    text: name
    description: city
    boldLabel: boldNameLabel
    preferredHeight: DesignTokens.sizeHeightListItemXxSmall
    Accessible.name: name

    // One state icon, made only while it shows: most people show none or one of them.
    component RowStateIcon: Loader {
        id: slot
        property string name: ""
        property string source: ""
        property bool danger: false
        property bool shown: false
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        active: shown
        visible: shown
        sourceComponent: Component {
            Icon {
                objectName: "listItemRoomUserIcon_" + slot.name
                source: slot.source
                size: DesignTokens.sizeIconSmall
                color: slot.danger ? DesignTokens.colorFeedbackDangerBase : DesignTokens.colorIconSecondary
            }
        }
    }

    Row {
        id: rightSide
        parent: root.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        spacing: DesignTokens.sizeSpacingXxSmall

        Row {
            id: indicatorRow
            objectName: "listItemRoomUserIndicators"
            anchors.verticalCenter: parent.verticalCenter
            spacing: DesignTokens.sizeSpacingXxSmall
            visible: !root.showMenu || root.alwaysShowIndicators

            Row {
                id: extraIndicatorRow
                objectName: "listItemRoomUserExtraIndicators"
                anchors.verticalCenter: parent.verticalCenter
                spacing: DesignTokens.sizeSpacingXxSmall
            }

            // One slot per state, so that a change makes or drops that icon only.
            RowStateIcon {
                name: "speakerOff"
                shown: root._speakerOffShown
                source: RowState.iconSource(name, root.userState, UserState, Icons)
                danger: RowState.iconDanger(name)
            }
            RowStateIcon {
                name: "microphoneOff"
                shown: root._microphoneOffShown
                source: RowState.iconSource(name, root.userState, UserState, Icons)
                danger: RowState.iconDanger(name)
            }
            RowStateIcon {
                name: "cameraOff"
                shown: root._cameraOffShown
                source: RowState.iconSource(name, root.userState, UserState, Icons)
                danger: RowState.iconDanger(name)
            }
            RowStateIcon {
                name: "mediaShare"
                shown: root._mediaShareShown
                source: RowState.iconSource(name, root.userState, UserState, Icons)
                danger: RowState.iconDanger(name)
            }
            RowStateIcon {
                name: "minimumBandwidth"
                shown: root._minimumBandwidthShown
                source: RowState.iconSource(name, root.userState, UserState, Icons)
                danger: RowState.iconDanger(name)
            }
            RowStateIcon {
                name: "vip"
                shown: root.isVip
                source: RowState.iconSource(name, root.userState, UserState, Icons)
                danger: RowState.iconDanger(name)
            }
            RowStateIcon {
                name: "state"
                shown: root._stateShown
                source: RowState.iconSource(name, root.userState, UserState, Icons)
                danger: RowState.iconDanger(name)
            }
            RowStateIcon {
                name: "dialIn"
                shown: root._dialInShown
                source: RowState.iconSource(name, root.userState, UserState, Icons)
                danger: RowState.iconDanger(name)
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

        Row {
            id: controlsRow
            objectName: "listItemRoomUserControls"
            anchors.verticalCenter: parent.verticalCenter
            spacing: DesignTokens.sizeSpacingXxSmall
            visible: root.showMenu

            Row {
                id: shortcutRow
                objectName: "listItemRoomUserShortcuts"
                anchors.verticalCenter: parent.verticalCenter
                spacing: DesignTokens.sizeSpacingXxSmall
            }

            // Made only while the controls show, rather than once per row of a long list.
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                active: root.showMenu && root.canShowUserMenu
                visible: active
                sourceComponent: ButtonRoundMore {
                    objectName: "buttonUserContextDialog"
                    text: I18n.dTr("userlist", "tr_user_context_dialog")
                    onClicked: root.toggleUserContextDialog()
                }
            }

            Row {
                id: secondaryRow
                objectName: "listItemRoomUserSecondaryControls"
                anchors.verticalCenter: parent.verticalCenter
                spacing: DesignTokens.sizeSpacingXxSmall
            }
        }
    }

    // For developers: the person's audio buffer depth over the row's right end.
    IndicatorJitterBufferDepth {
        id: jitterIndicator
        parent: root
        z: 1
        anchors.right: parent ? parent.right : undefined
        anchors.rightMargin: DesignTokens.sizeSpacingXSmall
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        user: root.user
    }

    // Opens and closes the user menu for this row; the menu is one dialog of the main window.
    QtObject {
        id: helper

        property string category: "userlist"
        readonly property QtObject dialog: root._main && root._main.dialogUserContext ? root._main.dialogUserContext : null
        readonly property bool isOpen: !!dialog && dialog.active === true && !!root.user && dialog.user === root.user
                                       && dialog.category === category

        function openFromMouseEvent(mouse) {
            if (!dialog || !root.canShowUserMenu)
                return
            if (Q.Platform.primaryInputDeviceMouse) {
                if (mouse && mouse.button === Qt.RightButton)
                    dialog.openAtPoint(root.user, root, Qt.point(mouse.x, mouse.y), category)
                return
            }
            toggle()
        }

        function toggle() {
            if (!dialog)
                return
            if (isOpen) {
                dialog.close()
                return
            }
            if (root.canShowUserMenu)
                dialog.openAtItem(root.user, root.background, category)
        }
    }

    // The row's person changes while its menu is open: the menu moves along.
    onUserChanged: {
        if (helper.dialog && helper.dialog.active === true && helper.dialog.category === helper.category
                && typeof helper.dialog.updateTargetItem === "function")
            helper.dialog.updateTargetItem(root)
    }

    Connections {
        target: helper.dialog
        ignoreUnknownSignals: true
        function onActiveChanged() {
            if (helper.dialog.active !== true && helper.dialog.user === root.user && root.user)
                root.forceActiveFocus()
        }
    }

    Component.onDestruction: {
        if (helper.isOpen)
            helper.dialog.close()
    }
}
