import QtQuick

// The picture filter of participants' videos: zoom, smoothing, sharpening, vibrance.
ShaderEffect {
    property var source
    property size sourceSize
    readonly property real texelWidthOffset: sourceSize.width > 0 ? 1 / sourceSize.width : 0
    readonly property real texelHeightOffset: sourceSize.height > 0 ? 1 / sourceSize.height : 0
    property real bilinearFilterAlpha: 1
    property real sharpness: 1
    property real vibrance: 1
    property real zoomFactor: 0

    vertexShader: "qrc:/modules/Quintel/shaders/video_shader_effect.vert.qsb"
    fragmentShader: "qrc:/modules/Quintel/shaders/video_shader_effect.frag.qsb"
}
