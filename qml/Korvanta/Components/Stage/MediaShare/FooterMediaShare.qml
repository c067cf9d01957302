import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The share menu's footer while something is shared: a divider and "Stop" across the width.
Column {
    id: root

    signal stopped()

    spacing: DesignTokens.sizeSpacingXSmall
    bottomPadding: DesignTokens.sizeSpacingXSmall

    Divider {
        width: parent.width
    }

    ButtonDanger {
        objectName: "footerMediaShareStopButton"
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 2 * DesignTokens.sizeSpacingXSmall
        height: DesignTokens.sizeHeightButtonXLarge
        text: I18n.dTr("mediashare", "tr_stop")
        onClicked: {
            if (typeof app !== "undefined" && app && app.video)
                app.video.stopAndResetMediaInput()
            root.stopped()
        }
    }
}
