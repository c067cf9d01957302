import QtQuick
import QtTest
import Quintel.Datavis

TestCase {
    name: "Datavis"

    GraphData {
        id: data
        bufferSize: 3
        forcedUpdateInterval: 0
        enableStatistics: true
    }

    LineGraph {
        id: graph
        width: 220
        height: 120
        datasets: [data.dataset]
        dataColors: ["red"]
    }

    function test_samplesFeedTheGraph() {
        data.setInputValue(2)
        data.inputValue = 4
        compare(data.dataset, [0, 2, 4])
        compare(data.average, 3)
        compare(graph.datasets[0], [0, 2, 4])
        compare(graph.gridLineColor, "#333333")
    }
}
