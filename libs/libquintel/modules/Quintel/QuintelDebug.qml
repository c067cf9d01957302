pragma Singleton
import QtQml

// The library's debug switches, all off by default.
QtObject {
    property bool loadAFIDebugger: false
    property bool highlightLayerExclusions: false
    property bool highlightTabExclusions: false
    property bool debugKeyboardControl: false
    property bool debugKeyboardControlVerbose: false
    property bool debugLayoutBounds: false
    property bool debugFocusTool: false
    property bool runQuintelQA: false
    property real debugOverlayOpacity: 0.3
    readonly property int quintelQADefaultUpdateRate: 500

    // ANSI codes per colour name, foreground and background.
    readonly property var ansiColorTable: ({
        "black": ["30", "40"], "red": ["31", "41"], "green": ["32", "42"], "yellow": ["33", "43"],
        "blue": ["34", "44"], "magenta": ["35", "45"], "cyan": ["36", "46"], "white": ["37", "47"],
        "default": ["39", "49"]
    })

    // The message in ANSI colours for the console.
    function colorString(msg, fgColor, bgColor) {
        var fg = ansiColorTable[fgColor === undefined ? "white" : fgColor] || ansiColorTable["default"]
        var bg = ansiColorTable[bgColor === undefined ? "black" : bgColor] || ansiColorTable["default"]
        return "\u001b[" + bg[1] + ";" + fg[0] + ";m" + msg + "\u001b[m"
    }

    function getFamilyTree(child) {
        var tree = []
        var item = child ? child.parent : null
        while (item) {
            tree.push(String(item))
            item = item.parent
        }
        return tree
    }

    function getProgressIndicatorString(progress, length) {
        if (length === undefined)
            length = 10
        var filled = Math.max(0, Math.min(length, Math.floor(progress * length)))
        return "[" + "|".repeat(filled) + "\u00b7".repeat(length - filled) + "]"
    }

    function listItemProperties(item) {
        for (var name in item)
            console.info(name + ": " + item[name])
    }

    function logItemWarning(message, item) {
        console.warn(message === undefined ? "" : message, "Item:", item, "BaseUrl:", item ? item.baseUrl : undefined)
    }
}
