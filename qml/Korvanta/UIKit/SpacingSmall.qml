import QtQuick
import Korvanta.Style.Tokens

// A fixed square gap of the Small spacing step.
Item {
    width: DesignTokens.sizeSpacingSmall
    height: width
}
