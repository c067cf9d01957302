import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The stage's sidebar menu: participants, chat, transcription, toolbox, settings, room list and
// the "more" button in one keyboard row, then leave room. When the width runs short, buttons move
// into the "more" dialog from the row's right end, participants last and leave room only when
// nothing else is left.
Item {
    id: root

    readonly property int itemSize: DesignTokens.sizeHeightButtonXxLarge
    readonly property alias menuRow: menuRow
    readonly property alias dialog: dialog
    // The width the menu may take; the parent's by default.
    property real availableWidth: parent ? parent.width : 0
    readonly property var layout: StageArithmetic.secondaryMenuLayout(
                                      [participants.actionAvailable, chat.actionAvailable, transcription.actionAvailable,
                                       toolbox.actionAvailable, settings.actionAvailable, roomList.actionAvailable, true],
                                      itemSize, menuRow.spacing, availableWidth)

    objectName: "menuStageSecondary"
    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Row {
    id: row
    spacing: DesignTokens.sizeSpacingXSmall

    ControlRow {
        id: menuRow
        objectName: "menuStageSecondaryRow"
        Accessible.name: I18n.dTr("control", "tr_sidebar_menu")
        spacing: DesignTokens.sizeSpacingXSmall

        ButtonMenuParticipants {
            id: participants
            size: root.itemSize
            show: root.layout.shown[0]
            focus: true
        }
        ButtonMenuRoomChat {
            id: chat
            size: root.itemSize
            show: root.layout.shown[1]
        }
        ButtonMenuTranscription {
            id: transcription
            size: root.itemSize
            show: root.layout.shown[2]
        }
        ButtonMenuToolbox {
            id: toolbox
            size: root.itemSize
            show: root.layout.shown[3]
        }
        ButtonMenuSettings {
            id: settings
            size: root.itemSize
            show: root.layout.shown[4]
        }
        ButtonMenuStructuredRoomList {
            id: roomList
            size: root.itemSize
            show: root.layout.shown[5]
        }
        ButtonMenuSecondaryMenuDialog {
            id: moreButton
            size: root.itemSize
            show: root.layout.dialogButtonShown
            dialog: dialog
            notificationCount: (root.layout.inDialog[0] ? participants.notificationCount : 0)
                               + (root.layout.inDialog[1] ? chat.notificationCount : 0)
                               + (root.layout.inDialog[4] ? settings.notificationCount : 0)
        }
    }

    ButtonMenuLeaveRoom {
        id: leaveRoom
        size: root.itemSize
        show: root.layout.leaveRoomShown
    }
    }

    DialogMenuStageSecondary {
        id: dialog
        attachedTarget: moreButton
        includeParticipants: root.layout.inDialog[0]
        includeChat: root.layout.inDialog[1]
        includeTranscription: root.layout.inDialog[2]
        includeToolbox: root.layout.inDialog[3]
        includeSettings: root.layout.inDialog[4]
        includeStructuredRoomList: root.layout.inDialog[5]
        includeLeaveRoom: root.layout.leaveRoomInDialog
    }
}
