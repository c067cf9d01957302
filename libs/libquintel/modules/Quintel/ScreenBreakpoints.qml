pragma Singleton
import QtQml

// Layout breakpoints in logical pixels.
QtObject {
    readonly property int breakpointXXS: 320
    readonly property int breakpointXS: 376
    readonly property int breakpointSM: 576
    readonly property int breakpointMD: 768
    readonly property int breakpointLG: 992
    readonly property int breakpointXL: 1200
    readonly property int breakpointXXL: 1400
}
