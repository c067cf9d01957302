import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens

// A stage side panel in a window of its own. It belongs to one view state (the stage, unless
// told otherwise) and closes as soon as the application leaves it.
WindowPopoutContentLoader {
    id: root

    // The view state the window belongs to; -1 ties it to none.
    property int limitToAppState: AppState.Stage
    readonly property var _screen: typeof app !== "undefined" && app && app.screen ? app.screen : QuintelUtils.primaryScreen

    enableKeyboardControl: false
    windowWidth: DesignTokens.sizeWidthSidebarStageBase
    windowHeight: 0.6 * (_screen && _screen.availableGeometry ? _screen.availableGeometry.height : 0)
    windowMinimumWidth: DesignTokens.sizeWidthSidebarStageMinimum

    Connections {
        target: App.appState
        ignoreUnknownSignals: true
        function onViewStateChanged() {
            if (root.limitToAppState !== -1 && App.appState.viewState !== root.limitToAppState)
                root.close()
        }
    }
}
