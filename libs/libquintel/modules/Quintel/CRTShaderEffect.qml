import QtQuick

// A curved cathode-ray-screen look over a source, with a power-off animation.
ShaderEffect {
    id: effect

    readonly property real currentTime: time
    property color shutdownFadeColor: Qt.rgba(0.0859, 0.0937, 0.1328, 1.0)
    property real shutdownScaleSpeed: 2.0
    property real shutdownTime: 0
    readonly property size size: Qt.size(width, height)
    property ShaderEffectSource source: null
    property int startShutdownFx: 0
    property real time: 0

    // The power-off clock advances per change of time, not per second.
    onCurrentTimeChanged: shutdownTime = startShutdownFx > 0 ? shutdownTime + 0.01 : 0

    vertexShader: "qrc:/modules/Quintel/shaders/crt_shader_effect.vert.qsb"
    fragmentShader: "qrc:/modules/Quintel/shaders/crt_shader_effect.frag.qsb"
}
