import QtQuick
import QtQuick.Window
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One small numbered window in the top-left corner of every screen, so that the user can tell
// the screens of the share menu apart. The windows are tool tips: on top, never focused.
Item {
    id: root

    property int highlightIndex: -1
    property bool show: false
    readonly property alias windows: instantiator

    Instantiator {
        id: instantiator
        model: Qt.application.screens
        delegate: Window {
            id: indexWindow
            required property var modelData
            required property int index
            readonly property bool highlighted: index === root.highlightIndex

            objectName: "screenIndexInfoWindow" + index
            screen: modelData
            flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus | Qt.WindowStaysOnTopHint
                   | Qt.NoDropShadowWindowHint
            color: "transparent"
            x: modelData.virtualX + DesignTokens.sizeSpacingSmall
            y: modelData.virtualY + DesignTokens.sizeSpacingSmall
            width: 72 + 2 * DesignTokens.sizeSpacingXSmall
            height: width
            visible: root.show

            Rectangle {
                objectName: "screenIndexInfoPanel"
                anchors.centerIn: parent
                width: 72
                height: 72
                radius: DesignTokens.sizeRadiusSmall
                color: indexWindow.highlighted ? DesignTokens.colorFeedbackInfoBase : DesignTokens.colorBackgroundPanelBase
                border.width: 1
                border.color: DesignTokens.colorIconHint

                Text {
                    objectName: "screenIndexInfoNumber"
                    anchors.centerIn: parent
                    text: String(indexWindow.index + 1)
                    size: DesignTokens.sizeFontXxLarge
                    weight: DesignTokens.weightFontMedium
                    color: indexWindow.highlighted ? "white" : DesignTokens.colorFontPrimary
                }
            }
        }
    }

    // Such windows take the focus on some systems: the main window gets it back.
    Timer {
        interval: 100
        running: true
        onTriggered: {
            if (typeof app !== "undefined" && app && app.raiseAndActivateWindow)
                app.raiseAndActivateWindow()
        }
    }
}
