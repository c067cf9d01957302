import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One glyph of the icon font in the kit's primary icon colour and medium size.
Q.Icon {
    color: DesignTokens.colorIconPrimary
    size: DesignTokens.sizeIconMedium
}
