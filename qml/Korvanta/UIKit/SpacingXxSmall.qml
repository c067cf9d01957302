import QtQuick
import Korvanta.Style.Tokens

// A fixed square gap of the XxSmall spacing step.
Item {
    width: DesignTokens.sizeSpacingXxSmall
    height: width
}
