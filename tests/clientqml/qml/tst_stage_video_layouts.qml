import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Models
import Korvanta.Style.Tokens
import Korvanta.Views.Stage
import KorvantaTest 1.0
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The gallery and the waiting-room layouts over real participants: the grid's spacing and tile
// radius by the number of people, where grid and media view go, and the waiting cards' sizes.
TestCase {
    id: testCase
    name: "StageVideoLayouts"
    width: 1200
    height: 900
    visible: true
    when: windowShown

    QtObject {
        id: app
        property QtObject video: fakeVideo
        property QtObject helpers: null
        property QtObject settings: null
        property QtObject currentRoom: null
        property QtObject raisedHandsProxyModelAll: null
        property QtObject userProxyModelStageVideo: stageUsers
        property QtObject userMediaSelector: fakeSelector
        property bool mediaWindowPoppedOut: false
        property bool slimWindowMode: false
        readonly property QtObject selfUser: App.userModel ? App.userModel.self : null
    }

    UserProxyModelStageVideo {
        id: stageUsers
    }

    QtObject {
        id: fakeSelector
        property int mediaCount: 0
        readonly property bool mediaAvailable: mediaCount > 0
    }

    QtObject {
        id: fakeVideo
        property real faceVideoAspectRatio: 4 / 3
        property int vipFactor: 2
        property bool maxProGrid: false
        property real maxProInitialRatio: 0.6
        property QtObject localFaceVideoCapture: null
        property QtObject upstreamFaceVideoCapture: null
        property QtObject screenCapture: null
        property bool videoCapturingCorrectly: false
        property bool screenCapturingCorrectly: false
    }

    Component {
        id: galleryComponent
        StageLayoutGalleryView {
            width: 1000
            height: 600
        }
    }

    Component {
        id: waitingComponent
        StageLayoutWaitingView {}
    }

    function addUsers(count) {
        for (let i = 0; i < count; ++i)
            verify(KorvantaTestHelper.updateUser(App.userModel, { id: "user" + i, name: "User " + i, stageAppearanceTime: i + 1,
                                                                   audioAllowed: true, videoAllowed: true }))
        tryCompare(stageUsers, "size", count)
    }

    function init() {
        KorvantaTestHelper.clearUsers(App.userModel)
        fakeSelector.mediaCount = 0
        app.mediaWindowPoppedOut = false
        app.slimWindowMode = false
    }

    function cleanupTestCase() {
        KorvantaTestHelper.clearUsers(App.userModel)
    }

    function gallery() {
        const view = createTemporaryObject(galleryComponent, testCase)
        verify(view)
        tryCompare(view, "status", Loader.Ready)
        return view
    }

    function grid(view) {
        const loader = findChild(view.item, "stageLayoutGalleryGrid")
        tryCompare(loader, "status", Loader.Ready)
        return loader.item
    }

    function test_spacingAndRadius_data() {
        return [
            { tag: "nobody", users: 0, spacing: DesignTokens.sizeSpacingXSmall, radius: DesignTokens.sizeRadiusMedium },
            { tag: "1", users: 1, spacing: DesignTokens.sizeSpacingXSmall, radius: DesignTokens.sizeRadiusMedium },
            { tag: "24", users: 24, spacing: 4, radius: 8 },
            { tag: "47", users: 47, spacing: 1, radius: 4 },
            { tag: "48", users: 48, spacing: 1, radius: 4 },
            { tag: "72", users: 72, spacing: 1, radius: 0 },
            { tag: "100", users: 100, spacing: 1, radius: 0 },
        ]
    }

    function test_spacingAndRadius(data) {
        addUsers(data.users)
        const view = gallery()
        const videoGrid = grid(view)
        compare(videoGrid.userCount, data.users)
        compare(videoGrid.spacing, Qt.size(data.spacing, data.spacing))
        compare(videoGrid.videoRadius, data.radius)
        compare(videoGrid.videoRadiusThreshold, 72)
        if (data.users === 0)
            return
        // Every participant gets a tile with the radius, faded in once ready.
        tryVerify(function() {
            return findChild(videoGrid, "videoGridTile") !== null
        })
        const tile = findChild(videoGrid, "videoGridTile")
        tryCompare(tile, "status", Loader.Ready, 10000)
        compare(tile.item.radius, data.radius)
        verify(tile.item.user !== null)
        tryCompare(tile, "opacity", 1)
        verify(tile.width > 0 && tile.height > 0)
    }

    function test_spacingMap_data() {
        return [
            { tag: "100 users", users: 100, spacing: 1, radius: 0 },
            { tag: "73 users: past the threshold", users: 73, spacing: 1, radius: 0 },
            { tag: "36 users", users: 36, spacing: 2, radius: 6 },
            { tag: "2 users", users: 2, spacing: 7, radius: 11 },
        ]
    }

    function test_spacingMap(data) {
        compare(StageArithmetic.videoGridSpacing(data.users, DesignTokens.sizeSpacingXSmall, 48), data.spacing)
        compare(StageArithmetic.videoGridRadius(data.users, DesignTokens.sizeRadiusMedium, 72), data.radius)
    }

    function test_galleryStates_data() {
        return [
            { tag: "one user: a centred band", users: 1, state: "limited", grid: [0, 60, 1000, 480], media: false, centred: true },
            { tag: "three users fill the stage", users: 3, state: "full", grid: [0, 0, 1000, 600], media: false, centred: true },
            { tag: "shared media: a column and the media view", users: 3, media: 1, state: "embedded",
              grid: [0, 0, 200, 600], mediaArea: [200 + DesignTokens.sizeSpacingSmall, 800 - DesignTokens.sizeSpacingSmall],
              centred: false },
            { tag: "shared media with two users: embedded wins", users: 2, media: 1, state: "embedded",
              grid: [0, 0, 200, 600], mediaArea: [200 + DesignTokens.sizeSpacingSmall, 800 - DesignTokens.sizeSpacingSmall],
              centred: false },
            { tag: "media window popped out: the grid fills the stage", users: 3, media: 1, poppedOut: true, state: "full",
              grid: [0, 0, 1000, 600], media: false, centred: true },
            { tag: "slim window hides the media view", users: 3, media: 1, slim: true, state: "slim",
              grid: [0, 0, 1000, 600], media: false, centred: true },
            { tag: "slim window with a pair", users: 2, media: 1, slim: true, state: "slimLimited",
              grid: [0, 60, 1000, 480], media: false, centred: true },
        ]
    }

    function test_galleryStates(data) {
        addUsers(data.users)
        fakeSelector.mediaCount = data.media ? data.media : 0
        app.mediaWindowPoppedOut = data.poppedOut === true
        app.slimWindowMode = data.slim === true
        const view = gallery()
        compare(view.layoutState, data.state)
        const loader = findChild(view.item, "stageLayoutGalleryGrid")
        compare([loader.x, loader.y, loader.width, loader.height], data.grid)
        const area = findChild(view.item, "stageLayoutGalleryMediaArea")
        compare(area.visible, data.mediaArea !== undefined)
        if (data.mediaArea)
            compare([area.x, area.width], data.mediaArea)
        compare(grid(view).centerVertically, data.centred)
    }

    function test_gridComesAfterTheLayout() {
        // Wall-clock lower bound of the single-shot timer that spreads out building the stage.
        const started = Date.now()
        const view = gallery()
        const loader = findChild(view.item, "stageLayoutGalleryGrid")
        tryCompare(loader, "active", true)
        verify(Date.now() - started >= 100, "grid after " + (Date.now() - started) + " ms")
    }

    function test_mediaViewReachesIntoTheFooter_data() {
        return [
            { tag: "two media and room for the tool menu", media: 2, selector: 300, margin: -(48 + DesignTokens.sizeSpacingXSmall) },
            { tag: "one medium stops above the footer", media: 1, selector: 300, margin: 0 },
            { tag: "no room beside the selector", media: 2, selector: 1000 - 400 - DesignTokens.sizeSpacingXSmall + 1, margin: 0 },
            { tag: "just room beside the selector", media: 2, selector: 1000 - 400 - DesignTokens.sizeSpacingXSmall,
              margin: -(48 + DesignTokens.sizeSpacingXSmall) },
        ]
    }

    function test_mediaViewReachesIntoTheFooter(data) {
        addUsers(3)
        fakeSelector.mediaCount = data.media
        const view = createTemporaryObject(galleryComponent, testCase, { toolMenuSize: Qt.size(400, 48),
                                                                        mediaSelectorWidth: data.selector })
        verify(view)
        compare(view.mediaViewBottomMargin, data.margin)
        tryCompare(view, "status", Loader.Ready)
        compare(findChild(view.item, "stageLayoutGalleryMediaSlot").anchors.bottomMargin, data.margin)
    }

    function test_waitingSizes_data() {
        const a = 4 / 3
        const s = DesignTokens.sizeSpacingXxSmall
        return [
            { tag: "899 high, 900 wide: 80 %, squeezed both ways", width: 900, height: 899, camera: true, ratio: 0.8,
              itemHeight: 720, columns: 1, layoutHeight: 720, layoutWidth: (720 - s) / 2 * a, radius: DesignTokens.sizeRadiusSmall },
            { tag: "900 high, 900 wide: 60 %, only the height", width: 900, height: 900, camera: true, ratio: 0.6,
              itemHeight: 540, columns: 2, layoutHeight: 450, layoutWidth: 900, radius: DesignTokens.sizeRadiusMedium },
            { tag: "wide and high: side by side", width: 1600, height: 1000, camera: true, ratio: 0.6,
              itemHeight: 600, columns: 2, layoutHeight: 450, layoutWidth: 450 * a * 2 + s, radius: DesignTokens.sizeRadiusMedium },
            { tag: "no camera picture", width: 1200, height: 1000, camera: false, ratio: 0.6,
              itemHeight: 600, columns: 2, layoutHeight: 500, layoutWidth: 500 * a, radius: DesignTokens.sizeRadiusMedium },
            { tag: "no camera picture, low", width: 1200, height: 400, camera: false, ratio: 0.8,
              itemHeight: 320, columns: 2, layoutHeight: 400, layoutWidth: 600, radius: DesignTokens.sizeRadiusMedium },
        ]
    }

    function test_waitingSizes(data) {
        // A spectator has no camera picture.
        verify(KorvantaTestHelper.updateUser(App.userModel, { id: "self", self: true, name: "Ada", inWaitingRoom: true,
                                                               audioAllowed: data.camera, videoAllowed: data.camera }))
        const view = createTemporaryObject(waitingComponent, testCase, { width: data.width, height: data.height })
        verify(view)
        tryCompare(view, "status", Loader.Ready)
        compare(view.cameraShown, data.camera)
        compare(view.sizes.itemHeightRatio, data.ratio)
        compare(view.sizes.itemHeight, data.itemHeight)
        const grid = findChild(view.item, "stageLayoutWaitingGrid")
        compare(grid.columns, data.columns)
        fuzzyCompare(grid.height, data.layoutHeight, 0.001)
        fuzzyCompare(grid.width, data.layoutWidth, 0.001)
        const cell = findChild(view.item, "stageLayoutWaitingCameraCell")
        compare(cell.visible, data.camera)
        if (data.camera) {
            const preview = findChild(view.item, "waitingViewUserVideoElement")
            compare(preview.radius, data.radius)
            compare(preview.user, App.userModel.self)
        }
    }
}
