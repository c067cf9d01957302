import QtQuick
import Korvanta.Style.Tokens

// A fixed square gap of the Medium spacing step.
Item {
    width: DesignTokens.sizeSpacingMedium
    height: width
}
