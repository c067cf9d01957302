import QtQuick
import Quintel
import Quintel.Accessibility
import Korvanta.Analytics
import Korvanta.Style.Tokens

// One page of a navigation stack: a title bar with a back button, the page body and an optional
// footer. It loads nothing until a stack view activates it, and unloads when the stack leaves it.
Loader {
    id: root

    property bool autoFocusAllowed: true
    property bool autoSizeHeight: false
    default property Component content: null
    property Component footer: null
    property real maxAutoHeight: Number.MAX_VALUE
    property real preferredHeaderHeight: DesignTokens.sizeHeightListItemMedium
    property bool showDivider: root.title !== ""
    property bool showFooter: root.footer !== null
    property bool showHeader: true
    property bool showTitleInHeader: true
    property string title: ""

    signal goBack()

    function focusFirstInContent() {
        if (root.item)
            root.item.focusFirstInContent()
    }

    active: false
    width: parent ? parent.width : 0
    height: root.autoSizeHeight ? (root.item ? root.item.implicitHeight : 0) : (parent ? parent.height : 0)

    Keys.onPressed: event => {
        if (!root.visible || event.isAutoRepeat || QuintelAccessibility.keyBack.indexOf(event.key) < 0)
            return
        event.accepted = true
        root.goBack()
    }

    sourceComponent: BaseContentStructure {
        id: structure

        autoSizeHeight: root.autoSizeHeight
        maximumAutoHeight: root.maxAutoHeight
        width: root.width
        implicitHeight: root.autoSizeHeight ? structure.autoHeightValue : root.height

        header: ListItemTitleStackSubView {
            objectName: root.objectName + "Header"
            width: structure.width
            visible: root.showHeader
            centeredTitle: true
            preferredHeight: root.preferredHeaderHeight
            showDivider: root.showDivider
            text: root.showTitleInHeader ? root.title : ""
            buttonBack.objectName: root.objectName + "Back"
            onGoBack: root.goBack()
        }

        Loader {
            width: structure.width
            height: root.autoSizeHeight ? Math.min(implicitHeight, structure.maximumContentHeight)
                                        : structure.maximumContentHeight
            sourceComponent: root.content
        }

        footer: Loader {
            width: structure.width
            active: root.showFooter
            visible: root.showFooter
            sourceComponent: root.footer
        }

        foregroundLayer: AnalyticsTracker {
            id: tracker
            view: root
            trackAsEvent: true
            enabled: tracker.analytics ? tracker.analytics.appUsageEventsEnabled === true : false
        }
    }
}
