import QtQuick.Templates as T
import Korvanta.Style.Tokens

// A round icon-only button. Its text is not shown: it serves the screen reader and the tooltip.
Button {
    id: control

    property real size: DesignTokens.sizeHeightButtonMedium
    property real iconSize: DesignTokens.sizeIconMedium

    display: T.AbstractButton.IconOnly
    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    preferredWidth: size
    maximumWidth: size
    icon.width: iconSize
    icon.height: iconSize
    leftPadding: 0
    rightPadding: 0
    topPadding: 0
    bottomPadding: 0
}
