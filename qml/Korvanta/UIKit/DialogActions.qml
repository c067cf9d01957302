import QtQuick
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A dialog's action rows, inset from the dialog's sides.
QC.DialogActions {
    anchors.left: parent ? parent.left : undefined
    anchors.right: parent ? parent.right : undefined
    anchors.leftMargin: DesignTokens.sizeSpacingMedium
    anchors.rightMargin: DesignTokens.sizeSpacingMedium
    topPadding: DesignTokens.sizeSpacingMedium
    bottomPadding: DesignTokens.sizeSpacingSmall
    primaryRow.spacing: DesignTokens.sizeSpacingXSmall
    secondaryRow.spacing: DesignTokens.sizeSpacingXSmall
}
