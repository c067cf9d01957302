import QtQuick.Templates as T

// The copy entry of a context menu.
T.Action {
    text: I18n.dTr("control", "tr_copy")
}
