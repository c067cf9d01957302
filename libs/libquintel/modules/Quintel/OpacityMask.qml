import QtQuick
import Qt5Compat.GraphicalEffects as GE

// The compatibility module's opacity mask, cached.
GE.OpacityMask {
    cached: true
}
