import QtQuick
import Quintel.Controls as QC
import Korvanta.Style.Tokens

// The library's busy indicator in the kit's colours and size.
QC.BusyIndicator {
    color: DesignTokens.colorBackgroundBusyIndicatorBase
    backgroundColor: DesignTokens.colorBackgroundBusyIndicatorBackground
    borderWidth: DesignTokens.sizeBorderBusyIndicator
    size: DesignTokens.sizeIconXLarge
}
