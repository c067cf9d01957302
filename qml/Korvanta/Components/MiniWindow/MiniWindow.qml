import QtQuick
import qtvexo

// The mini window while the main window is away on the stage (or connecting), or always where
// the user keeps it.
Loader {
    id: loader

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property int viewState: App.appState ? App.appState.viewState : AppState.None

    objectName: "miniWindowLoader"
    active: !!mainWindow && !!mainWindow.uiFeatureAccessManager
            && mainWindow.uiFeatureAccessManager.featureMiniWindowAvailable === true
            && (viewState === AppState.Connecting || viewState === AppState.Stage)
            && (mainWindow.showMiniWindow === true
                || (!!mainWindow.settings && mainWindow.settings.enablePersistentMiniWindow.value === true))
    sourceComponent: MiniWindowBase {
        released: !loader.active
    }
}
