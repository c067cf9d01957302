import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The status row of one network check channel: a coloured dot and the channel's name. The dot
// pulses while the channel is being checked.
Row {
    id: item

    property bool busy: false
    property int state: PortCheckerChannel.NotStarted
    property string text

    readonly property color dotColor: state === PortCheckerChannel.Passed ? DesignTokens.colorFeedbackSuccessBase
                                      : state === PortCheckerChannel.Failed ? DesignTokens.colorFeedbackDangerBase
                                      : DesignTokens.colorFeedbackInfoBase

    spacing: DesignTokens.sizeSpacingXSmall

    Rectangle {
        id: dot
        objectName: "portCheckerDot"
        anchors.verticalCenter: parent.verticalCenter
        width: DesignTokens.sizeIconSmall
        height: width
        radius: width / 2
        color: item.dotColor

        SequentialAnimation on opacity {
            objectName: "portCheckerPulse"
            running: item.busy
            loops: Animation.Infinite
            alwaysRunToEnd: true

            NumberAnimation { to: 0.7 }
            NumberAnimation { to: 1 }
        }
    }

    Text {
        objectName: "portCheckerText"
        anchors.verticalCenter: parent.verticalCenter
        text: item.text
        weight: item.state === PortCheckerChannel.Failed ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
    }
}
