import QtQuick
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A person of the room's list: a talking dot in front, dimmed outside the own group, and, while
// hovered, the moderators' shortcuts for the hand, the microphone, the camera and the VIP mark.
ListItemRoomUserBase {
    id: root

    property QtObject clientService: App.clientService
    readonly property bool canLowerHand: !!_helpers && !!user
                                         && _helpers.localUserCanLowerRaisedHandOfUser(user, true) === true
    readonly property bool canSendVideo: !!user && !!user.capabilities && user.capabilities.canSendVideo === true

    // A double click moves the own user into this person's group.
    function joinUsersGroup() {
        if (!user || user.subroomId === "" || !clientService)
            return
        if (clientService.subroomId !== user.subroomId)
            clientService.subroomId = user.subroomId
    }

    objectName: "listItemRoomUser"
    indentation: DesignTokens.sizeSpacingMedium
    opacity: isInSameSubroom || showMenu ? 1 : 0.7
    hoverEnabled: true

    onClicked: function (mouse) {
        if (mouse)
            handleMouseEvent(mouse)
        else
            toggleUserContextDialog()
    }
    Connections {
        target: root.mouseArea
        function onDoubleClicked(mouse) {
            if (mouse.button === Qt.LeftButton)
                root.joinUsersGroup()
        }
    }

    // The talking dot's colours. A change of the talking state fades over from the other state's
    // colours; the fade is made at the first change, which most rows of a long list never see.
    readonly property color _dotFill: isTalking ? DesignTokens.colorFeedbackInfoBase : "transparent"
    readonly property color _dotRing: isTalking ? DesignTokens.colorFeedbackInfoBase : DesignTokens.colorIconHint
    property Animation _dotFade: null

    onIsTalkingChanged: {
        if (!_dotFade)
            _dotFade = dotFadeComponent.createObject(root)
        _dotFade.fadeTo(isTalking)
    }

    // The talking dot.
    Rectangle {
        id: talkingDot
        objectName: "listItemRoomUserTalkingDot"
        parent: root.primary
        anchors.centerIn: parent
        width: 10
        height: 10
        radius: 5
        border.width: 1
        border.color: root._dotRing
        color: root._dotFill
    }

    // Runs over the dot's bound colours, which hold the colours it ends at.
    Component {
        id: dotFadeComponent

        ParallelAnimation {
            function fadeTo(talking) {
                stop()
                const talkingColor = DesignTokens.colorFeedbackInfoBase
                fillFade.from = talking ? "transparent" : talkingColor
                fillFade.to = talking ? talkingColor : "transparent"
                ringFade.from = talking ? DesignTokens.colorIconHint : talkingColor
                ringFade.to = talking ? talkingColor : DesignTokens.colorIconHint
                start()
            }

            ColorAnimation {
                id: fillFade
                target: talkingDot
                property: "color"
                duration: DesignTokens.timeDurationXFast
            }
            ColorAnimation {
                id: ringFade
                target: talkingDot
                property: "border.color"
                duration: DesignTokens.timeDurationXFast
            }
        }
    }

    Loader {
        objectName: "listItemRoomUserShortcutsLoader"
        parent: root.shortcutControls
        active: root.showMenu
        sourceComponent: Row {
            spacing: DesignTokens.sizeSpacingXxSmall

            ButtonUserListPermission {
                objectName: "buttonUserHand"
                visible: root.canLowerHand
                remoteChecked: root.userRaisedHand
                colorBackgroundChecked.up: DesignTokens.colorBackgroundButtonWarningBase
                colorContentChecked: DesignTokens.colorFontButtonWarning
                icon.source: Icons.iconFrontHand
                text: root.userRaisedHand ? I18n.dTr("control", "tr_lower_hand") : I18n.dTr("control", "tr_raise_hand")
                onClicked: root._helpers.toggleUserHandState(root.user)
            }

            ButtonUserListPermission {
                objectName: "buttonUserMicrophone"
                visible: root.localUserCanPromote
                remoteChecked: !root.audioAllowed
                icon.source: Icons.iconMicOff
                text: !root.audioAllowed ? I18n.dTr("control", "tr_allow_microphone")
                                         : I18n.dTr("control", "tr_disallow_microphone")
                Accessible.name: I18n.dTr("control", "tr_disallow_microphone")
                onClicked: root.user.audioAllowed = !root.user.audioAllowed
            }

            ButtonUserListPermission {
                objectName: "buttonUserCamera"
                visible: root.localUserCanPromote && root.canSendVideo
                remoteChecked: !root.videoAllowed
                icon.source: Icons.iconVideocamOff
                text: !root.videoAllowed ? I18n.dTr("control", "tr_allow_camera")
                                         : I18n.dTr("control", "tr_disallow_camera")
                Accessible.name: I18n.dTr("control", "tr_disallow_camera")
                onClicked: root.user.videoAllowed = !root.user.videoAllowed
            }

            ButtonUserListPermission {
                objectName: "buttonUserVip"
                visible: root.localUserCanPromote
                accentCheckedStyle: true
                remoteChecked: root.isVip
                icon.source: Icons.iconGrade
                text: root.isVip ? I18n.dTr("control", "tr_remove_mark_as_vip") : I18n.dTr("control", "tr_mark_as_vip")
                Accessible.name: I18n.dTr("control", "tr_mark_as_vip")
                onClicked: root.user.vip = !root.user.vip
            }
        }
    }
}
