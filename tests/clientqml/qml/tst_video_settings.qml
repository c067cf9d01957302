import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Util
import KorvantaTest

// The video settings' items: the camera accordion with and without cameras and its preview, the
// background chooser's grid columns and tile sizes, the drop of image files (only the first 50
// taken, files the custom list would never show skipped), the custom tab that follows the custom
// images, and the blur tile with its strength menu.
TestCase {
    id: testCase
    name: "VideoSettings"
    width: 1000
    height: 900
    visible: true
    when: windowShown

    component FakeSetting: QtObject {
        property var value
    }

    QtObject {
        id: app

        readonly property QtObject settings: QtObject {
            readonly property FakeSetting faceVideoBlurMode: FakeSetting { id: blurMode; value: 0 }
            readonly property FakeSetting faceVideoBlurStrength: FakeSetting { id: blurStrength; value: 2 }
            readonly property FakeSetting faceVideoBlurSize: FakeSetting { value: 75 }
            readonly property FakeSetting enableFaceVideoBackgroundImage: FakeSetting { id: imageOn; value: false }
            readonly property FakeSetting faceVideoBackgroundMattingImagePath: FakeSetting { id: imagePath; value: "" }
            readonly property FakeSetting mirrorLocalVideo: FakeSetting { id: mirror; value: true }
        }
        readonly property QtObject video: QtObject {
            id: video

            property var cameraDeviceProxyModel: cameras
            property var selectedFaceVideoCameraCaptureDevice: null
            property real faceVideoAspectRatio: 4 / 3
            property VideoCapture localFaceVideoCapture: VideoCapture {}
            property QtObject cameraAccessChecker: QtObject { property bool isDenied: false }
            property QtObject faceVideoCaptureDeviceAccessController: QtObject {
                function register() {}
                function unregister() {}
            }
            readonly property QtObject faceVideoVirtualBackground: QtObject {
                readonly property bool nextGenBackgroundBlurAvailable: true
                readonly property bool legacyBackgroundBlurAvailable: true
                readonly property bool cameraBackgroundBlurAvailable: true
                readonly property ListModel model: ListModel {
                    ListElement {
                        value: function () { return 0 }
                        visible: function () { return true }
                    }
                    ListElement {
                        value: function () { return 1 }
                        visible: function () { return true }
                    }
                    ListElement {
                        value: function () { return 2 }
                        visible: function () { return true }
                    }
                    ListElement {
                        value: function () { return 3 }
                        visible: function () { return false }
                    }
                    ListElement {
                        value: function () { return 4 }
                        visible: function () { return true }
                    }
                }
                function disableAllEffects() {
                    imageOn.value = false
                    blurMode.value = 0
                }
                function localizedEffectName(value) { return "level " + value }
            }

            function setFaceCameraDevice(device) { selectedFaceVideoCameraCaptureDevice = device }
            function shouldMirrorLocalVideo(device) { return mirror.value === true }
        }
    }

    ListModel {
        id: cameras
        readonly property int size: count
    }

    // The background lists as the chooser reads them; copies are recorded, not made.
    QtObject {
        id: backgrounds

        property int selectedModelType: VirtualBackgroundModels.Type.Default
        readonly property string qrcBasePath: "qrc:/qt/qml/Korvanta/Assets/VirtualBackgrounds/"
        readonly property ListModel model: ListModel {
            ListElement { filename: "a.jpg"; prefixedFullPath: "qrc:/backgrounds/Default/a.jpg" }
            ListElement { filename: "b.jpg"; prefixedFullPath: "qrc:/backgrounds/Default/b.jpg" }
        }
        readonly property QtObject customModel: QtObject {
            id: customModel

            readonly property string nameFilter: "*.png;*.jpg;*.jpeg;*.bmp"
            property var copies: []
            property var deleted: []
            function copyFileToPath(path, hashName, overwrite, timestamp, async) {
                copies = copies.concat([{ path: path, flags: [hashName, overwrite, timestamp, async] }])
                return true
            }
            function deleteFile(name) { deleted = deleted.concat([name]) }
        }
        readonly property QtObject customProxyModel: QtObject {
            id: customProxy
            property int size: 0
        }
    }

    Component {
        id: selectorComponent
        ListItemVirtualBackgroundSelector {
            backgroundModels: backgrounds
        }
    }

    Component {
        id: deviceSelectionComponent
        ListItemVideoDeviceSelection {
            width: 400
        }
    }

    QtObject {
        id: cameraA
        property string name: "Front camera"
    }

    function init() {
        blurMode.value = 0
        blurStrength.value = 2
        imageOn.value = false
        imagePath.value = ""
        customModel.copies = []
        customProxy.size = 0
        backgrounds.selectedModelType = VirtualBackgroundModels.Type.Default
        cameras.clear()
        video.selectedFaceVideoCameraCaptureDevice = null
    }

    function findByName(root, name) {
        const walk = function (item) {
            if (!item)
                return null
            if (item.objectName === name)
                return item
            const children = item.children || []
            for (let i = 0; i < children.length; ++i) {
                const found = walk(children[i])
                if (found)
                    return found
            }
            const data = item.data || []
            for (let i = 0; i < data.length; ++i) {
                if (data[i] && data[i].objectName === name)
                    return data[i]
            }
            if (item.contentItem && item.contentItem !== item && item.contentItem.parent !== item)
                return walk(item.contentItem)
            return null
        }
        return walk(root)
    }

    // Camera accordion and preview

    function test_camera_accordion_without_camera() {
        const item = createTemporaryObject(deviceSelectionComponent, testCase)
        verify(!item.enabled)
        compare(item.text, "No camera connected")
        compare(item.description, "Plug in a camera")
        verify(!findByName(item, "listItemVideoDevicePreviewBox").visible)
    }

    function test_camera_accordion_preview_follows_selection() {
        cameras.append({ device: cameraA })
        const item = createTemporaryObject(deviceSelectionComponent, testCase)
        verify(item.enabled)
        compare(item.text, "Camera")
        compare(item.description, "Plug in a camera")
        item.open()
        const box = findByName(item, "listItemVideoDevicePreviewBox")
        verify(!box.visible, "no camera chosen, no preview")
        video.selectedFaceVideoCameraCaptureDevice = cameraA
        compare(item.description, "Front camera")
        tryVerify(function () { return box.visible })
        compare(item.preview.height, Math.ceil(item.preview.width / (4 / 3)))
    }

    // Grid

    function test_grid_columns_data() {
        return [
            { tag: "narrow", width: 400, columns: 3 },
            { tag: "799 wide grid", width: 799, columns: 3 },
            { tag: "800 wide grid", width: 800, columns: 6 },
            { tag: "wide", width: 1000, columns: 6 }
        ]
    }

    function test_grid_columns(data) {
        const selector = createTemporaryObject(selectorComponent, testCase)
        // The grid sits inside the margins; size the chooser so that the grid gets the width asked.
        const margins = selector.width - selector.grid.width
        selector.width = data.width + margins
        tryCompare(selector.grid, "width", data.width)
        compare(selector.columns, data.columns)
        const spacing = selector.tileSpacing
        compare(selector.tileWidth, Math.floor((data.width + spacing) / data.columns - spacing))
        compare(selector.tileHeight, Math.floor(0.75 * selector.tileWidth))
    }

    // Dropping files

    function test_drop_takes_first_fifty_images_only() {
        const selector = createTemporaryObject(selectorComponent, testCase)
        const urls = []
        for (let i = 0; i < 60; ++i)
            urls.push("file:///home/user/Pictures/pic" + i + (i % 4 === 0 ? ".JPG" : ".png"))
        urls[3] = "file:///home/user/Documents/notes.txt"
        urls[7] = "file:///home/user/Pictures/my%20beach.jpeg"
        urls[9] = "file:///home/user/Pictures/scan.bmp?size=large"
        urls[11] = "file:///home/user/Pictures/archive.png.zip"
        KorvantaTestHelper.recordCriticalMessages()
        const copied = selector.takeDroppedUrls(urls)
        const messages = KorvantaTestHelper.criticalMessages()
        verify(messages.some(m => m.indexOf("drop area got too many files; max files:") >= 0), messages.join("; "))

        const expected = urls.slice(0, 50).filter((u, i) => i !== 3 && i !== 11)
        compare(copied, expected)
        compare(customModel.copies.map(c => c.path), expected)
        verify(customModel.copies.every(c => c.flags.every(f => f === true)))
        verify(copied.indexOf(urls[50]) < 0, "only the first 50 are taken")
    }

    function test_drop_of_few_files_logs_no_error() {
        const selector = createTemporaryObject(selectorComponent, testCase)
        KorvantaTestHelper.recordCriticalMessages()
        compare(selector.takeDroppedUrls(["file:///tmp/a.png", "file:///tmp/b.gif"]), ["file:///tmp/a.png"])
        compare(KorvantaTestHelper.criticalMessages().filter(m => m.indexOf("too many") >= 0).length, 0)
    }

    // Categories

    function test_custom_tab_follows_custom_images() {
        const selector = createTemporaryObject(selectorComponent, testCase)
        const customTab = findByName(selector, "virtualBackgroundTab" + VirtualBackgroundModels.Type.Custom)
        verify(!customTab.visible)
        customProxy.size = 1
        compare(backgrounds.selectedModelType, VirtualBackgroundModels.Type.Custom)
        verify(customTab.visible)
        customProxy.size = 0
        compare(backgrounds.selectedModelType, VirtualBackgroundModels.Type.Default)
        verify(!customTab.visible)

        // Gone while another category is shown: that one stays.
        customProxy.size = 2
        backgrounds.selectedModelType = VirtualBackgroundModels.Type.Study
        customProxy.size = 0
        compare(backgrounds.selectedModelType, VirtualBackgroundModels.Type.Study)
    }

    // Mode tiles

    function test_blur_strength_menu_data() {
        return [
            { tag: "medium", value: 1, picture: "Blur/medium.jpg" },
            { tag: "strong", value: 2, picture: "Blur/strong.jpg" },
            { tag: "full", value: 4, picture: "Blur/strong.jpg" }
        ]
    }

    function test_blur_strength_menu(data) {
        imageOn.value = true
        imagePath.value = "qrc:/backgrounds/Default/a.jpg"
        const selector = createTemporaryObject(selectorComponent, testCase)
        selector.width = 600
        const blurTile = selector.grid.headerItem.children[1]
        compare(blurTile.objectName, "videoModeTileBlur")
        verify(findByName(blurTile, "blurStrengthButton"))
        const popup = findByName(blurTile, "blurStrengthMenu")
        popup.open()
        tryVerify(function () { return popup.opened })
        const entries = [0, 1, 2, 3, 4].map(v => findByName(popup.contentItem, "blurStrengthEntry" + v))
        verify(!entries[0] || !entries[0].visible, "the Off level is not offered")
        verify(!entries[3].visible, "a level hidden by the effect list is not offered")
        verify(entries[1].visible && entries[2].visible && entries[4].visible)

        mouseClick(entries[data.value])
        compare(blurStrength.value, data.value)
        compare(blurMode.value, data.value)
        compare(imageOn.value, false)
        compare(blurTile.filePath, backgrounds.qrcBasePath + data.picture)
        verify(blurTile.selected)
        tryVerify(function () { return !popup.visible })
    }

    function test_none_turns_image_and_blur_off() {
        imageOn.value = true
        blurMode.value = 2
        const selector = createTemporaryObject(selectorComponent, testCase)
        selector.width = 600
        const none = selector.grid.headerItem.children[0]
        compare(none.objectName, "videoModeTileNone")
        verify(!none.selected)
        none.clicked()
        compare(imageOn.value, false)
        compare(blurMode.value, 0)
        verify(none.selected)
    }

    function test_image_tile_sets_background_and_hides_delete_when_selected() {
        const selector = createTemporaryObject(selectorComponent, testCase)
        selector.width = 600
        tryVerify(function () { return selector.grid.count === 2 })
        const tile = selector.grid.itemAtIndex(0)
        tile.allowFileDeletion = true
        tile.clicked()
        compare(imageOn.value, true)
        compare(imagePath.value, "qrc:/backgrounds/Default/a.jpg")
        verify(tile.selected)
        mouseMove(tile, tile.width / 2, tile.height / 2)
        tryVerify(function () { return tile.hovered })
        verify(!tile.deleteButtonShown, "the background in use cannot be deleted")
        imagePath.value = "qrc:/other.jpg"
        verify(tile.deleteButtonShown)
    }
}
