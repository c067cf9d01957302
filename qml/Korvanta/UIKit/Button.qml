import QtQuick as QQ
import Quintel as Q
import Quintel.Controls as QC
import Korvanta.Style.Tokens

// The library's push button in one of the kit's colour schemes, with a corner radius that
// follows the button's height and an optional bold label.
QC.Button {
    id: control

    // The colour scheme (ComponentStyle.ButtonType).
    property int type: ComponentStyle.ButtonType.Base
    // The radius rule (ComponentStyle.ButtonShape).
    property int shape: ComponentStyle.ButtonShape.Base
    // The label at medium weight while the button is enabled.
    property bool boldLabel: __boldScheme

    readonly property real __backgroundDuration: Q.Platform.primaryInputDeviceMouse ? DesignTokens.timeDurationXxFast
                                                                                  : DesignTokens.timeDurationNormal

    colorBackground.up: __uncheckedScheme === ComponentStyle.ButtonType.Accent ? DesignTokens.colorBackgroundButtonAccentBase
                      : __uncheckedScheme === ComponentStyle.ButtonType.Warning ? DesignTokens.colorBackgroundButtonWarningBase
                      : __uncheckedScheme === ComponentStyle.ButtonType.Danger ? DesignTokens.colorBackgroundButtonDangerBase
                      : DesignTokens.colorBackgroundButtonDefaultBase
    colorBackground.hover: __uncheckedScheme === ComponentStyle.ButtonType.Accent ? DesignTokens.colorBackgroundButtonAccentHover
                         : __uncheckedScheme === ComponentStyle.ButtonType.Warning ? DesignTokens.colorBackgroundButtonWarningHover
                         : __uncheckedScheme === ComponentStyle.ButtonType.Danger ? DesignTokens.colorBackgroundButtonDangerHover
                         : DesignTokens.colorBackgroundButtonDefaultHover
    colorBackground.pressed: __uncheckedScheme === ComponentStyle.ButtonType.Accent ? DesignTokens.colorBackgroundButtonAccentPressed
                           : __uncheckedScheme === ComponentStyle.ButtonType.Warning ? DesignTokens.colorBackgroundButtonWarningPressed
                           : __uncheckedScheme === ComponentStyle.ButtonType.Danger ? DesignTokens.colorBackgroundButtonDangerPressed
                           : DesignTokens.colorBackgroundButtonDefaultPressed
    colorBackground.flat: DesignTokens.colorBackgroundControlFlat
    // Checked, the base scheme stays readable: its own colours instead of the library's unset ones.
    colorBackgroundChecked.up: __checkedScheme === ComponentStyle.ButtonType.Accent ? DesignTokens.colorBackgroundButtonAccentBase
                             : __checkedScheme === ComponentStyle.ButtonType.Warning ? DesignTokens.colorBackgroundButtonWarningBase
                             : __checkedScheme === ComponentStyle.ButtonType.Danger ? DesignTokens.colorBackgroundButtonDangerBase
                             : DesignTokens.colorBackgroundButtonDefaultBase
    colorBackgroundChecked.hover: __checkedScheme === ComponentStyle.ButtonType.Accent ? DesignTokens.colorBackgroundButtonAccentHover
                                : __checkedScheme === ComponentStyle.ButtonType.Warning ? DesignTokens.colorBackgroundButtonWarningHover
                                : __checkedScheme === ComponentStyle.ButtonType.Danger ? DesignTokens.colorBackgroundButtonDangerHover
                                : DesignTokens.colorBackgroundButtonDefaultHover
    colorBackgroundChecked.pressed: __checkedScheme === ComponentStyle.ButtonType.Accent ? DesignTokens.colorBackgroundButtonAccentPressed
                                  : __checkedScheme === ComponentStyle.ButtonType.Warning ? DesignTokens.colorBackgroundButtonWarningPressed
                                  : __checkedScheme === ComponentStyle.ButtonType.Danger ? DesignTokens.colorBackgroundButtonDangerPressed
                                  : DesignTokens.colorBackgroundButtonDefaultPressed
    colorContentChecked: __checkedScheme === ComponentStyle.ButtonType.Accent ? DesignTokens.colorFontButtonAccent
                       : __checkedScheme === ComponentStyle.ButtonType.Warning ? DesignTokens.colorFontButtonWarning
                       : __checkedScheme === ComponentStyle.ButtonType.Danger ? DesignTokens.colorFontButtonDanger
                       : DesignTokens.colorFontButtonDefault
    colorBackgroundDisabled: DesignTokens.colorBackgroundButtonDisabledBase
    colorBorderFlat: DesignTokens.colorBorderButtonFlat
    widthBorderFlat: DesignTokens.sizeBorderButtonFlat
    colorContent: __uncheckedScheme === ComponentStyle.ButtonType.Accent ? DesignTokens.colorFontButtonAccent
                : __uncheckedScheme === ComponentStyle.ButtonType.Warning ? DesignTokens.colorFontButtonWarning
                : __uncheckedScheme === ComponentStyle.ButtonType.Danger ? DesignTokens.colorFontButtonDanger
                : DesignTokens.colorFontButtonDefault
    // A flat accent, warning or danger button shows its label in the scheme's colour.
    colorContentFlat: __uncheckedScheme === ComponentStyle.ButtonType.Accent ? DesignTokens.colorBackgroundButtonAccentBase
                    : __uncheckedScheme === ComponentStyle.ButtonType.Warning ? DesignTokens.colorBackgroundButtonWarningBase
                    : __uncheckedScheme === ComponentStyle.ButtonType.Danger ? DesignTokens.colorBackgroundButtonDangerBase
                    : DesignTokens.colorFontButtonDefault
    colorContentDisabled: DesignTokens.colorFontButtonDisabled
    backdropRectangle.anchors.margins: 0.5
    backdropRectangle.color: DesignTokens.colorBackgroundPanelBase
    height: DesignTokens.sizeHeightButtonLarge
    preferredWidth: DesignTokens.sizeWidthButtonMinWidthMedium
    leftPadding: DesignTokens.sizeSpacingSmall
    rightPadding: DesignTokens.sizeSpacingSmall
    spacing: DesignTokens.sizeSpacingXSmall
    icon.width: DesignTokens.sizeIconSmall
    icon.height: DesignTokens.sizeIconSmall
    radius: DesignTokens.sizeRadiusButtonLarge
    sizeFont: DesignTokens.sizeFontMedium
    weightFont: DesignTokens.weightFontNormal

    animationBackgroundColor: ColorAnimation {
        duration: control.__backgroundDuration
    }
    animatorBackgroundOpacity: OpacityAnimator {
        duration: control.__backgroundDuration
    }
    focusScaleAnimation: QQ.NumberAnimation {
        duration: DesignTokens.timeDurationXFast
    }

    // The colour scheme, the radius rule and the label weight are plain bindings rather than
    // state groups: a button is made often (whole lists of them), and states cost many objects per
    // button. Colours set where a button is used win over its scheme; the radius rule and the bold
    // label win over a radius or weight set there (see the Binding elements below).

    // A chip takes its scheme's colours only while checked; any other shape always.
    readonly property bool __chip: shape === ComponentStyle.ButtonShape.Chip
    readonly property int __scheme: type === ComponentStyle.ButtonType.Accent || type === ComponentStyle.ButtonType.Warning
                                    || type === ComponentStyle.ButtonType.Danger ? type : ComponentStyle.ButtonType.Base
    readonly property int __uncheckedScheme: __chip ? ComponentStyle.ButtonType.Base : __scheme
    readonly property int __checkedScheme: __chip ? __scheme : ComponentStyle.ButtonType.Base
    // The accent, warning and danger schemes show a bold label.
    readonly property bool __boldScheme: __uncheckedScheme !== ComponentStyle.ButtonType.Base

    // The radius of the button's shape and exact height; -1 where no rule applies (the custom
    // shape, the extra-small height and any height that is no token): the radius set on the
    // button stays.
    readonly property real __ruleRadius: {
        if (shape === ComponentStyle.ButtonShape.Chip) {
            if (height === DesignTokens.sizeHeightChipSmall)
                return DesignTokens.sizeRadiusChipSmall
            if (height === DesignTokens.sizeHeightChipMedium)
                return DesignTokens.sizeRadiusChipMedium
            return -1
        }
        if (shape !== ComponentStyle.ButtonShape.Base)
            return -1
        if (height === DesignTokens.sizeHeightButtonSmall)
            return DesignTokens.sizeRadiusButtonSmall
        if (height === DesignTokens.sizeHeightButtonMedium)
            return DesignTokens.sizeRadiusButtonMedium
        if (height === DesignTokens.sizeHeightButtonLarge)
            return DesignTokens.sizeRadiusButtonLarge
        if (height === DesignTokens.sizeHeightButtonXLarge)
            return DesignTokens.sizeRadiusButtonXLarge
        if (height === DesignTokens.sizeHeightButtonXxLarge)
            return DesignTokens.sizeRadiusButtonXxLarge
        if (height === DesignTokens.sizeHeightButtonXxxLarge)
            return DesignTokens.sizeRadiusButtonXxxLarge
        return -1
    }

    // The radius rule wins over a radius set where the button is used; that radius comes back
    // where no rule applies.
    QQ.Binding {
        target: control
        property: "radius"
        when: control.__ruleRadius >= 0
        value: control.__ruleRadius
    }

    // A bold label (asked for, or by the scheme) at medium weight while enabled, over a weight set
    // where the button is used; a disabled button always shows the weight set on it.
    QQ.Binding {
        target: control
        property: "weightFont"
        when: (control.boldLabel || control.__boldScheme) && control.enabled
        value: DesignTokens.weightFontMedium
    }
}
