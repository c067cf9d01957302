import QtQuick
import QtQuick.Templates as T
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Util

// The chips in the mini window's title bar: the switch between the speaker and the gallery.
Row {
    id: root

    property bool displayLayoutSelector: true
    property bool mediaIsShown: false
    // The mini window's own media selection (MiniWindowMediaController).
    property QtObject mediaController: null
    readonly property var userMediaSelector: mediaController ? mediaController.userMediaSelector : null
    readonly property int mediaCount: mediaController ? mediaController.mediaCount : 0
    readonly property bool hasOpenDialogs: sharedMediaPopup.isOpen
    readonly property alias sharedMediaPopup: sharedMediaPopup
    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject layoutSetting: mainWindow && mainWindow.settings
                                              ? mainWindow.settings.miniWindowStageLayout : null
    readonly property bool speakerLayout: !layoutSetting || layoutSetting.value !== StageLayout.Layout.GalleryView

    objectName: "miniWindowControls"
    spacing: DesignTokens.sizeSpacingXxSmall

    Chip {
        objectName: "miniWindowLayoutChip"
        visible: root.displayLayoutSelector && !root.mediaIsShown
        display: T.AbstractButton.IconOnly
        type: ComponentStyle.ButtonType.Accent
        height: DesignTokens.sizeHeightChipSmall
        icon.width: DesignTokens.sizeIconXSmall
        icon.height: DesignTokens.sizeIconXSmall
        icon.source: root.speakerLayout ? Icons.iconGalleryViewVariant : Icons.iconSpeakerView
        text: root.speakerLayout ? I18n.dTr("control", "tr_switch_to_gallery_view")
                                 : I18n.dTr("control", "tr_switch_to_speaker_view")
        onClicked: {
            if (root.layoutSetting)
                root.layoutSetting.value = root.speakerLayout ? StageLayout.Layout.GalleryView
                                                              : StageLayout.Layout.SpeakerView
        }
    }

    Chip {
        id: sharedMediaChip
        objectName: "miniWindowSharedMediaChip"
        visible: root.mediaCount > 0
        type: ComponentStyle.ButtonType.Accent
        height: DesignTokens.sizeHeightChipSmall
        icon.width: DesignTokens.sizeIconXSmall
        icon.height: DesignTokens.sizeIconXSmall
        icon.source: Icons.iconSharedMedia
        text: String(root.mediaCount)
        checkable: false
        remoteChecked: root.mediaIsShown
        T.ToolTip.text: root.mediaCount >= 2 ? I18n.dTr("miniwindow", "tr_select_shared_content")
                                             : I18n.dTr("miniwindow", "tr_show_shared_content")
        onClicked: {
            const selector = root.userMediaSelector
            if (!selector)
                return
            if (root.mediaCount >= 2) {
                sharedMediaPopup.toggle()
                return
            }
            if (selector.selectedUser)
                selector.deselectUser()
            else
                selector.selectIndex(0)
        }
    }

    WindowMenuPopupLoader {
        id: sharedMediaPopup
        objectName: "miniWindowSharedMediaPopup"
        sourceComponent: WindowMenuPopupSelectSharedMedia {
            targetItem: sharedMediaChip
            userMediaSelector: root.userMediaSelector
        }
    }
}
