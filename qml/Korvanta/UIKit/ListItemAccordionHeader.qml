import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// An alternative accordion title: a two-line item whose drop-down arrow turns while its accordion
// is expanded.
ListItemTwoLine {
    id: item

    property color colorIcon: DesignTokens.colorIconSecondary
    property Item listItemAccordion: parent ? parent.parent : null
    readonly property bool accordionExpanded: listItemAccordion !== null && listItemAccordion.expanded === true

    interactive: true
    acceptedButtons: Qt.LeftButton

    Icon {
        id: arrow
        objectName: "arrow"
        parent: item.secondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        source: Icons.iconArrowDropDown
        color: item.colorIcon

        Behavior on rotation {
            RotationAnimator {
                direction: RotationAnimator.Shortest
            }
        }
    }

    StateGroup {
        states: [
            State {
                name: "disabled"
                when: !item.enabled
                PropertyChanges { target: arrow; color: DesignTokens.colorIconHint }
                PropertyChanges { target: item.primaryText; color: DesignTokens.colorFontHint }
                PropertyChanges { target: item.secondaryText; color: DesignTokens.colorFontHint }
            },
            State {
                name: "expanded"
                when: item.accordionExpanded
                PropertyChanges { target: arrow; color: DesignTokens.colorIconPrimary; rotation: 180 }
            }
        ]
    }
}
