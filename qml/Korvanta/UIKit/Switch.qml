import QtQuick
import QtQuick as QQ
import Quintel.Controls as QC
import Korvanta.Style.Tokens

// The library's switch in the kit's colours; the track height picks the radii and the handle size.
QC.Switch {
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
    // The switch's own slide is plain and linear.
    animatorHandle: QQ.XAnimator {
        duration: DesignTokens.timeDurationXxFast
    }
    colorText: DesignTokens.colorFontSecondary
    colorTextChecked: DesignTokens.colorFontPrimary
    colorTextDisabled: DesignTokens.colorFontHint
    sizeText: DesignTokens.sizeFontMedium
    spacing: DesignTokens.sizeSpacingXSmall
    weightFont: DesignTokens.weightFontNormal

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
