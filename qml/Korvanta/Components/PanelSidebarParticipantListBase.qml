import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A sidebar panel listing the groups of a subroom model and their people, with fade-outs at the
// ends while the list is scrolled away from them.
PanelSidebarBase {
    id: root

    property QtObject model: null
    property real topMargin: DesignTokens.sizeSpacingXSmall
    property real bottomMargin: DesignTokens.sizeSpacingXSmall
    property color fadeoutColor: background.color
    readonly property Item list: contentLoader.item ? contentLoader.item.list : null

    content: Item {
        readonly property alias list: list

        ListItemColumnParticipantList {
            id: list

            objectName: "participantListColumn"
            anchors.fill: parent
            topMargin: root.topMargin
            bottomMargin: root.bottomMargin
            model: root.model
        }

        PanelFadeout {
            objectName: "participantListFadeoutTop"
            anchors.top: list.top
            width: parent.width
            fadeoutColor: root.fadeoutColor
            show: !list.atYBeginning
        }

        PanelFadeout {
            objectName: "participantListFadeoutBottom"
            anchors.bottom: list.bottom
            width: parent.width
            fadeoutColor: root.fadeoutColor
            invert: true
            show: !list.atYEnd
        }
    }
}
