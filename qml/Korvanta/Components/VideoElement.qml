import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.Util
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// A picture of a frame source in layers: a bottom layer, the picture (loaded on demand, with its
// letterbox background, cropping, mirroring and an optional post-processing shader) and a top
// layer. While a stream shows here its downstream stays open at the quality this element asks for.
Rectangle {
    id: root

    property QtObject source: null
    property UserMedia userMedia: null
    property bool allowCrop: true
    property bool forceCrop: false
    property real cropMaxDiffRatio: 0.55
    property int fillMode: Qt.KeepAspectRatio
    property bool flip: false
    property bool showVideoOutput: true
    property bool enableVideoShaderEffect: false
    property Component videoShaderEffect: null
    property bool enableRadiusLayerMask: false
    property color backgroundColor: DesignTokens.colorBackgroundPanelBase
    property color videoBackgroundColor: "#000000"
    property alias requestStreamQuality: qualityController.requestStreamQuality
    property int wasmMaxFPS: 0

    readonly property alias bottomLayer: bottomLayer
    readonly property alias videoLayer: videoLayer
    readonly property alias topLayer: topLayer
    readonly property alias videoLoader: videoLoader
    readonly property Item videoOutput: videoLoader.item ? videoLoader.item.output : null
    readonly property rect sourceRect: videoOutput ? videoOutput.sourceRect : Qt.rect(0, 0, 1, 1)
    readonly property rect videoOutputContentRect: videoOutput ? videoOutput.contentRect : Qt.rect(0, 0, 1, 1)
    readonly property bool cropping: videoOutput !== null && videoOutput.fillMode === Qt.KeepAspectRatioByExpanding
    // The picture has faded in completely.
    readonly property bool videoFullyShown: videoLoader.status === Loader.Ready && videoLoader.opacity === 1
    readonly property Item videoShaderEffectItem: videoLoader.item ? videoLoader.item.shader : null

    color: videoLoader.active ? "transparent" : backgroundColor

    Item {
        id: bottomLayer
        objectName: "videoElementBottomLayer"
        anchors.fill: parent
    }

    Item {
        id: videoLayer
        objectName: "videoElementVideoLayer"
        anchors.fill: parent

        Loader {
            id: videoLoader
            objectName: "videoElementVideoLoader"
            anchors.fill: parent
            active: false
            opacity: status === Loader.Ready && root.showVideoOutput ? 1 : 0
            visible: opacity > 0
            Behavior on opacity {
                NumberAnimation { duration: DesignTokens.timeDurationNormal }
            }

            sourceComponent: Rectangle {
                id: content

                readonly property alias output: output
                readonly property alias shader: shaderLoader.item
                // The picture covers the whole element (cropped, or of the element's shape): the
                // letterbox would lie hidden under it and only cost the scene graph a node.
                readonly property bool pictureCovers: output.sourceRect.width > 0 && output.sourceRect.height > 0
                                                      && output.contentRect.x <= 0.5 && output.contentRect.y <= 0.5
                                                      && output.contentRect.x + output.contentRect.width >= width - 0.5
                                                      && output.contentRect.y + output.contentRect.height >= height - 0.5

                color: pictureCovers ? "transparent" : root.videoBackgroundColor
                // Only a mirrored picture carries the rotation: an unused transform still costs
                // every frame.
                transform: root.flip ? [mirror] : []

                Rotation {
                    id: mirror
                    origin.x: content.width / 2
                    axis { x: 0; y: 1; z: 0 }
                    angle: 180
                }

                VideoOutput {
                    id: output
                    objectName: "videoElementOutput"
                    anchors.fill: parent
                    fillMode: StageArithmetic.videoCrops(root.allowCrop, root.forceCrop,
                                                         StageArithmetic.aspectOf(sourceRect.width, sourceRect.height),
                                                         StageArithmetic.aspectOf(width, height), root.cropMaxDiffRatio)
                              ? Qt.KeepAspectRatioByExpanding : root.fillMode
                }

                VideoOutputAdapter {
                    videoSource: root.source
                    videoOutput: output
                    wasmMaxFPS: root.wasmMaxFPS
                }

                ShaderEffectSource {
                    id: shaderSource
                    anchors.fill: parent
                    sourceItem: shaderLoader.active ? output : null
                    hideSource: shaderLoader.status === Loader.Ready
                    visible: false
                }

                Loader {
                    id: shaderLoader
                    objectName: "videoElementShaderLoader"
                    anchors.fill: parent
                    active: root.enableVideoShaderEffect && root.videoShaderEffect !== null
                    sourceComponent: root.videoShaderEffect
                    visible: status === Loader.Ready
                    onLoaded: {
                        item.source = shaderSource
                        item.sourceSize = Qt.binding(function() {
                            return Qt.size(output.sourceRect.width, output.sourceRect.height)
                        })
                        root.checkShader(item)
                    }

                    Connections {
                        target: shaderLoader.item
                        ignoreUnknownSignals: true
                        function onStatusChanged() { root.checkShader(shaderLoader.item) }
                    }
                }
            }
        }
    }

    // Rounds the picture itself where it lies on another video (costly: a layer and a shader).
    Mask {
        objectName: "videoElementRadiusMask"
        anchors.fill: parent
        active: root.enableRadiusLayerMask && videoLoader.status === Loader.Ready
        source: videoLoader
        mask: Item {
            width: videoLoader.width
            height: videoLoader.height

            // Drawn at double size and scaled down, for smooth round corners.
            Rectangle {
                width: parent.width * 2
                height: parent.height * 2
                radius: root.radius * 2
                scale: 0.5
                transformOrigin: Item.TopLeft
            }
        }
    }

    Item {
        id: topLayer
        objectName: "videoElementTopLayer"
        anchors.fill: parent
    }

    UserVideoDownstreamEnabler {
        userMedia: root.userMedia
    }

    StreamQualityController {
        id: qualityController
        userMedia: root.userMedia
    }

    // A shader that does not build would leave a black tile for every participant: post-processing
    // is turned off for all elements through its setting.
    function checkShader(shader) {
        if (!shader || shader.status !== ShaderEffect.Error)
            return
        console.warn("VideoElement shader program failed to compile or link. Video post processing is now disabled.")
        const settings = typeof app !== "undefined" && app ? app.settings : null
        if (settings && settings.enableVideoPostProcessing)
            settings.enableVideoPostProcessing.value = false
    }
}
