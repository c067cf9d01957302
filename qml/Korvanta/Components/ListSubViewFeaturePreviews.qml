import QtQuick
import qtvexo
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Switches for features under test. A preview is offered where the system supports it and it is
// open for testing; one that is switched on stays listed, so that it can be switched off again.
ListSubView {
    id: root

    objectName: "listSubViewFeaturePreviews"
    title: I18n.dTr("setting", "tr_feature_previews")

    ListItemColumn {
        id: column

        readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null

        objectName: "listSubViewFeaturePreviewsColumn"
        width: parent ? parent.width : 0
        height: parent ? Math.min(implicitHeight, parent.height) : implicitHeight
        clip: true
        topPadding: DesignTokens.sizeSpacingXSmall
        bottomPadding: DesignTokens.sizeSpacingXSmall

        // Inline components see none of the page's ids: they reach the settings themselves.
        component PreviewSwitch: ListItemSwitch {
            property string setting
            readonly property QtObject settingObject: typeof app !== "undefined" && app && app.settings
                                                      ? app.settings[setting] || null : null
            property bool availableOnPlatform: true
            property bool availableForPublicTesting: true
            property bool availableForDevTesting: true
            readonly property bool available: availableOnPlatform
                                              && (availableForPublicTesting || (App.devMode && availableForDevTesting))
            readonly property bool settingOn: !!settingObject && settingObject.value === true

            objectName: "featurePreview_" + setting
            width: parent ? parent.width : 0
            secondaryText.wrapMode: Text.WordWrap
            checked: settingOn
            visible: checked || available
            onClicked: {
                if (!settingObject) {
                    console.warn("ListSubViewFeaturePreviews: no setting", setting, "to write")
                    return
                }
                settingObject.value = !settingObject.value
            }
        }

        ListCategory {
            objectName: "featurePreviewsTitle"
            width: column.width
            primaryText.color: DesignTokens.colorFontPrimary
            text: I18n.dTr("setting", "tr_about_feature_previews_title")
        }

        Item {
            width: column.width
            height: aboutText.implicitHeight

            TextSecondary {
                id: aboutText

                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: DesignTokens.sizeSpacingSmall
                anchors.rightMargin: DesignTokens.sizeSpacingSmall
                size: DesignTokens.sizeFontSmall
                wrapMode: Text.WordWrap
                text: I18n.dTr("setting", "tr_about_feature_previews_text")
            }
        }

        SpacingSmall {}

        ListDivider {
            addSpacing: false
        }

        // Without machine-learning support the virtual backgrounds count as off, whatever the
        // stored setting says, and are not listed.
        PreviewSwitch {
            setting: "enableNextGenVirtualBackground"
            availableOnPlatform: MLProcessingInfo.mlProcessingAvailable === true
            checked: available && settingOn
            icon.source: Icons.iconBackgroundBlur
            text: I18n.dTr("setting", "tr_next_gen_virtual_backgrounds")
            description: I18n.dTr("setting", "tr_next_gen_virtual_backgrounds_description")
        }

        PreviewSwitch {
            setting: "enablePlatformRoomListTreeViewFeaturePreview"
            icon.source: Icons.iconFileTree
            text: I18n.dTr("setting", "tr_platform_roomlist_tree_view")
            description: I18n.dTr("setting", "tr_platform_roomlist_tree_view_description")
        }

        PreviewSwitch {
            setting: "macScreenShareWithAudio"
            availableOnPlatform: !!column.mainWindow && !!column.mainWindow.video && !!column.mainWindow.video.screenCapture
                                 && column.mainWindow.video.screenCapture.isAudioCaptureAvailable === true
            icon.source: Icons.iconApplicationSound
            text: I18n.dTr("setting", "tr_mac_screen_share_with_audio")
            description: I18n.dTr("setting", "tr_mac_screen_share_with_audio_description")
        }
    }
}
