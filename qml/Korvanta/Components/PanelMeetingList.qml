import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The home view's meetings: the user's coming and running meetings in start order, the first few
// until the user expands the list, each with its room's Join button and the meeting menu.
Panel {
    id: root

    property Item containingFlickable: null
    property bool denseLayout: false
    property int maxVisibleMeetingsCount: 3
    property bool expanded: false
    // The meetings; the meeting service's unless an owner (or a test) gives another.
    property QtObject meetingModel: App.meetingManager ? App.meetingManager.meetingModel : null
    readonly property real itemHeight: denseLayout ? DesignTokens.sizeHeightListItemSmall : DesignTokens.sizeHeightListItemMedium
    readonly property int count: proxy.size
    readonly property alias proxyModel: proxy
    readonly property alias repeater: repeater
    readonly property alias listContainer: listContainer
    readonly property alias expander: expander
    readonly property bool showsExpander: count > maxVisibleMeetingsCount
    readonly property bool heightAnimationRunning: heightAnimation.running

    function toggleExpanded() {
        internal.animateHeight = true
        expanded = !expanded
    }

    objectName: "panelMeetingList"
    allowTabShielding: true
    autoSizeHeight: true
    activeFocusOnKeyboardNav: false

    QtObject {
        id: internal
        property bool animateHeight: false
        // The expander's label follows the expansion once the height has moved.
        property bool expanderShowsExpanded: false
        readonly property real collapsedHeight: {
            // Re-read whenever the rows or their heights change.
            const total = column.implicitHeight
            const visibleCount = Math.min(repeater.count, root.maxVisibleMeetingsCount)
            if (visibleCount >= repeater.count)
                return total
            const firstHidden = repeater.itemAt(visibleCount)
            return firstHidden ? firstHidden.y : total
        }
    }

    MeetingProxyModel {
        id: proxy
        sourceModel: root.meetingModel
    }

    Column {
        width: parent ? parent.width : implicitWidth

        Item {
            id: listContainer
            objectName: "meetingListContainer"
            width: parent.width
            height: (root.expanded ? column.implicitHeight : internal.collapsedHeight)
                    + (root.count > 0 ? 2 * DesignTokens.sizeSpacingXSmall : 0)
            visible: root.count > 0
            clip: true

            Behavior on height {
                enabled: internal.animateHeight
                NumberAnimation {
                    id: heightAnimation
                    duration: DesignTokens.timeDurationFast
                    easing.type: Easing.InOutQuad
                    onRunningChanged: {
                        if (running)
                            return
                        internal.expanderShowsExpanded = root.expanded
                        internal.animateHeight = false
                    }
                }
            }

            Column {
                id: column
                y: DesignTokens.sizeSpacingXSmall
                width: parent.width

                Repeater {
                    id: repeater
                    model: proxy

                    delegate: Item {
                        id: row
                        required property int index
                        required property var model
                        readonly property bool wanted: root.expanded || index < root.maxVisibleMeetingsCount
                                                       || heightAnimation.running || internal.animateHeight
                        readonly property Item meetingItem: rowLoader.item ? rowLoader.item.item : null
                        objectName: "meetingListRow"
                        width: column.width
                        height: meetingItem ? meetingItem.height : root.itemHeight

                        Loader {
                            id: rowLoader
                            width: parent.width
                            active: row.wanted
                            sourceComponent: PlatformFlickableItemLoader {
                                width: row.width
                                index: row.index
                                extendLoadMargin: 10 * root.itemHeight
                                sourceComponent: ListItemPlatformMeeting {
                                    width: row.width
                                    meeting: row.model.meeting ?? null
                                    denseLayout: root.denseLayout
                                    preferredHeight: root.itemHeight
                                    height: Math.max(root.itemHeight, implicitHeight)
                                }
                            }
                        }
                    }
                }
            }
        }

        Item {
            objectName: "meetingListEmpty"
            width: parent.width
            height: root.itemHeight
            visible: root.count === 0

            Row {
                id: emptyRow
                anchors.centerIn: parent
                spacing: DesignTokens.sizeSpacingXSmall
                visible: implicitWidth <= parent.width

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    source: Icons.iconEvent
                    size: DesignTokens.sizeIconMedium
                    color: DesignTokens.colorIconHint
                }

                TextHint {
                    anchors.verticalCenter: parent.verticalCenter
                    text: emptyText.text
                }
            }

            TextHint {
                id: emptyText
                objectName: "meetingListEmptyText"
                anchors.centerIn: parent
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                visible: !emptyRow.visible
                text: I18n.dTr("meeting", "tr_no_upcoming_meetings")
            }
        }

        Column {
            objectName: "meetingListFooter"
            width: parent.width
            visible: root.showsExpander

            Divider {
                padding: root.denseLayout ? DesignTokens.sizeSpacingXxSmall : DesignTokens.sizeSpacingXSmall
            }

            MouseArea {
                id: expander
                objectName: "meetingListExpander"
                readonly property string label: internal.expanderShowsExpanded ? I18n.dTr("control", "tr_show_less")
                                                                               : I18n.dTr("control", "tr_show_more")
                width: parent.width
                height: DesignTokens.sizeHeightListItemXxSmall
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                Accessible.role: Accessible.Button
                Accessible.name: label
                onClicked: root.toggleExpanded()

                Row {
                    anchors.centerIn: parent
                    spacing: DesignTokens.sizeSpacingXxSmall

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        source: internal.expanderShowsExpanded ? Icons.iconExpandLess : Icons.iconExpandMore
                        size: DesignTokens.sizeIconMedium
                        color: expander.containsMouse ? DesignTokens.colorIconSecondary : DesignTokens.colorIconHint
                    }

                    Text {
                        objectName: "meetingListExpanderLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        text: expander.label
                        color: expander.containsMouse ? DesignTokens.colorFontSecondary : DesignTokens.colorFontHint
                    }
                }
            }
        }
    }
}
