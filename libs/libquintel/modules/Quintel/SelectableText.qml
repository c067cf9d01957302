import QtQuick
import Quintel
import Quintel.Utils

// Read-only rich text that the user can select and copy; only web and mail links open.
TextEdit {
    id: root

    property string htmlText: ""
    property color linkColor
    readonly property string css: "<style>a { color: " + SystemFont.getSystemTextAnchorOrSelectionColor(linkColor)
                                  + "; font-weight: " + SystemFont.textAnchorFontWeight + "; }</style>"
    property bool activeFocusOnKeyboardNav: true

    // Links of these schemes open in the system browser or mail program; others are refused, so
    // a text never opens local files or the client's own command links.
    function openLink(link) {
        var scheme = String(link).split(":")[0].toLowerCase()
        if (["http", "https", "mailto"].indexOf(scheme) < 0) {
            console.warn("link not opened", scheme)
            return false
        }
        Qt.openUrlExternally(link)
        return true
    }

    text: css + htmlText
    textFormat: TextEdit.RichText
    wrapMode: TextEdit.Wrap
    readOnly: true
    selectByMouse: true
    cursorVisible: false
    activeFocusOnPress: true
    activeFocusOnTab: tabHelper.controlCanHaveActiveFocusOnTab(root)
    Accessible.role: Accessible.StaticText

    onLinkActivated: function (link) { openLink(link) }
    onEditingFinished: deselect()

    Connections {
        target: root.activeFocus ? QuintelUtils : null
        function onClipboardDataChanged() { QuintelUtils.convertClipboardHtmlToPlainText() }
    }

    NestedTabFocusHelper {
        id: tabHelper
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.NoButton
        cursorShape: root.hoveredLink !== "" ? Qt.PointingHandCursor : (root.enabled ? Qt.IBeamCursor : Qt.ArrowCursor)
    }
}
