import QtQuick
import Korvanta.Style.Tokens

// A divider line inset from its parent's edges by its paddings.
DividerFullBleed {
    property int padding: DesignTokens.sizeSpacingSmall
    property int leftPadding: padding
    property int rightPadding: padding

    anchors.leftMargin: leftPadding
    anchors.rightMargin: rightPadding
    height: DesignTokens.sizeHeightDividerBase
    color: DesignTokens.colorBackgroundDividerBase
}
