pragma Singleton
import QtQml

// Library switches read by its components.
QtObject {
    property bool alwaysKeepExpandablesLoaded: false
    property bool disableGradientEffects: false
    property bool enableListItemLayer: false
}
