import QtQuick
import Quintel
import Korvanta.UIKit

// The developer settings as a dialog of the main window. Its panel belongs to the developer
// module, which the delivered program does not contain: until one is set the dialog stays closed.
DialogLoader {
    id: loader

    // Set where a developer module is present.
    property url developerPanelSource: ""

    objectName: "dialogDeveloperSettings"
    active: false

    function openIfAvailable() {
        if (String(developerPanelSource) === "") {
            console.info("DialogDeveloperSettings: no developer module, nothing to open")
            return
        }
        open()
    }

    sourceComponent: Component {
        Dialog {
            id: dialog

            preferredWidth: 640
            panel.autoSizeHeight: true

            Loader {
                objectName: "developerSettingsPanelLoader"
                width: parent ? parent.width : 0
                height: dialog.panel.maximumContentHeight
                source: loader.developerPanelSource
            }
        }
    }
}
