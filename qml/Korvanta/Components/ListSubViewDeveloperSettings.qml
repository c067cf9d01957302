import QtQuick
import qtvexo
import Korvanta.UIKit

// The developers' page. Its content belongs to the developer module, which the delivered program
// does not contain: the page then stays empty and looks for nothing.
ListSubView {
    id: root

    // Set where a developer module is present.
    property url developerContentSource: ""

    objectName: "listSubViewDeveloperSettings"
    // Developer texts are not translated.
    title: "Developer Settings"

    Loader {
        objectName: "developerSettingsContentLoader"
        width: parent ? parent.width : 0
        height: parent ? parent.height : 0
        active: App.devMode && String(root.developerContentSource) !== ""
        source: root.developerContentSource
    }
}
