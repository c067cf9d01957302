import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The moderators' waiting room: the admit list, from which the list of waiting groups to join and
// the welcome note editor open on top; their back buttons return to the list.
PanelSidebarBase {
    id: root

    objectName: "panelSidebarWaitingRoomControl"
    readonly property Item stackView: contentLoader.item ? contentLoader.item.stack : null

    signal goBack()

    title: I18n.dTr("waitingroom", "tr_waiting_room_control")

    content: Item {
        readonly property alias stack: stack

        StackView {
            id: stack

            objectName: "waitingRoomControlStack"
            anchors.fill: parent
            anchors.topMargin: atRoot ? DesignTokens.sizeSpacingXSmall : 0
            rootView: admitView

            ListSubViewWaitingUserAdmit {
                id: admitView

                showHeader: false
                onGoToWaitingUserJoin: stack.push(joinView)
                onGoToWaitingRoomCustomMessage: stack.push(customizeView)
                onGoBack: root.goBack()
            }

            ListSubViewWaitingUserJoin {
                id: joinView

                visible: false
                onGoBack: stack.pop()
            }

            ListSubViewWaitingRoomCustomize {
                id: customizeView

                visible: false
                onGoBack: stack.pop()
            }
        }
    }
}
