import QtQuick
import Korvanta.UIKit

// The audio processing's load, the neural voice probability and the input level side by side.
ListItem {
    id: item

    readonly property int gaugeCount: 3
    readonly property real spacing: 0.03 * row.width
    readonly property real itemWidth: (row.width + spacing) / gaugeCount - spacing

    contentHeight: row.height

    Row {
        id: row
        objectName: "audioGaugeClusterRow"
        parent: item.content
        width: parent ? parent.width : 0
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        spacing: item.spacing

        GaugeAudioCPU {
            objectName: "gaugeAudioCPU"
            width: item.itemWidth
        }
        GaugeRNN {
            objectName: "gaugeRNN"
            width: item.itemWidth
        }
        GaugeVAD {
            objectName: "gaugeVAD"
            width: item.itemWidth
        }
    }
}
