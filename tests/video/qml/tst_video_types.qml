import QtQuick
import QtMultimedia
import QtTest
import qtvexo 1.0

TestCase {
    id: testCase
    name: "VideoTypesInQml"
    width: 320
    height: 240
    when: windowShown

    BlueVideoFrameGenerator { id: generator; width: 64; height: 48 }

    VideoOutput {
        id: output
        anchors.fill: parent
    }

    VideoOutputAdapter {
        id: adapter
        videoSource: generator
        videoOutput: output
    }

    function test_creatableTypes_data() {
        return [
            { tag: "BlueVideoFrameGenerator", source: "BlueVideoFrameGenerator {}" },
            { tag: "VideoEncoder", source: "VideoEncoder {}" },
            { tag: "VideoOutputAdapter", source: "VideoOutputAdapter {}" },
            { tag: "VideoSinkBlackHole", source: "VideoSinkBlackHole {}" },
            { tag: "VideoSizeChangeLimiter", source: "VideoSizeChangeLimiter { maxChangesPerSecond: 1 }" },
            { tag: "VideoCapture", source: "VideoCapture { timeoutInterval: 5000 }" },
            { tag: "VideoDeviceFilterProxyModel", source: "VideoDeviceFilterProxyModel { allowedTypes: [VideoDeviceInfo.Camera] }" },
            { tag: "UserInputReceiver", source: "UserInputReceiver {}" },
        ]
    }

    function test_creatableTypes(data) {
        var object = Qt.createQmlObject("import qtvexo 1.0; " + data.source, testCase)
        verify(object !== null)
        object.destroy()
    }

    function test_enumerationsAreReadable() {
        compare(CaptureDeviceBase.Capturing, 2)
        compare(CaptureDeviceBase.Stopped, 0)
        compare(VpxConfig.CpuUsedMax, 16)
        compare(VpxConfig.VP8NoiseSensitivity_Adaptive, 4)
        compare(VideoDeviceInfo.Application, 4)
        compare(VideoDeviceInfo.RGBFlagGenerator, 8)
        compare(CameraPosition.FrontFace, 2)
        compare(VideoDeviceFilterProxyModel.Name, 1)
    }

    function test_deviceTypesAreNotCreatable_data() {
        return [ { tag: "VideoDeviceInfo" }, { tag: "VideoDeviceManager" } ]
    }

    function test_deviceTypesAreNotCreatable(data) {
        var failure = ""
        try {
            Qt.createQmlObject("import qtvexo 1.0; " + data.tag + " {}", testCase)
        } catch (e) {
            failure = e.qmlErrors[0].message
        }
        verify(failure.indexOf("Provided by the dark side") >= 0, failure)
    }

    function test_captureWithoutADeviceIsStopped() {
        var capture = Qt.createQmlObject("import qtvexo 1.0; VideoCapture { timeoutInterval: 0 }", testCase)
        compare(capture.status, CaptureDeviceBase.Stopped)
        compare(capture.captureId, -1)
        compare(capture.timeoutInterval, 1)
        compare(capture.isAudioCaptureAvailable, false)
        capture.destroy()
    }

    function test_decoderIsNotCreatable() {
        var failure = ""
        try {
            Qt.createQmlObject("import qtvexo 1.0; VideoDecoder {}", testCase)
        } catch (e) {
            failure = e.qmlErrors[0].message
        }
        verify(failure.indexOf("Provided by the dark side") >= 0, failure)
    }

    function test_encoderPropertiesFromQml() {
        var encoder = Qt.createQmlObject("import qtvexo 1.0; VideoEncoder { bitrate: 100; fps: 120 }", testCase)
        compare(encoder.bitrate, 500)
        compare(encoder.fps, 60)
        encoder.vpxConfig.cpuUsed = 20
        compare(encoder.vpxConfig.cpuUsed, 16)
        encoder.destroy()
    }

    function test_adapterShowsFramesInAVideoOutput() {
        verify(output.videoSink !== null)
        compare(adapter.videoOutput, output)
        tryVerify(function() { return output.sourceRect.width === 64 }, 5000)
        compare(output.sourceRect.height, 48)
        compare(generator.videoSize, Qt.size(64, 48))
    }
}
