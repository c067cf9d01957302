import QtQuick
import qtvexo
import Korvanta.Components
import Korvanta.Style.Tokens
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The gallery's grid of participant tiles: loose with rounded tiles for few people, tight with
// square tiles in crowded rooms. The native grid places one tile per stage participant.
VideoAutoGrid {
    id: root

    property int gridSpacingMaxUserCount: 48
    property bool interactiveVideos: true
    readonly property real videoRadiusThreshold: gridSpacingMaxUserCount * 1.5
    readonly property int userCount: model ? model.size : 0
    readonly property int gridSpacing: StageArithmetic.videoGridSpacing(userCount, DesignTokens.sizeSpacingXSmall,
                                                                        gridSpacingMaxUserCount)
    readonly property int videoRadius: StageArithmetic.videoGridRadius(userCount, DesignTokens.sizeRadiusMedium,
                                                                       videoRadiusThreshold)

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null

    objectName: "videoGrid"
    model: _main ? _main.userProxyModelStageVideo : null
    itemAspectRatio: _main && _main.video ? _main.video.faceVideoAspectRatio : 4 / 3
    vipFactor: _main && _main.video ? _main.video.vipFactor : 2
    lastRowCenterAligned: _main && _main.currentRoom ? _main.currentRoom.centeredVideoGrid === true : false
    spacing: Qt.size(gridSpacing, gridSpacing)

    delegate: Loader {
        id: tile

        objectName: "videoGridTile"
        asynchronous: true
        opacity: status === Loader.Ready ? 1 : 0

        Behavior on opacity {
            NumberAnimation { duration: DesignTokens.timeDurationSlow }
        }

        sourceComponent: UserVideoElement {
            interactive: root.interactiveVideos
            radius: root.videoRadius
            user: model.user
            nameLabelLayer: nameLabels
        }
    }

    // The tiles' names, drawn above all tiles.
    Item {
        id: nameLabels
        objectName: "videoGridNameLabels"
        anchors.fill: parent
        z: 1
    }
}
