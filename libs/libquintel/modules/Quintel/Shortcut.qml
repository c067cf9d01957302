import QtQml
import QtQuick as QQ
import Quintel.Accessibility

// An application-wide shortcut with the library's defaults.
QQ.Shortcut {
    id: root

    property var shortcut: []

    sequences: root.shortcut
    autoRepeat: false
    context: QQ.Qt.ApplicationShortcut
    enabled: QuintelAccessibility.enableShortcuts

    onActivatedAmbiguously: {
        console.warn("ambiguous shortcut activation! sequences:", root.sequences, ", sequence:",
                     root.sequence !== undefined ? root.sequence : "")
        root.activated()
    }
}
