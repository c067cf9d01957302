import QtQuick
import QtQuick.Templates as T
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// For developers: a thin bar beside a participant that shows how deep the participant's audio
// jitter buffer is, green when empty and red at 100 or more.
Loader {
    id: root

    property QtObject user: null
    readonly property QtObject devSettings: typeof app !== "undefined" && app ? app.settingsDev || null : null
    readonly property bool debuggingEnabled: !!devSettings && !!devSettings.enableJitterBufferDebugging
                                             && devSettings.enableJitterBufferDebugging.value === true

    // The bar's height in a background `height` high, and its colour, for a depth (-1 without
    // media).
    function barHeight(depth, height) {
        return Math.max(0, Math.min(depth / 100 * height, height))
    }
    function barColor(depth) {
        const share = Math.max(0, depth) / 100
        return Qt.rgba(Math.min(1, share), Math.max(0, 1 - share), 0, 1)
    }

    objectName: "indicatorJitterBufferDepth"
    width: 5
    height: parent ? parent.height * 0.8 : 0
    active: App.devMode && debuggingEnabled && !!user && user.self !== true && user.inSameSubroom === true
    sourceComponent: Component {
        Rectangle {
            id: background

            readonly property int depth: root.user && root.user.audioMedia ? root.user.audioMedia.jitterBufferDepth : -1

            color: DesignTokens.colorBackgroundBase
            radius: width / 2

            Rectangle {
                objectName: "indicatorJitterBufferDepthBar"
                anchors.bottom: parent.bottom
                width: parent.width
                height: root.barHeight(background.depth, parent.height)
                radius: background.radius
                color: root.barColor(background.depth)
            }

            MouseArea {
                id: hoverArea
                anchors.fill: parent
                anchors.leftMargin: -4
                anchors.rightMargin: -4
                hoverEnabled: true
                acceptedButtons: Qt.NoButton
                T.ToolTip.visible: containsMouse
                T.ToolTip.text: String(background.depth)
            }
        }
    }
}
