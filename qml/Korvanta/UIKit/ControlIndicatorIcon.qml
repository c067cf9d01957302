import QtQuick
import Quintel as Q
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens

// The bare indicator glyph of a check box or, with style RadioButton, of a radio button, which has
// no partially-checked glyph.
Q.ControlIndicatorIcon {
    id: indicator

    property int style: ComponentStyle.Checkable.CheckBox
    readonly property bool radioButton: style === ComponentStyle.Checkable.RadioButton

    colorChecked: DesignTokens.colorBackgroundCheckboxCheckedInfo
    colorUnchecked: DesignTokens.colorBackgroundCheckboxBase
    colorDisabled: DesignTokens.colorBackgroundCheckboxDisabled
    size: DesignTokens.sizeIconMedium
    sourceChecked: radioButton ? Icons.iconRadioButtonCheckedVariant : Icons.iconCheckBox
    sourcePartiallyChecked: radioButton ? "" : Icons.iconIndeterminateCheckBox
    sourceUnchecked: radioButton ? Icons.iconRadioButtonUnchecked : Icons.iconCheckBoxOutlineBlank
}
