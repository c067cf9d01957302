import QtQuick
import qtvexo
import Korvanta.Components
import Korvanta.Style.Tokens

// The company's logo at the left of the stage header, the company's own where it asks for it in
// rooms.
Logo {
    objectName: "roomLogo"
    canShowEnvBadge: true
    colorStockLogo: DesignTokens.colorIconPrimary
    showCustomLogo: !!App.clientService && !!App.clientService.company
                    && App.clientService.company.showCustomLogoInRoom === true

    Behavior on opacity {
        NumberAnimation { duration: DesignTokens.timeDurationXxFast }
    }
}
