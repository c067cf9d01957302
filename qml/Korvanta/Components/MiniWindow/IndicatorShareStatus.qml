import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A round badge telling what the user shares: a white icon on the information colour.
Rectangle {
    id: root

    property bool show: true
    property alias icon: glyph.source
    property color background: DesignTokens.colorFeedbackInfoBase

    visible: show
    width: visible ? DesignTokens.sizeIconMedium : 0
    height: DesignTokens.sizeIconMedium
    radius: height / 2
    color: background

    Icon {
        id: glyph
        anchors.centerIn: parent
        size: DesignTokens.sizeIconXSmall
        color: "white"
    }
}
