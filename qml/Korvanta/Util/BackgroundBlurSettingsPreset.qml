import QtQml

// One preset of the camera's simple background blur: how far the picture outside the sharp
// cut-out is scaled down, how it is blurred and how it is scaled up again.
QtObject {
    required property bool blurTwice
    required property real radius
    required property int scaleDownFactor
    required property bool smoothDownscale
    required property bool smoothUpscale
}
