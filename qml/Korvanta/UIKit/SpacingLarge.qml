import QtQuick
import Korvanta.Style.Tokens

// A fixed square gap of the Large spacing step.
Item {
    width: DesignTokens.sizeSpacingLarge
    height: width
}
