import QtQuick
import qtvexo 1.0
import Quintel
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The audio device menu: headsets, microphones or speakers by tab, with the options of the open
// kind below the list. It stays open on a choice; the test tone stops when it closes.
SelectMenu {
    id: menu

    readonly property alias controller: controller
    readonly property alias headerItem: header
    readonly property alias footerItem: footer
    readonly property alias customSetupItem: customSetup
    readonly property alias emptyStateItem: emptyState

    objectName: "selectMenuAudioDevice"
    closeOnSelect: false
    enableBottomFadeout: false
    menuFlickable.topMargin: 0
    preferredWidth: DesignTokens.sizeWidthContextMenuXLarge
    behavior.preferredStyleDesktop: QC.DialogBehavior.DialogStyle.Attached
    behavior.preferredStyleTablet: QC.DialogBehavior.DialogStyle.Attached
    behavior.preferredStylePhone: QC.DialogBehavior.DialogStyle.PopupCentered
    behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.RightOrBottom
    behavior.attached.horizontalStrategy: QC.DialogStyleAttached.PositioningStrategy.Push
    behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.RightOrBottom
    behavior.attached.verticalStrategy: QC.DialogStyleAttached.PositioningStrategy.Strict
    behavior.attached.visuallyAttach: false
    panel.maximumAutoHeight: behavior.currentStyle === QC.DialogBehavior.DialogStyle.PopupCentered
                             ? popupMaxHeight : 512

    model: controller.model
    delegate: controller.delegate

    header: HeaderAudioDeviceSelect {
        id: header
    }

    footer: FooterAudioDeviceSelect {
        id: footer
    }

    extraItemsTop: Item {
        // Room for the empty state, which lies behind the list.
        width: parent ? parent.width : 0
        height: emptyState.show ? emptyState.implicitHeight + 2 * DesignTokens.sizeSpacingSmall : 0
    }

    extraItemsBottom: ListItemAudioDeviceSelectCustomSetup {
        id: customSetup
        onClicked: menu.close()
    }

    panel.backgroundLayer: EmptyStateAudioDeviceSelect {
        id: emptyState
    }

    UIControllerAudioDeviceSelect {
        id: controller
        customSetupItem: customSetup
        emptyState: emptyState
        footer: footer
        header: header
    }

    Connections {
        target: menu.popup
        function onClosed() {
            if (App.audioDeviceManager)
                App.audioDeviceManager.playTestSound = false
        }
    }
}
