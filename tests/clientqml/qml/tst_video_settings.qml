import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Util
import KorvantaTest

// The video settings' items: the camera accordion with and without cameras and its preview, the
// background chooser's grid columns and tile sizes, the drop of image files (only the first 50
// taken, files the custom list would never show skipped), the custom tab that follows the custom
// images, the blur tile with its strength menu, the camera and camera-effects selects, and the
// screen-share and second-camera quality choices.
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
            readonly property FakeSetting faceVideoBlurSize: FakeSetting { id: blurSize; value: 75 }
            readonly property FakeSetting enableFaceVideoBackgroundImage: FakeSetting { id: imageOn; value: false }
            readonly property FakeSetting faceVideoBackgroundMattingImagePath: FakeSetting { id: imagePath; value: "" }
            readonly property FakeSetting mirrorLocalVideo: FakeSetting { id: mirror; value: true }
            readonly property FakeSetting screenShareQuality: FakeSetting { id: screenShareSetting; value: "medium" }
            readonly property FakeSetting actionCamQuality: FakeSetting { id: actionCamSetting; value: "medium" }
            readonly property FakeSetting wasmMaxCanvasWidth: FakeSetting { id: canvasWidth; value: 640 }
            readonly property FakeSetting enableVideoPostProcessing: FakeSetting { value: false }
        }
        readonly property QtObject uiFeatureAccessManager: QtObject {
            id: featureAccess

            property bool featureReduceCameraCaptureQualityAvailable: true
            property bool featureReduceCameraCaptureQualityEnabled: true
            property bool featureLegacyCameraAPIAvailable: false
        }
        readonly property QtObject video: QtObject {
            id: video

            property var cameraDeviceProxyModel: cameras
            property var selectedFaceVideoCameraCaptureDevice: null
            property real faceVideoAspectRatio: 4 / 3
            property bool secondCameraCaptureSupported: true
            readonly property QtObject screenQuality: QtObject { property string quality: screenShareSetting.value }
            readonly property QtObject actionCamQuality: QtObject { property string quality: actionCamSetting.value }
            property VideoCapture localFaceVideoCapture: VideoCapture {}
            property QtObject cameraAccessChecker: QtObject { property bool isDenied: false }
            property QtObject faceVideoCaptureDeviceAccessController: QtObject {
                function register() {}
                function unregister() {}
            }
            readonly property QtObject faceVideoVirtualBackground: QtObject {
                id: virtualBackground

                property bool nextGenBackgroundBlurAvailable: true
                property bool legacyBackgroundBlurAvailable: true
                readonly property bool cameraBackgroundBlurAvailable: nextGenBackgroundBlurAvailable
                                                                      || legacyBackgroundBlurAvailable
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
        id: cameraSelectComponent
        SelectDeviceCamera {
            width: 380
        }
    }

    Component {
        id: effectsSelectComponent
        SelectFaceCameraEffects {
            width: 380
        }
    }

    Component {
        id: screenShareQualityComponent
        ListItemAccordionScreenShareQuality {
            width: 400
            qualityOverride: ""
        }
    }

    Component {
        id: pageComponent
        ListSubViewVideoSettings {
            width: 500
            height: 800
        }
    }

    Component {
        id: actionCamQualityComponent
        ListItemAccordionActionCamQuality {
            width: 400
        }
    }

    QtObject {
        id: cameraB
        property string name: "Document camera"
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
        blurSize.value = 75
        imageOn.value = false
        imagePath.value = ""
        customModel.copies = []
        customProxy.size = 0
        backgrounds.selectedModelType = VirtualBackgroundModels.Type.Default
        cameras.clear()
        video.selectedFaceVideoCameraCaptureDevice = null
        video.secondCameraCaptureSupported = true
        virtualBackground.nextGenBackgroundBlurAvailable = true
        virtualBackground.legacyBackgroundBlurAvailable = true
        screenShareSetting.value = "medium"
        actionCamSetting.value = "medium"
        canvasWidth.value = 640
        featureAccess.featureReduceCameraCaptureQualityAvailable = true
        featureAccess.featureReduceCameraCaptureQualityEnabled = true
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

    function findAllByName(root, name) {
        const found = []
        const walk = function (item) {
            if (!item)
                return
            if (item.objectName === name)
                found.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                walk(children[i])
        }
        walk(root)
        return found
    }

    // Camera select

    function test_camera_select_data() {
        return [
            { tag: "no camera", cameras: [], selected: null, enabled: false, text: "No camera connected" },
            { tag: "cameras, none chosen", cameras: [cameraA, cameraB], selected: null, enabled: true, text: "" },
            { tag: "camera chosen", cameras: [cameraA, cameraB], selected: cameraB, enabled: true,
              text: "Document camera" }
        ]
    }

    function test_camera_select(data) {
        data.cameras.forEach(c => cameras.append({ device: c }))
        video.selectedFaceVideoCameraCaptureDevice = data.selected
        const select = createTemporaryObject(cameraSelectComponent, testCase)
        compare(select.enabled, data.enabled)
        compare(select.primaryText.text, data.text)
        const rows = findAllByName(select.selectMenu.menuItems, "selectDeviceCameraItem")
        compare(rows.map(r => r.text), data.cameras.map(c => c.name))
        compare(rows.map(r => r.checked), data.cameras.map(c => c === data.selected))
    }

    function test_camera_select_chooses_camera_and_stays_open() {
        cameras.append({ device: cameraA })
        cameras.append({ device: cameraB })
        video.selectedFaceVideoCameraCaptureDevice = cameraA
        const select = createTemporaryObject(cameraSelectComponent, testCase)
        compare(select.primaryText.text, "Front camera")
        select.toggleMenu()
        tryVerify(function () { return select.isOpen })
        const rows = findAllByName(select.selectMenu.menuItems, "selectDeviceCameraItem")
        const rowB = rows.filter(r => r.text === "Document camera")[0]
        verify(rowB.visible)
        rowB.clicked(null)
        compare(video.selectedFaceVideoCameraCaptureDevice, cameraB)
        compare(select.primaryText.text, "Document camera")
        verify(rowB.checked && !rows.filter(r => r.text === "Front camera")[0].checked)
        verify(select.isOpen, "the menu stays open on a choice")

        // The last camera unplugged: the select names that, is disabled and its menu closes.
        video.selectedFaceVideoCameraCaptureDevice = null
        cameras.clear()
        verify(!select.enabled)
        compare(select.primaryText.text, "No camera connected")
        tryVerify(function () { return !select.isOpen })
    }

    // Camera effects select

    function test_camera_effects_select_data() {
        return [
            { tag: "virtual backgrounds", nextGen: true, legacy: true, title: "Virtual backgrounds",
              levels: false, selector: true },
            { tag: "only the simple blur", nextGen: false, legacy: true, title: "Camera effects",
              levels: true, selector: false },
            { tag: "no blur at all", nextGen: false, legacy: false, title: "Virtual backgrounds",
              levels: false, selector: false }
        ]
    }

    function test_camera_effects_select(data) {
        virtualBackground.nextGenBackgroundBlurAvailable = data.nextGen
        virtualBackground.legacyBackgroundBlurAvailable = data.legacy
        const select = createTemporaryObject(effectsSelectComponent, testCase)
        compare(select.primaryText.text, data.title)
        openMenu(select)
        const items = select.selectMenu.menuItems
        compare(findAllByName(items, "selectFaceCameraEffectsBlurCategory")[0].visible, data.levels)
        const levels = [0, 1, 2, 3, 4].map(v => findAllByName(items, "selectFaceCameraEffectsBlurLevel" + v)[0])
        if (data.levels) {
            compare(levels.map(l => l.visible), [true, true, true, false, true])
            compare(levels.map(l => l.text), ["level 0", "level 1", "level 2", "level 3", "level 4"])
        } else {
            verify(levels.every(l => l === undefined), "no blur levels beside the virtual backgrounds")
        }
        compare(findAllByName(items, "selectFaceCameraEffectsSelector")[0].visible, data.selector)
        verify(findAllByName(items, "listItemSwitchMirrorLocalVideo")[0].visible, "the mirror switch is always there")
    }

    function test_camera_effects_legacy_levels_write_blur_mode() {
        virtualBackground.nextGenBackgroundBlurAvailable = false
        const select = createTemporaryObject(effectsSelectComponent, testCase)
        openMenu(select)
        const items = select.selectMenu.menuItems
        const level = v => findAllByName(items, "selectFaceCameraEffectsBlurLevel" + v)[0]
        verify(level(0).checked && !level(2).checked)
        level(2).clicked(null)
        compare(blurMode.value, 2)
        verify(level(2).checked && !level(0).checked)
        verify(select.isOpen, "the menu stays open on a choice")
        level(4).clicked(null)
        compare(blurMode.value, 4)
        verify(level(4).checked && !level(2).checked)
    }

    function test_camera_effects_focus_area_data() {
        return [
            { tag: "simple blur off", nextGen: false, mode: 0, size: 75, shown: false },
            { tag: "simple blur medium", nextGen: false, mode: 1, size: 60, shown: true },
            { tag: "simple blur strong, full size", nextGen: false, mode: 2, size: 100, shown: true },
            { tag: "virtual backgrounds, blur on", nextGen: true, mode: 2, size: 40, shown: false }
        ]
    }

    function test_camera_effects_focus_area(data) {
        virtualBackground.nextGenBackgroundBlurAvailable = data.nextGen
        blurMode.value = data.mode
        blurSize.value = data.size
        const select = createTemporaryObject(effectsSelectComponent, testCase)
        openMenu(select)
        const focusArea = findAllByName(select.selectMenu.menuItems, "selectFaceCameraEffectsFocusArea")[0]
        compare(focusArea.visible, data.shown)
        // Creating the slider leaves the stored size alone and shows it.
        const slider = findAllByName(focusArea, "listItemBlurRadiusSlider")[0]
        compare(blurSize.value, data.size)
        compare(slider.value, data.size)
        // Afterwards slider and setting follow each other.
        slider.value = 85
        compare(blurSize.value, 85)
        blurSize.value = 45
        compare(slider.value, 45)
        if (!data.nextGen) {
            // Turning the blur off or on hides or shows the focus area with it.
            blurMode.value = data.mode === 0 ? 1 : 0
            compare(focusArea.visible, !data.shown)
        }
    }

    function openMenu(select) {
        select.toggleMenu()
        tryVerify(function () { return select.isOpen && !select.selectMenu.isAboutToShow })
    }

    // Share qualities

    function test_screen_share_quality_data() {
        return [
            { tag: "configured medium", override: "", setting: "medium", checked: [false, true], mirrored: false },
            { tag: "configured low", override: "", setting: "low", checked: [true, false], mirrored: true },
            { tag: "forced low beside medium", override: "low", setting: "medium", checked: [true, true],
              mirrored: false }
        ]
    }

    function test_screen_share_quality(data) {
        screenShareSetting.value = data.setting
        const item = createTemporaryObject(screenShareQualityComponent, testCase, { qualityOverride: data.override })
        compare(item.text, "Screen share bandwidth usage")
        item.open()
        const rows = ["low", "medium"].map(q => findAllByName(item, "listItemScreenShareQuality_" + q)[0])
        compare(rows.map(r => r.text), ["Reduced", "Normal"])
        compare(rows.map(r => r.checked), data.checked)
        compare(item.icon.transform[0].xScale, data.mirrored ? -1 : 1)

        const other = data.setting === "low" ? rows[1] : rows[0]
        waitShown(item, other)
        mouseClick(other)
        compare(screenShareSetting.value, data.setting === "low" ? "medium" : "low")
        verify(other.checked)
        compare(item.icon.transform[0].xScale, screenShareSetting.value === "low" ? -1 : 1)
    }

    function test_action_cam_quality() {
        const item = createTemporaryObject(actionCamQualityComponent, testCase)
        verify(item.visible)
        compare(item.text, "Second camera quality")
        item.open()
        const rows = ["low", "medium", "high"].map(q => findAllByName(item, "listItemActionCamQuality_" + q)[0])
        compare(rows.map(r => r.text), ["480p", "720p", "1080p"])
        compare(rows.map(r => r.checked), [false, true, false])
        waitShown(item, rows[2])
        mouseClick(rows[2])
        compare(actionCamSetting.value, "high")
        compare(rows.map(r => r.checked), [false, false, true])

        video.secondCameraCaptureSupported = false
        verify(!item.visible, "hidden where no second camera can be shared")
    }

    // The page

    function openPage() {
        const page = createTemporaryObject(pageComponent, testCase)
        page.active = true
        tryVerify(function () { return findAllByName(page, "listSubViewVideoSettingsColumn").length === 1 })
        return page
    }

    function test_page_share_qualities_follow_second_camera_support_data() {
        return [
            { tag: "second camera supported", secondCamera: true },
            { tag: "no second camera", secondCamera: false }
        ]
    }

    function test_page_share_qualities_follow_second_camera_support(data) {
        video.secondCameraCaptureSupported = data.secondCamera
        const page = openPage()
        // The tests run on a desktop: the screen share's quality is always offered there.
        verify(findAllByName(page, "listItemAccordionScreenShareQuality")[0].visible)
        compare(findAllByName(page, "listItemAccordionActionCamQuality")[0].visible, data.secondCamera)
    }

    function test_page_resource_saver_data() {
        return [
            { tag: "full width", width: 640, checked: false, after: 320 },
            { tag: "reduced", width: 320, checked: true, after: 640 },
            { tag: "below the reduced width", width: 200, checked: true, after: 640 },
            { tag: "wider than full", width: 1280, checked: false, after: 320 }
        ]
    }

    function test_page_resource_saver(data) {
        canvasWidth.value = data.width
        const page = openPage()
        const saver = findAllByName(page, "listItemSwitchReduceVideoCaptureQuality")[0]
        verify(saver.visible && saver.enabled)
        compare(saver.text, "Resource saver")
        compare(saver.checked, data.checked)
        saver.clicked(null)
        compare(canvasWidth.value, data.after)
        compare(saver.checked, data.after === 320)
    }

    function test_page_resource_saver_availability() {
        featureAccess.featureReduceCameraCaptureQualityEnabled = false
        const page = openPage()
        const saver = findAllByName(page, "listItemSwitchReduceVideoCaptureQuality")[0]
        verify(saver.visible && !saver.enabled, "offered but disabled")
        featureAccess.featureReduceCameraCaptureQualityAvailable = false
        verify(!saver.visible)
    }

    // Waits until `row` of the opened `accordion` has grown into view, so that a click lands on it.
    function waitShown(accordion, row) {
        tryVerify(function () {
            return row.visible && row.height > 0 && row.mapToItem(accordion, 0, row.height).y <= accordion.height
        })
    }
}
