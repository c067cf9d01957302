import QtQuick
import Korvanta.UIKit
import Korvanta.Components.Metric.WebRTCAudio

// The echo canceller's delay, echo return loss and its enhancement side by side.
ListItem {
    id: item

    readonly property int gaugeCount: 3
    readonly property real spacing: 0.03 * row.width
    readonly property real itemWidth: (row.width + spacing) / gaugeCount - spacing

    contentHeight: row.height

    Row {
        id: row
        objectName: "audioGaugeClusterWebRTCAudioRow"
        parent: item.content
        width: parent ? parent.width : 0
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        spacing: item.spacing

        GaugeWebRTCAudioDelayMs {
            objectName: "gaugeWebRTCAudioDelayMs"
            width: item.itemWidth
        }
        GaugeWebRTCAudioEchoReturnLoss {
            objectName: "gaugeWebRTCAudioEchoReturnLoss"
            width: item.itemWidth
        }
        GaugeWebRTCAudioEchoReturnLossEnhancement {
            objectName: "gaugeWebRTCAudioEchoReturnLossEnhancement"
            width: item.itemWidth
        }
    }
}
