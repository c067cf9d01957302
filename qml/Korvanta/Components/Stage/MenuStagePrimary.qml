import QtQuick
import Quintel
import Korvanta.Components.Stage.MediaShare
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The stage's main menu: microphone, camera, media share, hand, coffee break and camera switch
// in one keyboard row, the share menu attached to its button. The microphone alert that belongs
// to the row is not part of this build yet.
ControlRow {
    id: root

    readonly property alias microphoneButton: microphone
    readonly property alias cameraButton: camera
    readonly property alias mediaShareButton: mediaShare
    readonly property alias reactButton: react
    readonly property alias coffeeBreakButton: coffeeBreak
    readonly property alias switchCameraButton: switchCamera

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
}
