import QtQuick
import qtvexo
import Quintel
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.Util
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The gallery: every stage participant in an automatic grid; while media is shared (and its
// window is not popped out) a narrow grid column beside the embedded media view. A lone pair is
// kept in a moderate band of the height.
Loader {
    id: root

    property size toolMenuSize: Qt.size(0, 0)

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property QtObject _selector: _main ? _main.userMediaSelector : null
    readonly property int stageUserCount: _main && _main.userProxyModelStageVideo ? _main.userProxyModelStageVideo.size : 0
    readonly property int mediaCount: _selector && _selector.mediaCount !== undefined ? _selector.mediaCount : 0
    readonly property bool embedMediaView: _selector !== null && _selector.mediaAvailable === true
                                           && !(_main && _main.mediaWindowPoppedOut === true)
    readonly property bool limitGridSize: stageUserCount < 3
    readonly property bool slimWindowMode: _main !== null && _main.slimWindowMode === true
    readonly property string layoutState: StageArithmetic.galleryLayoutState({
        desktop: Platform.deviceDesktop,
        slimWindowMode: slimWindowMode,
        limitGridSize: limitGridSize,
        embedMediaView: embedMediaView
    })
    readonly property var geometry: StageArithmetic.galleryGeometry(layoutState, width, height, DesignTokens.sizeSpacingSmall)
    // The media view's selector width, once the media view reports it.
    property real mediaSelectorWidth: 0
    readonly property real mediaViewBottomMargin: StageArithmetic.galleryMediaBottomMargin(
        mediaCount, width, mediaSelectorWidth, toolMenuSize.width, toolMenuSize.height, DesignTokens.sizeSpacingXSmall)

    objectName: "stageLayoutGalleryView"

    sourceComponent: Item {
        id: layout

        readonly property alias gridLoader: gridLoader
        readonly property alias mediaArea: mediaArea

        // Building every tile of a full room is spread out: the grid comes a moment after the
        // layout.
        WallClockTimer {
            Component.onCompleted: arm(100)
            onElapsed: gridLoader.active = true
        }

        Loader {
            id: gridLoader
            objectName: "stageLayoutGalleryGrid"
            x: root.geometry.grid.x
            y: root.geometry.grid.y
            width: root.geometry.grid.width
            height: root.geometry.grid.height
            active: false
            sourceComponent: VideoGrid {
                centerVertically: !root.embedMediaView || root.slimWindowMode
                maxProMode: root._main && root._main.video ? root._main.video.maxProGrid === true : false
                maxProInitialRatio: root._main && root._main.video && root._main.video.maxProInitialRatio > 0
                                    ? root._main.video.maxProInitialRatio : 0.6
            }
        }

        // The embedded media view, right of the grid column.
        Item {
            id: mediaArea
            objectName: "stageLayoutGalleryMediaArea"
            x: root.geometry.media ? root.geometry.media.x : 0
            y: 0
            width: root.geometry.media ? root.geometry.media.width : 0
            height: layout.height
            visible: root.geometry.media !== null

            Item {
                objectName: "stageLayoutGalleryMediaSlot"
                anchors.fill: parent
                anchors.bottomMargin: root.mediaViewBottomMargin

                Loader {
                    id: mediaViewLoader
                    objectName: "stageLayoutGalleryMediaViewLoader"
                    anchors.fill: parent
                    active: root.embedMediaView
                    sourceComponent: MediaView {}
                }
            }

            // The selector's width decides whether the media view may reach beside the tool menu;
            // only a media view that shows its selector reports one.
            Binding {
                target: root
                property: "mediaSelectorWidth"
                when: !!mediaViewLoader.item && mediaViewLoader.item.severalMedia
                value: mediaViewLoader.item ? mediaViewLoader.item.mediaSelectorFlickableWidth : 0
            }
        }
    }
}
