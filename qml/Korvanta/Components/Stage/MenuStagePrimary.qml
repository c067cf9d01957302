import QtQuick
import Quintel
import Korvanta.Components
import Korvanta.Components.Stage.MediaShare
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The stage's main menu: microphone, camera, media share, hand, coffee break and camera switch
// in one keyboard row, the share menu attached to its button, and below the row the offer to turn
// the microphone on after entering a room with it off.
ControlRow {
    id: root

    readonly property alias microphoneButton: microphone
    readonly property alias cameraButton: camera
    readonly property alias mediaShareButton: mediaShare
    readonly property alias reactButton: react
    readonly property alias coffeeBreakButton: coffeeBreak
    readonly property alias switchCameraButton: switchCamera
    readonly property alias microphoneAlert: microphoneAlert

    objectName: "menuStagePrimary"
    Accessible.name: I18n.dTr("control", "tr_primary_menu")
    spacing: DesignTokens.sizeSpacingXSmall

    ButtonMenuMicrophone {
        id: microphone
        focus: true
    }
    ButtonMenuCamera {
        id: camera
    }
    ButtonMenuMediaShare {
        id: mediaShare
        contextMenu: shareMenu

        ContextMenuMediaShare {
            id: shareMenu
            primaryAttachedTarget: mediaShare
        }
    }
    ButtonMenuReact {
        id: react
    }
    ButtonMenuCoffeeBreak {
        id: coffeeBreak
    }
    ButtonMenuSwitchCamera {
        id: switchCamera
    }

    DialogMicrophoneAlert {
        id: microphoneAlert
        // Beside the row, not in it: the row counts and spaces only its buttons.
        parent: root
        attachedTarget: root
        // The row takes the focus back when the alert closes with the focus inside it.
        onIsOpenChanged: {
            if (!isOpen && focusWasInside)
                microphone.forceActiveFocus()
        }
    }
}
