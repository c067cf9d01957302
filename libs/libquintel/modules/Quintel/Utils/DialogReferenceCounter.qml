pragma Singleton
import QtQuick
import Quintel

// Per window, the dialogs registered on it in the order they opened.
Object {
    id: root

    property var dialogs: ({})

    // A window's string form names its address, unique while it lives.
    function _key(window) {
        return String(window)
    }

    function _list(window) {
        return dialogs[_key(window)]
    }

    function register(window, item) {
        console.info("---- register dialog", window, item)
        var key = _key(window)
        if (dialogs[key] === undefined)
            dialogs[key] = []
        if (dialogs[key].indexOf(item) >= 0) {
            console.warn("item", item, "-> window", window, "tried to register twice! Returning!")
            return
        }
        dialogs[key].push(item)
        dialogsChanged()
    }

    function unregister(window, item) {
        var list = _list(window)
        console.assert(list !== undefined, "trying to unregister and non-registed window!")
        if (list === undefined)
            return
        dialogs[_key(window)] = list.filter(function (entry) { return entry !== item })
        dialogsChanged()
    }

    function hasOpenDialogs(window) {
        var list = _list(window)
        return list !== undefined && list.length > 0
    }

    function openDialogCount(window) {
        var list = _list(window)
        return list === undefined ? 0 : list.length
    }

    function isTopmost(window, item) {
        var list = _list(window)
        return list !== undefined && list.length > 0 && list[list.length - 1] === item
    }
}
