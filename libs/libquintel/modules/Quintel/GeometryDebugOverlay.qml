import QtQuick
import Quintel

// Tints its parent's bounds while layout bounds are debugged.
DebugRectangle {
    show: QuintelDebug.debugLayoutBounds
}
