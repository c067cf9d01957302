import QtQuick
import Quintel
import Quintel.Accessibility
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The library's select field in the kit's look. A mouse click, an interaction key or the Right
// arrow opens its menu, the Left arrow closes it, and the menu closes when the field is disabled.
QC.Select {
    id: select

    property SelectMenu selectMenu: null

    function toggleMenu() {
        if (selectMenu)
            selectMenu.toggle()
    }

    background.radius: DesignTokens.sizeRadiusInputMedium
    colorBorder.up: DesignTokens.colorBorderInputBase
    colorBorder.hover: DesignTokens.colorBorderInputHover
    colorBorder.focused: DesignTokens.colorBorderInputFocused
    colorBorderDisabled: DesignTokens.colorBorderInputDisabled
    widthBorderUp: DesignTokens.sizeBorderInputBase
    widthBorderFocused: DesignTokens.sizeBorderInputFocused
    widthBorderError: DesignTokens.sizeBorderInputError
    colorDropDownIcon: DesignTokens.colorIconSecondary
    colorDropDownIconFocused: DesignTokens.colorIconPrimary
    colorDropDownIconDisabled: DesignTokens.colorIconHint
    colorIcon: DesignTokens.colorIconSecondary
    colorIconFocused: DesignTokens.colorIconPrimary
    colorIconDisabled: DesignTokens.colorIconHint
    colorText: DesignTokens.colorFontPrimary
    colorTextFocused: DesignTokens.colorFontPrimary
    colorTextDisabled: DesignTokens.colorFontHint
    colorSecondaryText: DesignTokens.colorFontSecondary
    colorSupplementaryText: DesignTokens.colorFontSecondary
    colorSupplementaryTextDisabled: DesignTokens.colorFontHint
    colorError: DesignTokens.colorFeedbackDangerBase
    dropDownIcon.source: Icons.iconArrowDropDown
    error.anchors.leftMargin: DesignTokens.sizeSpacingSmall
    error.size: DesignTokens.sizeFontSmall
    error.weight: DesignTokens.weightFontNormal
    help.anchors.leftMargin: DesignTokens.sizeSpacingSmall
    help.size: DesignTokens.sizeFontSmall
    help.weight: DesignTokens.weightFontNormal
    primaryText.size: DesignTokens.sizeFontMedium
    primaryText.weight: DesignTokens.weightFontNormal
    secondaryText.size: DesignTokens.sizeFontSmall
    secondaryText.weight: DesignTokens.weightFontNormal
    spacing: DesignTokens.sizeSpacingSmall
    supplementaryTextMargin: DesignTokens.sizeSpacingXSmall
    targetHeight: DesignTokens.sizeHeightInputLarge
    isOpen: selectMenu !== null && (selectMenu.isAboutToShow || selectMenu.isOpen)
    animationBorderColor: ColorAnimation {
        duration: DesignTokens.timeDurationXxFast
    }
    animationHeight: NumberAnimation {
        duration: DesignTokens.timeDurationXFast
    }
    animatorErrorTextOpacity: OpacityAnimator {
        duration: DesignTokens.timeDurationXxFast
    }
    animatorHelpTextOpacity: OpacityAnimator {
        duration: DesignTokens.timeDurationXxFast
    }

    // Keyboard activation reaches clicked without a mouse event; the key handler toggles instead.
    onClicked: function (mouse) {
        if (mouse)
            toggleMenu()
    }
    onKeyInteractPressed: toggleMenu()
    onEnabledChanged: {
        if (!enabled && selectMenu)
            selectMenu.popup.close()
    }
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Right) {
            event.accepted = true
            if (selectMenu)
                selectMenu.open()
        } else if (event.key === Qt.Key_Left) {
            event.accepted = true
            if (selectMenu)
                selectMenu.close()
        }
    }
}
