import QtQuick
import Korvanta.Style.Tokens

// A fixed square gap of the XxxSmall spacing step.
Item {
    width: DesignTokens.sizeSpacingXxxSmall
    height: width
}
