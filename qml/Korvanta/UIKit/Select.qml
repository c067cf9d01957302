import QtQuick
import Quintel
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A select field with its own menu: the items declared inside it fill the menu, which opens
// below the field, as wide as it, and as a centred popup while the field is narrower than the
// small breakpoint.
BaseSelect {
    id: select

    default property alias menuItems: ownMenu.__data

    displayFocus: isOpen || (activeFocus && FocusTool.isKeyboardLastFocusReason)

    // Assigned rather than declared as a child: the default property hands children to the menu.
    selectMenu: SelectMenu {
        id: ownMenu

        parent: select
        preferredWidth: select.width
        applyFontScaleFactorToPreferredWidth: false
        behavior.attached.target: select.background
        behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.Center
        behavior.attached.horizontalStrategy: QC.DialogStyleAttached.PositioningStrategy.Push
        behavior.attached.verticalPreference: QC.DialogStyleAttached.AlignmentPreference.RightOrBottom
        behavior.attached.verticalStrategy: QC.DialogStyleAttached.PositioningStrategy.Strict
        behavior.attached.verticalMargin: select.background.height
        behavior.attached.visuallyAttach: false
        behavior.preferredStyleDesktop: select.screenBreakpointHelper.widthBelowSM
                                        ? behavior.preferredStylePhone : QC.DialogBehavior.DialogStyle.Attached
        behavior.preferredStylePhone: QC.DialogBehavior.DialogStyle.PopupCentered
        behavior.preferredStyleTablet: behavior.preferredStyleDesktop
    }
}
