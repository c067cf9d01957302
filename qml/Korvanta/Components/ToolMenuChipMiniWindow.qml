import QtQuick
import QtQuick.Templates as T
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Components.Stage

// The tool menu's switch to the floating mini window, where the feature is available.
Loader {
    id: loader

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null

    objectName: "toolMenuChipMiniWindowLoader"
    active: !!mainWindow && !!mainWindow.uiFeatureAccessManager
            && mainWindow.uiFeatureAccessManager.featureMiniWindowAvailable === true
    visible: active
    sourceComponent: ToolMenuChip {
        objectName: "toolMenuChipMiniWindow"
        display: T.AbstractButton.IconOnly
        icon.source: Icons.iconMiniWindowFilled
        text: I18n.dTr("miniwindow", "tr_show_mini_window")
        onClicked: {
            if (loader.mainWindow)
                loader.mainWindow.activateMiniWindowMode()
        }
    }
}
