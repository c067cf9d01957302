import QtQuick
import Quintel
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The block a list or panel shows while it has nothing to show: a faint icon, a heading and a
// short description, each left out when it has nothing to say. It fades in and out with `show`.
Column {
    id: root

    property string text: ""
    property string description: ""
    property int descriptionPreferredWidth: 275
    // A glyph of the icon font, or the address of a picture (an illustration drawn as it is).
    property string icon: ""
    readonly property alias iconContainer: iconContainer
    property real iconSize: DesignTokens.sizeIconEmptyStateBase
    readonly property alias primaryText: primary
    readonly property alias secondaryText: secondary
    property bool show: true
    readonly property bool __iconIsPicture: /^(qrc|file|https?):|\.(svg|png)$/i.test(root.icon)

    opacity: show ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation {
            duration: DesignTokens.timeDurationFast
        }
    }

    ScreenBreakpointHelper {
        id: breakpoints
    }

    Item {
        id: iconContainer
        objectName: "infoEmptyStateIcon"
        anchors.horizontalCenter: parent.horizontalCenter
        width: root.iconSize
        height: root.iconSize
        // A short window keeps its room for the words.
        visible: !breakpoints.heightBelowSM

        Icon {
            id: iconItem
            anchors.centerIn: parent
            source: root.__iconIsPicture ? "" : root.icon
            size: root.iconSize
            color: DesignTokens.colorIconHint
            opacity: 0.5
        }

        Q.SVG {
            objectName: "infoEmptyStatePicture"
            anchors.fill: parent
            source: root.__iconIsPicture ? root.icon : ""
            visible: root.__iconIsPicture
        }
    }

    SpacingXSmall {
        visible: primary.visible
    }

    TextH4 {
        id: primary
        objectName: "infoEmptyStateText"
        width: root.width
        text: root.text
        visible: text !== ""
        color: DesignTokens.colorFontPrimary
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }

    SpacingXxSmall {
        visible: secondary.visible
    }

    Text {
        id: secondary
        objectName: "infoEmptyStateDescription"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(root.width, root.descriptionPreferredWidth * SystemFont.fontScaleFactor)
        text: root.description
        visible: text !== ""
        color: DesignTokens.colorFontSecondary
        size: DesignTokens.sizeFontSmall
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
    }
}
