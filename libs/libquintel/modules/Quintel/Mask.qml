import QtQuick
import Quintel

// Masks one item by another on the GPU.
Item {
    id: root

    property Item source
    property Item mask
    property alias active: loader.active
    property alias asynchronous: loader.asynchronous
    readonly property alias status: loader.status
    readonly property alias loader: loader

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: Item {
            ShaderEffectSource {
                id: sourceTexture
                sourceItem: root.source
                hideSource: true
                visible: false
                width: root.width
                height: root.height
            }
            ShaderEffectSource {
                id: maskTexture
                sourceItem: root.mask
                hideSource: true
                visible: false
                width: root.width
                height: root.height
            }
            MaskShaderEffect {
                anchors.fill: parent
                source: sourceTexture
                maskSource: maskTexture
            }
        }
    }
}
