import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The bare track and handle of a switch, as list items embed it, in the kit's colours; the track
// height picks the radii and the handle size.
Q.ControlIndicatorSwitch {
    id: control

    colorBackground: DesignTokens.colorBackgroundSwitchBase
    colorBackgroundChecked: DesignTokens.colorBackgroundSwitchCheckedInfo
    colorBackgroundDisabled: DesignTokens.colorBackgroundSwitchDisabledBase
    colorHandle: DesignTokens.colorBackgroundSwitchHandle
    colorHandleChecked: DesignTokens.colorBackgroundSwitchCheckedHandle
    colorHandleDisabled: DesignTokens.colorBackgroundSwitchDisabledHandle
    indicatorHeight: DesignTokens.sizeHeightSwitchXSmall
    indicatorTopMargin: DesignTokens.sizeSpacingXxxSmall
    indicatorBottomMargin: DesignTokens.sizeSpacingXxxSmall
    backgroundRadius: DesignTokens.sizeRadiusSwitchXSmall
    handleHeight: DesignTokens.sizeHeightSwitchHandleXSmall
    handleRadius: DesignTokens.sizeRadiusSwitchHandleXSmall
    animatorHandle: XAnimator {
        duration: DesignTokens.timeDurationXxFast
    }

    // By the exact track height; any other height keeps the extra-small values above.
    StateGroup {
        states: [
            State {
                name: "small"
                when: control.indicatorHeight === DesignTokens.sizeHeightSwitchSmall
                PropertyChanges {
                    target: control
                    backgroundRadius: DesignTokens.sizeRadiusSwitchSmall
                    handleHeight: DesignTokens.sizeHeightSwitchHandleSmall
                    handleRadius: DesignTokens.sizeRadiusSwitchHandleSmall
                }
            },
            State {
                name: "medium"
                when: control.indicatorHeight === DesignTokens.sizeHeightSwitchMedium
                PropertyChanges {
                    target: control
                    backgroundRadius: DesignTokens.sizeRadiusSwitchMedium
                    handleHeight: DesignTokens.sizeHeightSwitchHandleMedium
                    handleRadius: DesignTokens.sizeRadiusSwitchHandleMedium
                }
            }
        ]
    }
}
