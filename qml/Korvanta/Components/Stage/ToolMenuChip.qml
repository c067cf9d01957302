import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A status chip of the tool menu. It fades and narrows away when it should not show, and keeps
// its enabled colours while disabled, so that a chip that only informs reads like the others.
Chip {
    id: chip

    property bool show: true

    opacity: show ? 1 : 0
    visible: opacity > 0
    width: show ? implicitWidth : 0
    colorBackground.up: DesignTokens.colorBackgroundPanelBase
    colorBackgroundDisabled: colorBackground.up
    colorContentDisabled: colorContent
    backdropRectangle.anchors.margins: checked ? 1 : 0.5

    Behavior on opacity {
        NumberAnimation { duration: DesignTokens.timeDurationXFast }
    }
    Behavior on width {
        NumberAnimation { duration: DesignTokens.timeDurationXFast }
    }
}
