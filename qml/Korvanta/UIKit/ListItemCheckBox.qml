import QtQuick

// A checkable item with a check-box glyph in front, read as a check box.
ListItemCheckable {
    id: item

    readonly property alias controlIndicatorIconItem: indicator

    Accessible.role: Accessible.CheckBox

    ControlIndicatorIcon {
        id: indicator
        parent: item.primary
        anchors.centerIn: parent
        checked: item.checked
        enabled: item.enabled
    }
}
