import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components

// What the camera preview shows, the first that applies: the camera-off icon (and the error) where
// waiting would not help (no access, no camera, the camera turned off), else the busy indicator
// until the capture delivers frames. Only the local face capture of a camera that is on is kept
// running, and every read of the video controller holds while it is absent.
TestCase {
    id: testCase
    name: "ComponentsCameraPreview"
    visible: true
    when: windowShown

    // The video controller as the preview reads it, over real captures.
    QtObject {
        id: app
        property QtObject video: fakeVideo
    }

    QtObject {
        id: fakeVideo
        property VideoCapture localFaceVideoCapture: VideoCapture {}
        property QtObject cameraAccessChecker: QtObject {
            id: accessChecker
            property bool isDenied: false
        }
        property ListModel cameraDeviceProxyModel: ListModel {
            id: cameras
        }
        property QtObject faceVideoCaptureDeviceAccessController: QtObject {
            id: accessController
            property int refCount: 0
            function register() { ++refCount }
            function unregister() { --refCount }
        }
        function shouldMirrorLocalVideo(device) {
            return true
        }
    }

    VideoCapture {
        id: otherCapture
    }

    Component {
        id: previewComponent
        CameraPreview {
            width: 320
            height: 180
            errorMessage: "The camera isn't responding"
        }
    }

    property int savedMode: BandwidthManager.Normal

    function initTestCase() {
        verify(App.bandwidthManager)
        savedMode = App.bandwidthManager.bandwidthSavingMode
    }

    function init() {
        app.video = fakeVideo
        accessChecker.isDenied = false
        accessController.refCount = 0
        cameras.clear()
        cameras.append({ name: "Fake camera" })
        App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Normal
    }

    function cleanupTestCase() {
        App.bandwidthManager.bandwidthSavingMode = savedMode
    }

    function test_statusOrder_data() {
        return [
            { tag: "camera there, no frames yet: busy", off: false, denied: false, none: false, disabled: false,
              errorShown: false, keepsCapture: true },
            { tag: "access denied", denied: true, off: true, none: false, disabled: false, errorShown: true,
              keepsCapture: true },
            { tag: "no camera", cameras: 0, off: true, denied: false, none: true, disabled: false, errorShown: true,
              keepsCapture: true },
            { tag: "turned off, honoured", respect: true, minimum: true, off: true, denied: false, none: false,
              disabled: true, errorShown: true, keepsCapture: false },
            { tag: "turned off, not honoured: busy", respect: false, minimum: true, off: false, denied: false,
              none: false, disabled: false, errorShown: false, keepsCapture: true },
            { tag: "reduced mode is not off", respect: true, reduced: true, off: false, denied: false, none: false,
              disabled: false, errorShown: false, keepsCapture: true },
            { tag: "turned off and missing", respect: true, minimum: true, cameras: 0, off: true, denied: false,
              none: true, disabled: true, errorShown: true, keepsCapture: false },
            { tag: "camera off without an error text", respect: true, minimum: true, message: "", off: true,
              denied: false, none: false, disabled: true, errorShown: false, keepsCapture: false },
            { tag: "another capture: not kept running", other: true, off: false, denied: false, none: false,
              disabled: false, errorShown: false, keepsCapture: false },
            { tag: "no video controller", noVideo: true, off: true, denied: false, none: true, disabled: false,
              errorShown: true, keepsCapture: false },
        ]
    }

    function test_statusOrder(data) {
        accessChecker.isDenied = data.denied
        if (data.cameras === 0)
            cameras.clear()
        if (data.minimum)
            App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Minimum
        if (data.reduced)
            App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Reduced
        if (data.noVideo)
            app.video = null
        const properties = { respectBandwidthSavingMode: data.respect === true }
        if (data.message !== undefined)
            properties.errorMessage = data.message
        if (data.other)
            properties.videoCapture = otherCapture
        const preview = createTemporaryObject(previewComponent, testCase, properties)
        verify(preview)

        compare(preview.cameraAccessDenied, data.denied)
        compare(preview.noCameraAttached, data.none)
        compare(preview.cameraUnavailable, data.denied || data.none)
        compare(preview.cameraDisabled, data.disabled)
        // No device is selected and the capture is stopped: never a picture here.
        verify(preview.captureError)
        verify(preview.invalidFrameSize)
        verify(preview.cameraImageUnavailable)
        compare(findChild(preview, "cameraPreviewPicture").opacity, 0)
        verify(findChild(preview, "cameraPreviewCentre").visible)

        compare(preview.cameraOff, data.off)
        compare(findChild(preview, "cameraPreviewCameraOff").visible, data.off)
        compare(findChild(preview, "cameraPreviewBusy").visible, !data.off)
        compare(preview.errorShown, data.errorShown)
        // The error card carries the error text exactly while an error is shown; only a denial
        // can be mended by a click (asking for access).
        const card = findChild(preview, "cameraPreviewErrorCard")
        compare(card.visible, data.errorShown)
        if (data.errorShown) {
            compare(card.item.title.text, preview.errorMessage)
            compare(card.item.interactive, data.denied)
            tryCompare(card.item, "opacity", 1)
        }
        const enabler = findChild(preview, "cameraPreviewCaptureEnabler")
        compare(enabler.active, data.keepsCapture)
        // The enabler holds the camera open exactly then.
        if (!data.noVideo)
            compare(accessController.refCount, data.keepsCapture ? 1 : 0)
        preview.destroy()
        tryCompare(accessController, "refCount", 0)
    }

    // The picture and the centre cover the preview itself, not a layer below it.
    function test_pictureAndCentreCoverThePreview() {
        cameras.clear()
        const preview = createTemporaryObject(previewComponent, testCase)
        const picture = findChild(preview, "cameraPreviewPicture")
        const corner = picture.mapToItem(preview, 0, 0)
        compare(corner.x, 0)
        compare(corner.y, 0)
        compare(picture.width, preview.width)
        compare(picture.height, preview.height)
        const centre = findChild(preview, "cameraPreviewCentre")
        const middle = centre.mapToItem(preview, centre.width / 2, centre.height / 2)
        fuzzyCompare(middle.x, preview.width / 2, 1)
        fuzzyCompare(middle.y, preview.height / 2, 1)
    }

    function test_defaultCaptureIsTheLocalFaceCapture() {
        const preview = createTemporaryObject(previewComponent, testCase)
        compare(preview.videoCapture, fakeVideo.localFaceVideoCapture)
        compare(preview.deviceName, "")
        verify(preview.videoOutput !== null)
        compare(preview.videoOutput.transform[0].xScale, -1, "the local camera is mirrored")
        app.video = null
        compare(preview.videoCapture, null)
        compare(findChild(preview, "cameraPreviewCaptureEnabler").active, false)
    }

    function test_cameraTurnedOffLater() {
        const preview = createTemporaryObject(previewComponent, testCase, { respectBandwidthSavingMode: true })
        compare(findChild(preview, "cameraPreviewCaptureEnabler").active, true)
        App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Minimum
        verify(preview.cameraDisabled)
        compare(findChild(preview, "cameraPreviewCaptureEnabler").active, false)
        verify(findChild(preview, "cameraPreviewCameraOff").visible)
        App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Normal
        compare(findChild(preview, "cameraPreviewCaptureEnabler").active, true)
        verify(findChild(preview, "cameraPreviewBusy").visible)
    }

    function test_statusTextHidesTheDeviceName() {
        const preview = createTemporaryObject(previewComponent, testCase, { showDeviceName: true })
        const status = findChild(preview, "cameraPreviewStatus")
        const name = findChild(preview, "cameraPreviewDeviceName")
        verify(!status.visible)
        verify(name.visible)
        preview.statusText = "Camera is turned off"
        verify(status.visible)
        compare(status.text, "Camera is turned off")
        verify(!name.visible)
        preview.statusText = ""
        verify(name.visible)
        cameras.clear()
        verify(preview.errorShown)
        verify(!name.visible, "an error is shown instead")
    }

    function test_deviceNameFadesInAfterTwoSeconds() {
        const start = Date.now()
        const preview = createTemporaryObject(previewComponent, testCase, { showDeviceName: true })
        const name = findChild(preview, "cameraPreviewDeviceName")
        compare(name.opacity, 0)
        tryCompare(name, "opacity", 1, 10000)
        const elapsed = Date.now() - start
        verify(elapsed >= 2000, "shown after " + elapsed + " ms")
    }
}
