import QtQuick
import Quintel
import Quintel.Accessibility
import Quintel.Utils

// An expandable list entry with a two-line title whose items appear below it when open.
BaseExpandable {
    id: accordion

    property alias description: title.description
    readonly property var flickableParent: TraversalTools.getParentWithProperty(accordion, "positionViewAtItem")
    readonly property alias icon: leadingIcon
    property color iconColor
    property color iconColorDisabled: iconColor
    property color iconColorExpanded: iconColor
    readonly property alias iconIndicator: indicatorIcon
    property color iconIndicatorColor
    property color iconIndicatorColorDisabled: iconIndicatorColorExpanded
    property color iconIndicatorColorExpanded: iconIndicatorColor
    property real iconIndicatorRotationExpanded: 180
    readonly property alias primaryText: title.primaryText
    property color primaryTextColor
    property color primaryTextColorDisabled: primaryTextColor
    property color primaryTextColorExpanded: primaryTextColor
    readonly property alias secondaryText: title.secondaryText
    property color secondaryTextColor
    property color secondaryTextColorDisabled: secondaryTextColor
    property color secondaryTextColorExpanded: secondaryTextColor
    property alias text: title.text
    readonly property alias titleListItem: title

    keyboardNavigationTarget: contentItem
    keyboardWrapAroundDesired: true

    onKeyBackPressed: function (event) {
        close()
        event.accepted = true
    }
    onHeightChanged: {
        if (title.activeFocus && flickableParent)
            flickableParent.positionViewAtItem(accordion)
    }

    titleChildren: ListItemTwoLine {
        id: title

        width: parent ? parent.width : 0
        Accessible.name: QuintelAccessibility.i18n.accordion_menu_name(text)
        Accessible.role: Accessible.Button
        acceptedButtons: Qt.LeftButton
        contentLeftMargin: 0
        interactive: true
        primaryText.color: accordion.primaryTextColor
        secondaryText.color: accordion.secondaryTextColor

        onClicked: accordion.toggle()
        onKeyLeftPressed: function (event) {
            if (event.isAutoRepeat || !accordion.expanded)
                return
            event.accepted = true
            accordion.close()
        }
        onKeyRightPressed: function (event) {
            if (event.isAutoRepeat || accordion.expanded)
                return
            event.accepted = true
            accordion.open()
        }

        Icon {
            id: leadingIcon
            parent: title.primary
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            visible: source !== ""
            color: accordion.iconColor
        }

        Icon {
            id: indicatorIcon
            parent: title.secondary
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            color: accordion.iconIndicatorColor
        }

        states: [
            State {
                name: "disabled"
                when: !accordion.enabled
                PropertyChanges { target: leadingIcon; color: accordion.iconColorDisabled }
                PropertyChanges { target: indicatorIcon; color: accordion.iconIndicatorColorDisabled; rotation: 0 }
                PropertyChanges { target: title.primaryText; color: accordion.primaryTextColorDisabled }
                PropertyChanges { target: title.secondaryText; color: accordion.secondaryTextColorDisabled }
            },
            State {
                name: "expanded"
                when: accordion.expanded
                PropertyChanges { target: leadingIcon; color: accordion.iconColorExpanded }
                PropertyChanges {
                    target: indicatorIcon
                    color: accordion.iconIndicatorColorExpanded
                    rotation: accordion.iconIndicatorRotationExpanded
                }
                PropertyChanges { target: title.primaryText; color: accordion.primaryTextColorExpanded }
                PropertyChanges { target: title.secondaryText; color: accordion.secondaryTextColorExpanded }
            }
        ]
    }
}
