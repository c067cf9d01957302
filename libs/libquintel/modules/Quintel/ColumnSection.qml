import QtQuick
import Quintel

// A column presented to assistive technology as a named list.
Column {
    property string name: ""

    Accessible.role: Accessible.List
    Accessible.name: name
    Accessible.ignored: !enabled || DialogCheck.isBehindDialog
}
