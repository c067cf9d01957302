import QtQuick
import Quintel
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The camera mode menu, attached centred below the item it belongs to on every device; a chosen
// mode closes it, and so does the application going inactive.
SelectMenu {
    id: menu

    readonly property alias options: options

    objectName: "selectMenuFaceCameraShare"
    preferredWidth: DesignTokens.sizeWidthContextMenuLarge
    behavior.preferredStyleDesktop: QC.DialogBehavior.DialogStyle.Attached
    behavior.preferredStyleTablet: QC.DialogBehavior.DialogStyle.Attached
    behavior.preferredStylePhone: QC.DialogBehavior.DialogStyle.Attached
    behavior.attached.target: parent
    behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.Center
    behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.RightOrBottom
    behavior.attached.verticalMargin: (parent ? parent.height : 0) + DesignTokens.sizeSpacingXSmall

    Connections {
        target: Platform
        ignoreUnknownSignals: true

        function onAppInactiveChanged() {
            if (Platform.appInactive)
                menu.close()
        }
    }

    ColumnFaceCameraShareOptions {
        id: options
        width: parent ? parent.width : 0
        // Not while closing: the check mark must not jump to the new mode during the animation.
        parentMenuIsOpen: menu.isOpen && !menu.isAboutToHide
        onItemSelected: menu.close()
    }
}
