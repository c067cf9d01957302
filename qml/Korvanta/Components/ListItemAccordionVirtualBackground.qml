import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The virtual background chooser in an accordion of the settings page.
ListItemAccordion {
    id: root

    readonly property QtObject virtualBackground: typeof app !== "undefined" && app && app.video
                                                  ? app.video.faceVideoVirtualBackground || null : null

    objectName: "listItemAccordionVirtualBackground"
    width: parent ? parent.width : 0
    visible: !!virtualBackground && virtualBackground.nextGenBackgroundBlurAvailable === true
    icon.source: Icons.iconBlurOn
    text: I18n.dTr("setting", "tr_virtual_backgrounds")

    Item {
        width: root.width
        height: DesignTokens.sizeSpacingXSmall
    }

    ListItemVirtualBackgroundSelector {
        width: root.width
        inAccordion: true
    }
}
