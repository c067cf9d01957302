import QtQuick
import Quintel
import Quintel.Accessibility
import Korvanta.Analytics
import Korvanta.Style.Tokens

// One page of a settings stack: a title bar with a back button, the page body and an optional
// footer. It loads nothing until the stack view that holds it makes it active, so a page that is
// not shown holds no enablers.
Loader {
    id: subView

    property bool autoFocusAllowed: true
    property bool autoSizeHeight: false
    default property Component content
    property Component footer
    property real maxAutoHeight: Number.MAX_VALUE
    property real preferredHeaderHeight: DesignTokens.sizeHeightListItemMedium
    property bool showDivider: title !== ""
    property bool showFooter: footer !== null
    property bool showHeader: true
    property bool showTitleInHeader: true
    property string title

    signal goBack()

    function focusFirstInContent() {
        if (item)
            item.focusFirstInContent()
    }

    active: false
    height: autoSizeHeight ? (item ? item.implicitHeight : 0) : (parent ? parent.height : 0)
    width: parent ? parent.width : 0

    Keys.enabled: visible
    Keys.onPressed: function (event) {
        if (event.isAutoRepeat || QuintelAccessibility.keyBack.indexOf(event.key) < 0)
            return
        event.accepted = true
        subView.goBack()
    }

    sourceComponent: BaseContentStructure {
        id: structure

        autoSizeHeight: subView.autoSizeHeight
        maximumAutoHeight: subView.maxAutoHeight

        header: ListItemTitleStackSubView {
            objectName: "listSubViewHeader"
            centeredTitle: true
            preferredHeight: subView.preferredHeaderHeight
            showDivider: subView.showDivider
            text: subView.showTitleInHeader ? subView.title : ""
            visible: subView.showHeader
            // Each page's back button carries the page's name, so pages stacked together differ.
            buttonBack.objectName: subView.objectName !== "" ? subView.objectName + "Back" : "buttonBackStackSubView"
            onGoBack: subView.goBack()
        }

        Loader {
            objectName: "listSubViewContent"
            width: parent ? parent.width : 0
            height: subView.autoSizeHeight ? Math.min(implicitHeight, structure.maximumContentHeight)
                                           : structure.maximumContentHeight
            sourceComponent: subView.content
        }

        footer: Loader {
            objectName: "listSubViewFooter"
            width: parent ? parent.width : 0
            active: subView.showFooter
            visible: subView.showFooter
            sourceComponent: subView.footer
        }

        AnalyticsTracker {
            view: subView
            trackAsEvent: true
            enabled: typeof app !== "undefined" && app && app.analytics ? app.analytics.appUsageEventsEnabled === true
                                                                         : false
        }
    }
}
