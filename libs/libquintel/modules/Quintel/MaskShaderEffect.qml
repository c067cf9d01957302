import QtQuick

// The source times the mask's alpha.
ShaderEffect {
    property Item source
    property Item maskSource

    fragmentShader: "qrc:/modules/Quintel/shaders/mask.frag.qsb"
}
