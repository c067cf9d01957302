import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A small pill with a count, ringed in the panel colour so it stands off the badge it sits on.
Rectangle {
    id: root

    property string count: ""
    property bool infoStyle: true
    readonly property int ringWidth: 2

    objectName: "badgeUserCount"
    height: label.implicitHeight + 2 * ringWidth
    width: Math.max(height, label.implicitWidth + DesignTokens.sizeSpacingXSmall + 2 * ringWidth)
    radius: height / 2
    color: DesignTokens.colorBackgroundPanelBase

    Rectangle {
        objectName: "badgeUserCountFill"
        anchors.fill: parent
        anchors.margins: root.ringWidth
        radius: height / 2
        color: root.infoStyle ? DesignTokens.colorFeedbackInfoBase : DesignTokens.colorIconPrimary

        Text {
            id: label
            objectName: "badgeUserCountLabel"
            anchors.centerIn: parent
            text: root.count
            size: DesignTokens.sizeFontXSmall
            weight: DesignTokens.weightFontMedium
            color: root.infoStyle ? "white" : DesignTokens.colorBackgroundPanelBase
        }
    }
}
