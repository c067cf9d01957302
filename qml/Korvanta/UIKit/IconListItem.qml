import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// An icon for a list item's slot, vertically centred in it.
Icon {
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    color: DesignTokens.colorIconSecondary
}
