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
    property bool boldLabel: false

    readonly property real __backgroundDuration: Q.Platform.primaryInputDeviceMouse ? DesignTokens.timeDurationXxFast
                                                                                  : DesignTokens.timeDurationNormal

    colorBackground.up: DesignTokens.colorBackgroundButtonDefaultBase
    colorBackground.hover: DesignTokens.colorBackgroundButtonDefaultHover
    colorBackground.pressed: DesignTokens.colorBackgroundButtonDefaultPressed
    colorBackground.flat: DesignTokens.colorBackgroundControlFlat
    // Checked, the base scheme stays readable: its own colours instead of the library's unset ones.
    colorBackgroundChecked.up: DesignTokens.colorBackgroundButtonDefaultBase
    colorBackgroundChecked.hover: DesignTokens.colorBackgroundButtonDefaultHover
    colorBackgroundChecked.pressed: DesignTokens.colorBackgroundButtonDefaultPressed
    colorContentChecked: DesignTokens.colorFontButtonDefault
    colorBackgroundDisabled: DesignTokens.colorBackgroundButtonDisabledBase
    colorBorderFlat: DesignTokens.colorBorderButtonFlat
    widthBorderFlat: DesignTokens.sizeBorderButtonFlat
    colorContent: DesignTokens.colorFontButtonDefault
    colorContentFlat: DesignTokens.colorFontButtonDefault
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

    // The colour scheme. A chip takes the scheme's colours only while checked.
    QQ.StateGroup {
        id: schemeStates
        states: [
            QQ.State {
                name: "chip-accent"
                when: control.shape === ComponentStyle.ButtonShape.Chip && control.type === ComponentStyle.ButtonType.Accent
                QQ.PropertyChanges {
                    target: control.colorBackgroundChecked
                    up: DesignTokens.colorBackgroundButtonAccentBase
                    hover: DesignTokens.colorBackgroundButtonAccentHover
                    pressed: DesignTokens.colorBackgroundButtonAccentPressed
                }
                QQ.PropertyChanges { target: control; colorContentChecked: DesignTokens.colorFontButtonAccent }
            },
            QQ.State {
                name: "chip-warning"
                when: control.shape === ComponentStyle.ButtonShape.Chip && control.type === ComponentStyle.ButtonType.Warning
                QQ.PropertyChanges {
                    target: control.colorBackgroundChecked
                    up: DesignTokens.colorBackgroundButtonWarningBase
                    hover: DesignTokens.colorBackgroundButtonWarningHover
                    pressed: DesignTokens.colorBackgroundButtonWarningPressed
                }
                QQ.PropertyChanges { target: control; colorContentChecked: DesignTokens.colorFontButtonWarning }
            },
            QQ.State {
                name: "chip-danger"
                when: control.shape === ComponentStyle.ButtonShape.Chip && control.type === ComponentStyle.ButtonType.Danger
                QQ.PropertyChanges {
                    target: control.colorBackgroundChecked
                    up: DesignTokens.colorBackgroundButtonDangerBase
                    hover: DesignTokens.colorBackgroundButtonDangerHover
                    pressed: DesignTokens.colorBackgroundButtonDangerPressed
                }
                QQ.PropertyChanges { target: control; colorContentChecked: DesignTokens.colorFontButtonDanger }
            },
            QQ.State {
                name: "accent"
                when: control.type === ComponentStyle.ButtonType.Accent
                QQ.PropertyChanges {
                    target: control.colorBackground
                    up: DesignTokens.colorBackgroundButtonAccentBase
                    hover: DesignTokens.colorBackgroundButtonAccentHover
                    pressed: DesignTokens.colorBackgroundButtonAccentPressed
                }
                QQ.PropertyChanges {
                    target: control
                    boldLabel: true
                    colorContent: DesignTokens.colorFontButtonAccent
                    // A flat accent button shows its label in the accent colour.
                    colorContentFlat: DesignTokens.colorBackgroundButtonAccentBase
                }
            },
            QQ.State {
                name: "warning"
                when: control.type === ComponentStyle.ButtonType.Warning
                QQ.PropertyChanges {
                    target: control.colorBackground
                    up: DesignTokens.colorBackgroundButtonWarningBase
                    hover: DesignTokens.colorBackgroundButtonWarningHover
                    pressed: DesignTokens.colorBackgroundButtonWarningPressed
                }
                QQ.PropertyChanges {
                    target: control
                    boldLabel: true
                    colorContent: DesignTokens.colorFontButtonWarning
                    colorContentFlat: DesignTokens.colorBackgroundButtonWarningBase
                }
            },
            QQ.State {
                name: "danger"
                when: control.type === ComponentStyle.ButtonType.Danger
                QQ.PropertyChanges {
                    target: control.colorBackground
                    up: DesignTokens.colorBackgroundButtonDangerBase
                    hover: DesignTokens.colorBackgroundButtonDangerHover
                    pressed: DesignTokens.colorBackgroundButtonDangerPressed
                }
                QQ.PropertyChanges {
                    target: control
                    boldLabel: true
                    colorContent: DesignTokens.colorFontButtonDanger
                    colorContentFlat: DesignTokens.colorBackgroundButtonDangerBase
                }
            }
        ]
    }

    // The corner radius by the exact height: the token heights get half their height (a circle
    // for a round button); any other height, the extra-small one and the custom shape keep the
    // radius set on the button.
    QQ.StateGroup {
        id: radiusStates
        states: [
            QQ.State {
                name: "chip-small"
                when: control.shape === ComponentStyle.ButtonShape.Chip && control.height === DesignTokens.sizeHeightChipSmall
                QQ.PropertyChanges { target: control; radius: DesignTokens.sizeRadiusChipSmall }
            },
            QQ.State {
                name: "chip-medium"
                when: control.shape === ComponentStyle.ButtonShape.Chip && control.height === DesignTokens.sizeHeightChipMedium
                QQ.PropertyChanges { target: control; radius: DesignTokens.sizeRadiusChipMedium }
            },
            QQ.State {
                name: "small"
                when: control.shape === ComponentStyle.ButtonShape.Base && control.height === DesignTokens.sizeHeightButtonSmall
                QQ.PropertyChanges { target: control; radius: DesignTokens.sizeRadiusButtonSmall }
            },
            QQ.State {
                name: "medium"
                when: control.shape === ComponentStyle.ButtonShape.Base && control.height === DesignTokens.sizeHeightButtonMedium
                QQ.PropertyChanges { target: control; radius: DesignTokens.sizeRadiusButtonMedium }
            },
            QQ.State {
                name: "large"
                when: control.shape === ComponentStyle.ButtonShape.Base && control.height === DesignTokens.sizeHeightButtonLarge
                QQ.PropertyChanges { target: control; radius: DesignTokens.sizeRadiusButtonLarge }
            },
            QQ.State {
                name: "x-large"
                when: control.shape === ComponentStyle.ButtonShape.Base && control.height === DesignTokens.sizeHeightButtonXLarge
                QQ.PropertyChanges { target: control; radius: DesignTokens.sizeRadiusButtonXLarge }
            },
            QQ.State {
                name: "xx-large"
                when: control.shape === ComponentStyle.ButtonShape.Base && control.height === DesignTokens.sizeHeightButtonXxLarge
                QQ.PropertyChanges { target: control; radius: DesignTokens.sizeRadiusButtonXxLarge }
            },
            QQ.State {
                name: "xxx-large"
                when: control.shape === ComponentStyle.ButtonShape.Base && control.height === DesignTokens.sizeHeightButtonXxxLarge
                QQ.PropertyChanges { target: control; radius: DesignTokens.sizeRadiusButtonXxxLarge }
            }
        ]
    }

    // A disabled button always shows the normal weight.
    QQ.StateGroup {
        id: labelStates
        states: QQ.State {
            name: "bold_label"
            when: control.boldLabel && control.enabled
            QQ.PropertyChanges { target: control; weightFont: DesignTokens.weightFontMedium }
        }
    }
}
