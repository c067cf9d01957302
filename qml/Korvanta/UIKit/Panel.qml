import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The library's panel in the kit's colours; elevation 1 to 3 casts the extra-small, medium or
// large shadow (any other positive elevation the extra-small one).
Q.Panel {
    id: panel

    property int elevation: 0

    readonly property string _shadow: elevation <= 0 ? "" : elevation === 2 ? "Medium" : elevation === 3 ? "Large"
                                                                                                      : "XSmall"

    background.color: DesignTokens.colorBackgroundPanelBase
    radius: DesignTokens.sizeRadiusPanelBase
    borderColor: DesignTokens.colorBorderPanelBase
    borderWidth: DesignTokens.sizeBorderPanelBase
    enableDropShadow: elevation > 0
    dropShadowBlur: _shadow !== "" ? DesignTokens["sizeShadow" + _shadow + "Blur"] : 0
    dropShadowColor: _shadow !== "" ? DesignTokens["colorShadow" + _shadow] : Qt.rgba(0, 0, 0, 0)
    dropShadowHorizontalOffset: _shadow !== "" ? DesignTokens["sizeShadow" + _shadow + "HOffset"] : 0
    dropShadowVerticalOffset: _shadow !== "" ? DesignTokens["sizeShadow" + _shadow + "VOffset"] : 0
}
