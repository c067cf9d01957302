import QtQuick
import qtvexo
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// Tells when a capture is shown without the scaling glitch of its first frames: the frames and
// the output's content have the same shape. Owners show the picture only then.
QtObject {
    property QtObject videoCapture: null
    property Item videoOutput: null
    readonly property bool readyToShow: videoCapture !== null && videoOutput !== null
                                        && StageArithmetic.captureReadyToShow(videoCapture.videoSize.width,
                                                                              videoCapture.videoSize.height,
                                                                              videoOutput.contentRect.width,
                                                                              videoOutput.contentRect.height)
}
