import QtQuick
import Korvanta.Style.Tokens

// A fixed square gap of the XLarge spacing step.
Item {
    width: DesignTokens.sizeSpacingXLarge
    height: width
}
