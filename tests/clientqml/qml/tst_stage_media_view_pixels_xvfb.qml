import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import KorvantaTest 1.0

// A shared medium's picture as it is drawn with OpenGL: the local capture's frames fitted into a
// wider output (with bars at the sides), ready once frame and output agree, and nothing drawn
// while the stream is not live.
TestCase {
    id: testCase
    name: "StageMediaViewPixels"
    width: 800
    height: 600
    visible: true
    when: windowShown

    // Blue frames whose brightness climbs and wraps around: the tests wait for a bright one.
    BlueVideoFrameGenerator {
        id: capture
        width: 64
        height: 48
        speed: 200
    }

    Component {
        id: generatorComponent
        BlueVideoFrameGenerator {
            width: 32
            height: 18
        }
    }

    Component {
        id: outputComponent
        MediaVideoOutput {
            width: 480
            height: 240
        }
    }

    function isBright(colour) {
        return colour.b > 0.4 && colour.r < 0.15 && colour.g < 0.15
    }

    function test_fittedPicture() {
        const output = createTemporaryObject(outputComponent, testCase, { videoCapture: capture })
        verify(output)
        // The capture is taken once it delivers frames.
        tryCompare(output, "frameSource", capture, 5000)
        tryVerify(function () { return output.readyToShow }, 5000)
        // 4 : 3 frames in a 2 : 1 output: the picture is as high as the output and centred.
        compare(Math.round(output.contentRect.height), 240)
        compare(Math.round(output.contentRect.width), 320)
        let image = null
        tryVerify(function () {
            image = grabImage(output)
            return isBright(image.pixel(output.width / 2, output.height / 2))
        }, 5000)
        const bar = image.pixel(20, output.height / 2)
        verify(!isBright(bar), "bar " + bar)

        // The output is hidden while the stream is not live.
        output.videoVisible = false
        const hidden = grabImage(output).pixel(output.width / 2, output.height / 2)
        verify(!isBright(hidden), "hidden " + hidden)
    }

    // A decoder wins over the capture; without either nothing is ready.
    function test_sourceChoice() {
        const output = createTemporaryObject(outputComponent, testCase)
        verify(output.frameSource === null)
        verify(!output.readyToShow)
        output.videoCapture = capture
        tryCompare(output, "frameSource", capture, 5000)
        const decoder = createTemporaryObject(generatorComponent, testCase)
        output.videoDecoder = decoder
        compare(output.frameSource, decoder)
    }
}
