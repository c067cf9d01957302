import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The first page of the quick settings: the entries to the other pages, the update channel and the
// dark-theme switch; where the system has several windows, a footer opens the full settings
// window.
ListSubView {
    id: root

    // The list can scroll: the footer's divider marks the edge.
    property bool contentCanScroll: false

    signal goToAccessibilitySettings()
    signal goToAudioSettings()
    signal goToDeveloperSettings()
    signal goToFeaturePreviews()
    signal goToGeneralSettings()
    signal goToNewsFeed()
    signal goToVideoSettings()

    objectName: "listSubViewSettings"
    autoSizeHeight: false
    showHeader: false
    title: I18n.dTr("setting", "tr_settings")

    ListItemColumn {
        id: column

        objectName: "listSubViewSettingsColumn"
        readonly property bool canScroll: contentHeight > height
        readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null

        width: parent ? parent.width : 0
        height: Math.min(implicitHeight, root.maxAutoHeight, parent ? parent.height : implicitHeight)
        clip: true
        topPadding: DesignTokens.sizeSpacingXSmall
        bottomPadding: DesignTokens.sizeSpacingXSmall

        onCanScrollChanged: root.contentCanScroll = canScroll
        Component.onCompleted: root.contentCanScroll = canScroll
        Component.onDestruction: root.contentCanScroll = false

        ListItemEnterSubviewAudioSettings {
            width: column.width
            onClicked: root.goToAudioSettings()
        }

        ListItemEnterSubviewVideoSettings {
            width: column.width
            onClicked: root.goToVideoSettings()
        }

        ListDivider {}

        ListItemEnterSubViewGeneralSettings {
            width: column.width
            onClicked: root.goToGeneralSettings()
        }

        ListItemEnterSubviewAccessibility {
            width: column.width
            onClicked: root.goToAccessibilitySettings()
        }

        ListItemEnterSubViewFeaturePreviews {
            width: column.width
            onClicked: root.goToFeaturePreviews()
        }

        ListItemEnterSubViewNewsFeed {
            width: column.width
            onClicked: root.goToNewsFeed()
        }

        ListItemEnterSubViewDeveloperSettings {
            width: column.width
            onClicked: root.goToDeveloperSettings()
        }

        ListItemUpdateChannel {
            width: column.width
            visible: !!App.appInfo && App.appInfo.buildEnv !== BuildEnv.Production
                     && !!column.mainWindow && !!column.mainWindow.uiFeatureAccessManager
                     && column.mainWindow.uiFeatureAccessManager.featureUpdateChannelsAvailable === true
        }

        ListDivider {}

        ListItemSwitchDarkTheme {
            width: column.width
        }

        SliderSpeakerVolume {
            width: column.width
            visible: Platform.deviceDesktop
        }
    }

    showFooter: Platform.osSupportsMultiWindow
    footer: Component {
        Item {
            id: footerItem

            objectName: "listSubViewSettingsFooter"
            width: parent ? parent.width : 0
            implicitHeight: DesignTokens.sizeHeightListItemMedium
            height: implicitHeight

            DividerFullBleed {
                objectName: "listSubViewSettingsFooterDivider"
                anchors.top: parent.top
                width: parent.width
                visible: root.contentCanScroll
            }

            Button {
                objectName: "buttonShowAllSettings"
                anchors.centerIn: parent
                height: DesignTokens.sizeHeightButtonLarge
                width: Math.min(DesignTokens.sizeWidthButtonMinWidthXLarge, footerItem.width)
                text: I18n.dTr("setting", "tr_open_settings")
                onClicked: {
                    if (typeof app !== "undefined" && app && app.helpers)
                        app.helpers.showAdvancedSettings()
                }
            }
        }
    }
}
