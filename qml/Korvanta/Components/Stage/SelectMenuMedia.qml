import QtQuick
import Quintel
import Quintel.Controls as QuintelControls
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The menu of everything shared in the room, attached to its parent; choosing one watches it.
SelectMenu {
    id: menu

    readonly property QtObject userMediaSelector: typeof app !== "undefined" && app ? app.userMediaSelector : null

    objectName: "selectMenuMedia"
    preferredWidth: DesignTokens.sizeWidthContextMenuLarge
    behavior.attached.target: menu.parent
    behavior.attached.verticalPreference: QuintelControls.DialogStyleAttached.AlignmentPreference.LeftOrTop
    behavior.attached.verticalMargin: menu.parent ? menu.parent.height + DesignTokens.sizeSpacingXSmall : 0
    behavior.preferredStylePhone: QuintelControls.DialogBehavior.DialogStyle.Attached
    behavior.preferredStyleTablet: QuintelControls.DialogBehavior.DialogStyle.Attached
    popup.modal: Platform.deviceMobile
    onVisibleChanged: {
        if (!visible)
            close()
    }

    Repeater {
        model: menu.userMediaSelector ? menu.userMediaSelector.model : null

        ListItemMediaShare {
            width: parent ? parent.width : 0
            user: model.user
            index: model.index
            videoThumbRadiusOverlayColor: DesignTokens.colorBackgroundPanelSelectMenu
            onItemSelected: menu.close()
        }
    }
}
