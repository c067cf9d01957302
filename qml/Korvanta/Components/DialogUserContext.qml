import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// What the own user may do with one participant: listen to them as interpreter, write them a
// short message, lower their hand, grant or withdraw their rights, mute them locally, pop their
// video out, remove them. The window holds one instance; every list and tile opens it.
SingleInstanceContextDialogLoader {
    id: root

    // A developer entry naming the quality forced on one of the person's streams; a click cycles it.
    component DevelopmentQualityEntry: ListItemSelectMenuSingleLine {
        property string name
        property var media: null
        readonly property bool hasStream: !!media && media.streamState !== StreamState.NoStream

        width: parent ? parent.width : 0
        enabled: hasStream
        text: name + " Quality: " + (hasStream ? media.streamQualitySelector.debugName : "No stream")
        onClicked: media.streamQualitySelector.debugNextForcedQuality()
    }

    readonly property QtObject user: internal.user
    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject helpers: mainWindow && mainWindow.helpers ? mainWindow.helpers : null
    readonly property QtObject selfUser: mainWindow ? mainWindow.selfUser || null : null
    readonly property QtObject interpreterManager: App.interpreterManager ? App.interpreterManager : null
    readonly property bool developerOptions: !!mainWindow && !!mainWindow.settingsDev
                                             && !!mainWindow.settingsDev.developerMenuOptions
                                             && mainWindow.settingsDev.developerMenuOptions.value === true
    readonly property bool devMode: App.devMode === true

    // Which entries and blocks the menu shows for its person.
    readonly property bool isOtherUser: !!user && !user.self && user !== selfUser
    readonly property bool selfCanPromote: !!selfUser && selfUser.canPromote === true
    readonly property bool selfMayChat: !!selfUser && selfUser.chatAllowed === true
    readonly property bool userCanSendVideo: !!user && !!user.capabilities && user.capabilities.canSendVideo === true
    readonly property bool userCanReceiveText: !!user && !!user.capabilities
                                               && user.capabilities.canReceiveTextMessages === true
    readonly property bool showInterpreterEntry: isOtherUser && user.interpreter === true && user.inSameSubroom === true
    readonly property bool showMessageEntry: selfMayChat && (isOtherUser || devMode) && userCanReceiveText
    readonly property bool showHandEntry: !!helpers && !!user && helpers.localUserCanLowerRaisedHandOfUser(user, true) === true
    readonly property bool showModeratorBlock: selfCanPromote && !!user
    readonly property bool showMuteEntry: isOtherUser && user.inSameSubroom === true
    readonly property bool showPopOutEntry: !!helpers && !!user && helpers.userCanBePoppedOut(user) === true
    readonly property bool showLocalBlock: !!user && user.inSameSubroom === true && (showMuteEntry || showPopOutEntry)
    readonly property bool showRemoveEntry: selfCanPromote && isOtherUser
    readonly property bool showDevelopmentBlock: devMode && developerOptions && !!user

    // A block's divider shows while an earlier block (the hand entry aside) is shown.
    readonly property bool dividerAboveMessage: showMessageEntry && showInterpreterEntry
    readonly property bool dividerAboveModerator: showModeratorBlock && (showInterpreterEntry || showMessageEntry)
    readonly property bool dividerAboveLocal: showLocalBlock && (showInterpreterEntry || showMessageEntry
                                                                 || showModeratorBlock)
    readonly property bool dividerAboveRemove: showRemoveEntry && (showInterpreterEntry || showMessageEntry
                                                                   || showModeratorBlock || showLocalBlock)
    readonly property bool dividerAboveDevelopment: showDevelopmentBlock
                                                    && (showInterpreterEntry || showMessageEntry || showModeratorBlock
                                                        || showLocalBlock || showRemoveEntry)

    function openAtItem(user, targetItem, category) {
        if (!user || !targetItem)
            return
        active = false
        internal.user = user
        baseOpenAtItem(targetItem, category === undefined ? "default" : category)
    }

    function openAtPoint(user, targetItem, point, category, useLeftPlacement, dialogMargins) {
        if (!user || !targetItem)
            return
        active = false
        internal.user = user
        baseOpenInstanceAtPoint(targetItem, point === undefined ? null : point,
                                category === undefined ? "default" : category, useLeftPlacement === true,
                                dialogMargins === undefined ? null : dialogMargins)
    }

    function toggleActiveInterpreter() {
        if (!interpreterManager || !user)
            return
        interpreterManager.activeInterpreter = interpreterManager.activeInterpreter === user.id ? "" : user.id
    }

    function requestRemoval() {
        if (!user)
            return
        // Later, so the click that released the entry does not land in the alert.
        removeTimer.pendingUser = user
        removeTimer.restart()
    }

    // Developers paste the media state of the person into their reports.
    function copyDebugInfo() {
        if (!user)
            return
        const name = user.name
        QuintelUtils.copyToClipboard(DebugHelpers.formatVideoDebugText(mainWindow, user)
                                     + DebugHelpers.formatAudioDebugText(user, false))
        if (App.notificationManager)
            App.notificationManager.notify(notificationContext, NotificationInfo.Priority_Default, "Copy debug info",
                                           "Debug info for user '" + name
                                           + "' has been copied into your clipboard as a string")
    }

    objectName: "dialogUserContext"
    allowedToStayOpen: !!helpers && helpers.canShowUserContextDialog(user) === true

    NotificationContext {
        id: notificationContext

        name: "userContext"
    }

    QtObject {
        id: internal

        property QtObject user: null
    }

    Timer {
        id: removeTimer

        property QtObject pendingUser: null

        interval: 0
        onTriggered: {
            const user = pendingUser
            pendingUser = null
            root.close()
            if (user && root.mainWindow)
                root.mainWindow.openRemoveUserDialog(user)
        }
    }

    sourceComponent: SelectMenuSingleInstanceContextDialog {
        id: menu

        objectName: "dialogUserContextMenu"
        closeOnSelect: false
        title: I18n.dTr("dialog", "tr_title_context_menu_user").arg(root.user ? root.user.name : "")

        StackView {
            id: stack

            objectName: "dialogUserContextStack"
            width: parent ? parent.width : 0
            height: currentView ? currentView.implicitHeight : 0
            // Only moves between views animate the height: the first sizing of the entries happens
            // after the popup showed, and the popup places itself by its height.
            property bool animateHeight: false

            function goTo(view) {
                animateHeight = menu.isOpen
                push(view)
            }

            function back(toRoot) {
                animateHeight = menu.isOpen
                if (toRoot)
                    popToRoot()
                else
                    pop()
            }

            rootView: entries
            clip: true

            Behavior on height {
                enabled: stack.animateHeight
                NumberAnimation {
                    duration: DesignTokens.timeDurationXFast
                }
            }

            Column {
                id: entries

                objectName: "dialogUserContextEntries"
                width: stack.width

                ListItemSelectMenuCheckBox {
                    objectName: "userContextInterpreter"
                    width: parent.width
                    visible: root.showInterpreterEntry
                    text: I18n.dTr("control", "tr_set_as_active_interpreter")
                    checked: !!root.interpreterManager && !!root.user
                             && root.interpreterManager.activeInterpreter === root.user.id
                    onClicked: root.toggleActiveInterpreter()
                }

                ListDivider {
                    objectName: "userContextDividerMessage"
                    width: parent.width
                    visible: root.dividerAboveMessage
                }

                ListItemSelectMenuSingleLine {
                    objectName: "userContextSendMessage"
                    width: parent.width
                    visible: root.showMessageEntry
                    text: I18n.dTr("control", "tr_send_message_to_user")
                    onClicked: {
                        stack.goTo(composer)
                    }
                }

                ListItemSelectMenuSingleLine {
                    objectName: "userContextHand"
                    width: parent.width
                    visible: root.showHandEntry
                    text: root.user && root.user.handState === UserHandState.Raised
                          ? I18n.dTr("control", "tr_lower_hand") : I18n.dTr("control", "tr_raise_hand")
                    onClicked: {
                        if (root.helpers)
                            root.helpers.toggleUserHandState(root.user)
                    }
                }

                ListDivider {
                    objectName: "userContextDividerModerator"
                    width: parent.width
                    visible: root.dividerAboveModerator
                }

                ListItemSelectMenuCheckBox {
                    objectName: "userContextAllowMicrophone"
                    width: parent.width
                    visible: root.showModeratorBlock
                    text: I18n.dTr("control", "tr_allow_microphone")
                    checked: !!root.user && root.user.audioAllowed === true
                    onClicked: root.user.audioAllowed = !root.user.audioAllowed
                }

                ListItemSelectMenuCheckBox {
                    objectName: "userContextAllowCamera"
                    width: parent.width
                    visible: root.showModeratorBlock && root.userCanSendVideo
                    text: I18n.dTr("control", "tr_allow_camera")
                    checked: !!root.user && root.user.videoAllowed === true
                    onClicked: root.user.videoAllowed = !root.user.videoAllowed
                }

                ListItemSelectMenuCheckBox {
                    objectName: "userContextAllowScreenSharing"
                    width: parent.width
                    visible: root.showModeratorBlock && root.userCanSendVideo
                    text: I18n.dTr("control", "tr_allow_screensharing")
                    checked: !!root.user && root.user.canScreenshare === true
                    onClicked: root.user.canScreenshare = !root.user.canScreenshare
                }

                ListItemSelectMenuCheckBox {
                    objectName: "userContextAllowChat"
                    width: parent.width
                    visible: root.showModeratorBlock && root.userCanReceiveText
                    text: I18n.dTr("control", "tr_allow_chat")
                    checked: !!root.user && root.user.chatAllowed === true
                    onClicked: root.user.chatAllowed = !root.user.chatAllowed
                }

                ListItemSelectMenuCheckBox {
                    objectName: "userContextVip"
                    width: parent.width
                    visible: root.showModeratorBlock
                    text: I18n.dTr("control", "tr_mark_as_vip")
                    checked: !!root.user && root.user.vip === true
                    onClicked: root.user.vip = !root.user.vip
                }

                ListDivider {
                    objectName: "userContextDividerLocal"
                    width: parent.width
                    visible: root.dividerAboveLocal
                }

                // Muting an interpreter locally would silence the translation for the own user.
                ListItemSelectMenuCheckBox {
                    objectName: "userContextLocallyMute"
                    width: parent.width
                    visible: root.showLocalBlock && root.showMuteEntry
                    enabled: !!root.user && root.user.interpreter !== true
                    text: I18n.dTr("control", "tr_locally_mute")
                    checked: enabled && root.user.locallyMuted === true
                    onClicked: root.user.locallyMuted = !root.user.locallyMuted
                }

                ListItemSelectMenuSingleLine {
                    objectName: "userContextPopOut"
                    width: parent.width
                    visible: root.showLocalBlock && root.showPopOutEntry
                    text: root.user && root.user.faceVideoPoppedOut
                          ? I18n.dTr("popout", "tr_pop_in") : I18n.dTr("popout", "tr_pop_out")
                    onClicked: root.user.faceVideoPoppedOut = !root.user.faceVideoPoppedOut
                }

                ListDivider {
                    objectName: "userContextDividerRemove"
                    width: parent.width
                    visible: root.dividerAboveRemove
                }

                ListItemSelectMenuSingleLine {
                    objectName: "userContextRemove"
                    width: parent.width
                    visible: root.showRemoveEntry
                    text: I18n.dTr("control", "tr_remove_from_room")
                    onClicked: root.requestRemoval()
                }

                ListDivider {
                    objectName: "userContextDividerDevelopment"
                    width: parent.width
                    visible: root.dividerAboveDevelopment
                }

                // Developer entries: not translated.
                ListItemSelectMenuSingleLine {
                    objectName: "userContextCopyDebugInfo"
                    width: parent.width
                    visible: root.showDevelopmentBlock
                    text: "Copy debug info"
                    onClicked: root.copyDebugInfo()
                }

                ListItemSelectMenuSingleLine {
                    objectName: "userContextToggleDebugOverlay"
                    width: parent.width
                    visible: root.showDevelopmentBlock
                    text: "Toggle debug overlay"
                    onClicked: root.user.debugOverlay = !root.user.debugOverlay
                }

                // Cycle the quality forced on the person's face and screen streams.
                DevelopmentQualityEntry {
                    objectName: "userContextVideoFaceQuality"
                    name: "VideoFace"
                    visible: root.showDevelopmentBlock
                    media: root.user ? root.user.videoFace : null
                }

                DevelopmentQualityEntry {
                    objectName: "userContextVideoScreenQuality"
                    name: "VideoScreen"
                    visible: root.showDevelopmentBlock
                    media: root.user ? root.user.videoScreen : null
                }
            }

            DirectMessageComposeView {
                id: composer

                objectName: "userContextComposer"
                width: stack.width
                visible: false
                messageType: DirectMessageContentLayout.MessageType.SendMsgToUser
                user: root.user
                backButton.onClicked: stack.back(false)
                onMessageSent: stack.goTo(sendStatus)
            }

            DirectMessageSendStatusView {
                id: sendStatus

                objectName: "userContextSendStatus"
                width: stack.width
                visible: false
                messageType: DirectMessageContentLayout.MessageType.SendMsgToUser
                backButton.onClicked: stack.back(true)
                footerButton.onClicked: root.close()
            }
        }
    }
}
