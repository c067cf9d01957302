import QtQuick
import Korvanta.Style.Tokens

// A fixed square gap of the XSmall spacing step.
Item {
    width: DesignTokens.sizeSpacingXSmall
    height: width
}
