import QtQuick
import QtQuick.Templates as T

// The base of everything the library draws above a window's content.
Loader {
    parent: T.Overlay.overlay
    z: 999
    active: false
    enabled: false
    visible: active
}
