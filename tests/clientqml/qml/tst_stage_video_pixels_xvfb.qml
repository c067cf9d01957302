import QtQuick
import QtTest
import QtMultimedia
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Settings
import Korvanta.Style.Tokens
import KorvantaTest 1.0

// A tile's picture as it is drawn with OpenGL: frames of a test source fed through the output
// adapter, cropped or letterboxed by the shape rule, under the post-processing shader, and a
// shader that cannot be built turning post-processing off, and the rounded corners over both.
TestCase {
    id: testCase
    name: "StageVideoPixels"
    width: 800
    height: 600
    visible: true
    when: windowShown

    QtObject {
        id: app
        property QtObject video: fakeVideo
        property QtObject helpers: null
        property QtObject settings: appSettings
        property QtObject currentRoom: null
        property QtObject raisedHandsProxyModelAll: null
    }

    DynSettingsApp {
        id: appSettings
    }

    // Blue frames whose brightness climbs and wraps around: the tests wait for a bright one.
    BlueVideoFrameGenerator {
        id: camera
        width: 64
        height: 48
        speed: 200
    }

    QtObject {
        id: fakeVideo
        property QtObject localFaceVideoCapture: camera
        property QtObject upstreamFaceVideoCapture: null
        property QtObject screenCapture: null
        property bool videoCapturingCorrectly: true
        property bool screenCapturingCorrectly: false
        property bool maxProGrid: false
        function shouldMirrorLocalVideo(device) { return false }
    }

    Component {
        id: tileComponent
        UserVideoElement {
            enableNameLabel: false
        }
    }

    Component {
        id: brokenShader
        ShaderEffect {
            property var source
            property size sourceSize
            fragmentShader: "qrc:/no/such/shader.frag.qsb"
        }
    }

    Component {
        id: elementComponent
        VideoElement {
            width: 320
            height: 240
            source: camera
            enableVideoShaderEffect: appSettings.enableVideoPostProcessing.value === true
        }
    }

    Component {
        id: scalingComponent
        Item {
            property alias output: output
            property alias helper: helper
            width: 480
            height: 240

            VideoOutput {
                id: output
                anchors.fill: parent
            }
            VideoOutputAdapter {
                id: adapter
                videoOutput: output
            }
            VideoCaptureScalingHelper {
                id: helper
                videoCapture: adapter.videoSource
                videoOutput: output
            }
            function feed(source) { adapter.videoSource = source }
        }
    }

    function test_captureShownOnceItsShapeMatches_data() {
        return [
            { tag: "letterboxed: the content has the frame's shape", fillMode: VideoOutput.PreserveAspectFit, ready: true },
            { tag: "cropped: the content has the frame's shape", fillMode: VideoOutput.PreserveAspectCrop, ready: true },
            { tag: "stretched: another shape", fillMode: VideoOutput.Stretch, ready: false },
        ]
    }

    function test_captureShownOnceItsShapeMatches(data) {
        const item = createTemporaryObject(scalingComponent, testCase, { "output.fillMode": data.fillMode })
        verify(item)
        compare(item.output.fillMode, data.fillMode)
        // No capture, no frame: nothing to show.
        verify(!item.helper.readyToShow)
        item.feed(camera)
        tryCompare(item.output.sourceRect, "width", 64, 5000)
        tryCompare(item.helper, "readyToShow", data.ready)
    }

    function selfTile(properties) {
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", self: true, name: "Ada" }))
        properties.user = App.userModel.self
        const element = createTemporaryObject(tileComponent, testCase, properties)
        verify(element)
        tryCompare(element.videoElement.sourceRect, "width", 64, 5000)
        tryCompare(element.videoElement.videoLoader, "opacity", 1, 5000)
        return element
    }

    function isBright(colour) {
        return colour.b > 0.4 && colour.r < 0.15 && colour.g < 0.15
    }

    function isBlack(colour) {
        return colour.r < 0.05 && colour.g < 0.05 && colour.b < 0.05
    }

    // A grab of the item taken while the frame is bright.
    function brightGrab(item) {
        let image = null
        tryVerify(function() {
            image = grabImage(item)
            return isBright(image.pixel(item.width / 2, item.height / 2))
        }, 10000, "no bright frame drawn")
        return image
    }

    function init() {
        KorvantaTestHelper.clearUsers(App.userModel)
        appSettings.enableVideoPostProcessing.value = false
    }

    function cleanupTestCase() {
        KorvantaTestHelper.clearUsers(App.userModel)
        appSettings.enableVideoPostProcessing.value = false
    }

    function test_cropOrLetterbox_data() {
        return [
            { tag: "same shape: the picture fills the tile", width: 320, height: 240, crop: true, edgeBlue: true },
            { tag: "a wide tile: letterboxed", width: 480, height: 240, crop: false, edgeBlue: false },
            { tag: "a wide tile in the speaker's style crops up to twice the shape", width: 480, height: 240,
              style: UserVideoElement.StyleSpeakerViewPrimary, crop: true, edgeBlue: true },
            { tag: "a wide thumbnail is always cropped", width: 480, height: 240,
              style: UserVideoElement.StyleSpeakerViewFaceThumb, crop: true, edgeBlue: true },
        ]
    }

    function test_cropOrLetterbox(data) {
        const properties = { width: data.width, height: data.height }
        if (data.style !== undefined)
            properties.style = data.style
        const element = selfTile(properties)
        compare(element.viewState, "picture")
        compare(element.videoElement.cropping, data.crop)
        const image = brightGrab(element)
        const edge = image.pixel(4, data.height / 2)
        if (data.edgeBlue)
            verify(isBright(edge), "edge " + edge)
        else
            verify(isBlack(edge), "edge " + edge)
        // No radius, no hand, no name: nothing else draws over the middle.
        verify(isBright(image.pixel(data.width / 2, 4)))
    }

    function test_noPictureShowsTheBackground() {
        fakeVideo.videoCapturingCorrectly = false
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", self: true, name: "Ada", initials: "AL" }))
        const element = createTemporaryObject(tileComponent, testCase, { user: App.userModel.self, width: 320, height: 240 })
        verify(element)
        compare(element.viewState, "initials")
        waitForRendering(element)
        const image = grabImage(element)
        verify(Qt.colorEqual(image.pixel(4, 4), DesignTokens.colorBackgroundPanelBase), "corner " + image.pixel(4, 4))
        fakeVideo.videoCapturingCorrectly = true
    }

    // A rounded tile: the colour behind it covers the outside of each of the four corners, over the
    // picture as over the initials, while just inside each arc and along the straight edges the
    // tile's own content shows.
    function test_roundedCorners_data() {
        return [
            { tag: "over the picture", picture: true },
            { tag: "over the initials", picture: false },
        ]
    }

    function test_roundedCorners(data) {
        const radius = 16
        const properties = { width: 320, height: 240, radius: radius, radiusOverlayColor: "#ff0000" }
        let element = null
        let image = null
        if (data.picture) {
            element = selfTile(properties)
            compare(element.viewState, "picture")
            image = brightGrab(element)
        } else {
            fakeVideo.videoCapturingCorrectly = false
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", self: true, name: "Ada", initials: "AL" }))
            properties.user = App.userModel.self
            element = createTemporaryObject(tileComponent, testCase, properties)
            verify(element)
            compare(element.viewState, "initials")
            waitForRendering(element)
            image = grabImage(element)
            fakeVideo.videoCapturingCorrectly = true
        }
        const content = function(colour) {
            return data.picture ? isBright(colour) : Qt.colorEqual(colour, DesignTokens.colorBackgroundPanelBase)
        }
        const isOverlay = function(colour) { return colour.r > 0.8 && colour.g < 0.2 && colour.b < 0.2 }
        const w = element.width
        const h = element.height
        // Each corner: the outermost pixel, and a pixel inside the arc, 7 pixels in on both axes.
        const corners = [
            { name: "upper left", outside: [1, 1], inside: [7, 7] },
            { name: "upper right", outside: [w - 2, 1], inside: [w - 8, 7] },
            { name: "lower left", outside: [1, h - 2], inside: [7, h - 8] },
            { name: "lower right", outside: [w - 2, h - 2], inside: [w - 8, h - 8] },
        ]
        for (const corner of corners) {
            const outside = image.pixel(corner.outside[0], corner.outside[1])
            verify(isOverlay(outside), corner.name + " outside the arc: " + outside)
            const inside = image.pixel(corner.inside[0], corner.inside[1])
            verify(content(inside), corner.name + " inside the arc: " + inside)
        }
        // The straight edges stay uncovered right up to the tile's border.
        const edges = [[0, h / 2], [w - 1, h / 2], [w / 2, 0], [w / 2, h - 1], [radius + 2, 0], [0, radius + 2]]
        for (const edge of edges) {
            const pixel = image.pixel(edge[0], edge[1])
            verify(content(pixel), "edge at " + edge + ": " + pixel)
        }
    }

    // A mirrored picture turns about the element's vertical centre line: its left edge lies at the
    // element's right edge. An unmirrored one lies as it is, and a flip set later still applies.
    function test_mirroredPicture_data() {
        return [
            { tag: "as it is", flip: false, left: 0, right: 320 },
            { tag: "mirrored", flip: true, left: 320, right: 0 },
            { tag: "mirrored after loading", flip: false, flipLater: true, left: 320, right: 0 },
        ]
    }

    function test_mirroredPicture(data) {
        const element = createTemporaryObject(elementComponent, testCase, { flip: data.flip })
        verify(element)
        element.videoLoader.active = true
        tryCompare(element.videoLoader, "status", Loader.Ready)
        tryCompare(element.sourceRect, "width", 64, 5000)
        if (data.flipLater)
            element.flip = true
        const content = element.videoLoader.item
        fuzzyCompare(content.mapToItem(element, 0, 120).x, data.left, 0.01)
        fuzzyCompare(content.mapToItem(element, 320, 120).x, data.right, 0.01)
        brightGrab(element)
    }

    function test_postProcessingShader() {
        appSettings.enableVideoPostProcessing.value = true
        const element = selfTile({ width: 320, height: 240 })
        const video = element.videoElement
        tryVerify(function() { return video.videoShaderEffectItem !== null })
        const shader = video.videoShaderEffectItem
        tryCompare(shader, "status", ShaderEffect.Compiled, 5000)
        compare(shader.sourceSize, Qt.size(64, 48))
        // The tile is five times the picture: sharpened with the default strength, no smoothing.
        fuzzyCompare(shader.sharpness, 0.15, 0.0001)
        compare(shader.bilinearFilterAlpha, 0)
        compare(shader.vibrance, 0)
        // The picture shows, through the shader.
        brightGrab(element)
        verify(appSettings.enableVideoPostProcessing.value)
    }

    function test_shaderFailureTurnsPostProcessingOff() {
        appSettings.enableVideoPostProcessing.value = true
        ignoreWarning("VideoElement shader program failed to compile or link. Video post processing is now disabled.")
        const element = createTemporaryObject(elementComponent, testCase, { videoShaderEffect: brokenShader })
        verify(element)
        element.videoLoader.active = true
        tryCompare(appSettings.enableVideoPostProcessing, "value", false, 5000)
        // The shader is gone and the plain picture shows.
        tryCompare(element, "videoShaderEffectItem", null)
        brightGrab(element)
    }
}
