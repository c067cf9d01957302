import QtQuick
import Qt5Compat.GraphicalEffects as GE

// The compatibility module's colour overlay, cached.
GE.ColorOverlay {
    cached: true
}
