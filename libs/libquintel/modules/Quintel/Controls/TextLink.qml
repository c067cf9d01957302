import QtQuick
import Quintel

// A clickable text that underlines itself while hovered or keyboard-focused.
Text {
    id: link

    readonly property alias baseControl: control
    property color colorDisabled
    property string linkText: ""
    readonly property string prefix: control.isHovered ? "<u>" : ""
    readonly property string suffix: control.isHovered ? "</u>" : ""

    signal clicked(var mouse)

    text: prefix + linkText + suffix
    textFormat: Text.StyledText
    Accessible.role: Accessible.Link
    Accessible.focusable: enabled
    Accessible.ignored: !enabled
    Accessible.name: enabled ? QuintelUtils.htmlToRawText(linkText !== "" ? linkText : text) : ""
    Accessible.onPressAction: link.clicked(null)

    states: State {
        name: "disabled"
        when: !link.enabled
        PropertyChanges { target: link; color: link.colorDisabled }
    }

    BaseControl {
        id: control
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: function (mouse) { link.clicked(mouse) }
    }
}
