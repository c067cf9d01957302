import QtQuick
import qtvexo
import Quintel
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The picture of one shared medium: frames from the decoder whenever there is one, else from the
// local capture once it delivers. It is ready to show once frame and output agree on the shape.
Item {
    id: root

    property QtObject videoDecoder: null
    property QtObject videoCapture: null
    property int fillMode: Qt.KeepAspectRatio
    property bool videoVisible: true
    property int wasmMaxFPS: 0

    readonly property QtObject frameSource: videoDecoder ? videoDecoder
                                                         : videoCapture && videoCapture.videoSize.width > 0
                                                           ? videoCapture : null
    readonly property size frameSize: frameSource ? frameSource.videoSize : Qt.size(0, 0)
    readonly property rect contentRect: output.contentRect
    readonly property bool readyToShow: StageArithmetic.captureReadyToShow(frameSize.width, frameSize.height,
                                                                           contentRect.width, contentRect.height)
    readonly property alias output: output

    objectName: "mediaVideoOutput"

    VideoOutput {
        id: output
        objectName: "mediaVideoOutputPicture"
        anchors.fill: parent
        fillMode: root.fillMode
        visible: root.videoVisible
    }

    VideoOutputAdapter {
        videoSource: root.frameSource
        videoOutput: output
        wasmMaxFPS: root.wasmMaxFPS
    }
}
