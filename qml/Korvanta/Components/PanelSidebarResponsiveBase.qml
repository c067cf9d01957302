import QtQuick
import Korvanta
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A sidebar panel holding two related sub-panels, e.g. the participants and the waiting room.
// Wide enough, and with responsive tabs on, it shows every available sub-panel side by side and
// steps back itself (no background, border, header or shadow); otherwise it shows the one whose
// type is visible, with tabs to switch while the second is available. It is complete as soon as
// it exists: only the sub-panels load, each once its type is available.
PanelSidebarBase {
    id: root

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    property QtObject contentPanelManager: mainWindow ? mainWindow.contentPanelManager : null
    property int contentPanelManagerTypePrimaryContent: ContentPanelManager.ContentPanel.Hidden
    property int contentPanelManagerTypeSecondaryContent: ContentPanelManager.ContentPanel.Hidden
    property Component primaryContent: null
    property Component secondaryContent: null
    // The tabs above a single sub-panel.
    property Component headerContent: null
    // The sidebar casts a shadow; its sub-panels take it over while side by side.
    property bool sidebarHasDropShadow: false

    readonly property QtObject responsiveTabsSetting: mainWindow && mainWindow.settings
                                                      ? mainWindow.settings.enableResponsiveTabs || null : null
    readonly property bool subviewPrimaryContentAvailable: isAvailable(contentPanelManagerTypePrimaryContent)
    readonly property bool subviewSecondaryContentAvailable: isAvailable(contentPanelManagerTypeSecondaryContent)
    readonly property int availableSubviewCount: (subviewPrimaryContentAvailable ? 1 : 0)
                                                 + (subviewSecondaryContentAvailable ? 1 : 0)
    readonly property int visibleContentType: contentPanelManager ? contentPanelManager.visibleContentType
                                                                  : ContentPanelManager.ContentPanel.Hidden
    readonly property bool showPrimaryContent: state === "responsive" ? subviewPrimaryContentAvailable
                                                                      : state === "primary_content"
    readonly property bool showSecondaryContent: state === "responsive" ? subviewSecondaryContentAvailable
                                                                        : state === "secondary_content"
    readonly property int shownSubviewCount: (showPrimaryContent ? 1 : 0) + (showSecondaryContent ? 1 : 0)
    readonly property real rowSpacing: DesignTokens.sizeSpacingXSmall
    readonly property real contentWidth: shownSubviewCount > 0
                                         ? Math.floor((width - rowSpacing * (shownSubviewCount - 1)) / shownSubviewCount)
                                         : width
    readonly property bool backgroundVisible: state !== "responsive"
    readonly property bool enableDropShadowContent: state === "responsive" && sidebarHasDropShadow
    readonly property bool headerShown: subviewSecondaryContentAvailable && state !== "responsive"
    readonly property Item headerItemLoaded: headerLoader.item

    function isAvailable(type) {
        return type !== ContentPanelManager.ContentPanel.Hidden && !!contentPanelManager
                && contentPanelManager.isContentTypeAvailable(type)
    }

    // Side by side from this width on: 0.7 of the default sidebar per available sub-panel.
    function responsiveWidthThreshold(count) {
        return Math.trunc(0.7 * Style.defaultSidebarWidth * count)
    }

    loadAsynchronously: false
    enableDropShadow: sidebarHasDropShadow && state !== "responsive"
    background.visible: backgroundVisible
    borderWidth: backgroundVisible ? (enableDropShadow ? DesignTokens.sizeBorderPanelSidebarFloating
                                                       : DesignTokens.sizeBorderPanelBase) : 0

    state: {
        if (availableSubviewCount > 0 && !!responsiveTabsSetting && responsiveTabsSetting.value === true
                && width > responsiveWidthThreshold(availableSubviewCount))
            return "responsive"
        if (visibleContentType === contentPanelManagerTypePrimaryContent && subviewPrimaryContentAvailable)
            return "primary_content"
        if (visibleContentType === contentPanelManagerTypeSecondaryContent && subviewSecondaryContentAvailable)
            return "secondary_content"
        return ""
    }
    states: [
        State { name: "responsive" },
        State { name: "primary_content" },
        State { name: "secondary_content" }
    ]

    header: [
        Loader {
            id: headerLoader

            objectName: "responsivePanelHeaderLoader"
            width: parent ? parent.width : 0
            active: root.headerShown && root.headerContent !== null
            visible: active
            sourceComponent: root.headerContent
        }
    ]

    // One sub-panel: loaded while its type is available. Side by side it draws its own
    // background, border and shadow; alone it lies on the main panel's.
    component SubPanelSlot: Loader {
        id: slot

        property bool shown: false
        readonly property bool alone: root.state !== "responsive"

        width: alone ? parent.width : root.contentWidth
        height: parent.height
        visible: shown

        Binding {
            target: slot.item
            property: "show"
            value: slot.shown
            when: slot.item !== null
        }
        Binding {
            target: slot.item
            property: "enableDropShadow"
            value: root.enableDropShadowContent
            when: slot.item !== null
        }
        Binding {
            target: slot.item
            property: "background.visible"
            value: false
            when: slot.item !== null && slot.alone
        }
        Binding {
            target: slot.item
            property: "borderWidth"
            value: 0
            when: slot.item !== null && slot.alone
        }
    }

    content: Row {
        spacing: root.rowSpacing

        SubPanelSlot {
            id: primaryLoader

            objectName: "responsivePanelPrimaryLoader"
            active: root.subviewPrimaryContentAvailable
            shown: root.showPrimaryContent
            sourceComponent: root.primaryContent
        }

        SubPanelSlot {
            id: secondaryLoader

            objectName: "responsivePanelSecondaryLoader"
            active: root.subviewSecondaryContentAvailable
            shown: root.showSecondaryContent
            sourceComponent: root.secondaryContent
        }
    }
}
