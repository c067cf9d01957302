import QtQuick
import QtQuick.Layouts
import Quintel

// One column of the quick setup grid: a content structure as high as its content, filling the
// cell.
Item {
    id: column

    readonly property alias contentStructure: structure

    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredHeight: structure.implicitHeight

    BaseContentStructure {
        id: structure
        objectName: "columnItemQuickSetupStructure"
        width: column.width
        autoSizeHeight: true
    }
}
