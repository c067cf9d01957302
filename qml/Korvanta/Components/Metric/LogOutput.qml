import QtQuick
import Quintel as Q
import Korvanta.Components
import Korvanta.Style.Tokens

// A read-only console: lines appended by log(), each after the UTC time of day, in a small fixed
// font that can be selected and copied. Only the newest `maximumLineCount` lines are kept, so a
// log that runs for hours stays small and quick to lay out.
Rectangle {
    id: root

    property color colorText: DesignTokens.colorBaseSilver1
    property bool fancy: false
    property bool prefixWithTime: true
    property int maximumLineCount: 2000
    readonly property string text: internal.text
    readonly property int lineCount: internal.lines
    readonly property string consoleFontFamily: Q.Platform.osMacOS ? "Menlo"
                                                : Q.Platform.osWindows ? "Consolas"
                                                : Q.QuintelUtils.monospaceFontFamily()
    readonly property alias flickable: flickable
    default property alias topLayer: topLayerItem.data

    // hh:mm:ss.mmm of `date` in UTC.
    function timeOfDay(date) {
        const pad = function (n, width) { return String(n).padStart(width, "0") }
        return pad(date.getUTCHours(), 2) + ":" + pad(date.getUTCMinutes(), 2) + ":"
               + pad(date.getUTCSeconds(), 2) + "." + pad(date.getUTCMilliseconds(), 3)
    }

    // The line log() appends for `args` at `date`, line break included.
    function formatLine(args, date) {
        let line = prefixWithTime ? "[" + timeOfDay(date) + " UTC" + "] " : ""
        if (args.length > 0)
            line += " " + args.map(function (a) { return String(a) }).join(" ")
        return line + "\n"
    }

    function log() {
        internal.append(formatLine(Array.prototype.slice.call(arguments), new Date()))
        // Once the new line is laid out: to the end, where the text is longer than the view.
        Qt.callLater(internal.scrollToEnd)
    }

    function insertLogs(entries) {
        if (!entries)
            return
        for (let i = 0; i < entries.length; ++i)
            log(entries[i])
    }

    function clear() {
        internal.text = ""
        internal.lines = 0
        flickable.contentY = 0
    }

    function copyToClipboard() {
        console.log("copying log output to clipboard. content:", text)
        Q.QuintelUtils.copyToClipboard(text)
    }

    color: fancy ? "#222" : DesignTokens.colorBaseCharcoal20
    radius: DesignTokens.sizeRadiusMedium
    implicitHeight: 400

    QtObject {
        id: internal

        property string text: ""
        property int lines: 0

        function append(line) {
            let kept = text + line
            let count = lines + 1
            const limit = Math.max(1, root.maximumLineCount)
            if (count > limit) {
                // Drop the oldest lines: each ends with the line break log() writes.
                let cut = 0
                for (let drop = count - limit; drop > 0; --drop)
                    cut = kept.indexOf("\n", cut) + 1
                kept = kept.substring(cut)
                count = limit
            }
            text = kept
            lines = count
        }

        function scrollToEnd() {
            if (flickable.contentHeight > flickable.height)
                flickable.contentY = flickable.contentHeight - flickable.height
        }
    }

    Flickable {
        id: flickable
        objectName: "logOutputFlickable"
        anchors.fill: parent
        anchors.margins: 4
        clip: true
        contentWidth: width
        contentHeight: textArea.height
        boundsBehavior: Flickable.StopAtBounds

        TextEdit {
            id: textArea
            objectName: "logOutputText"
            width: flickable.width
            readOnly: true
            selectByMouse: true
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            padding: 10
            color: root.colorText
            font.family: root.consoleFontFamily
            font.pixelSize: 9
            text: internal.text

            TextClipboardActions {}
        }
    }

    Loader {
        anchors.fill: flickable
        active: root.fancy
        sourceComponent: Component {
            Q.CRTShaderEffect {
                id: effect
                source: ShaderEffectSource {
                    sourceItem: flickable
                    hideSource: true
                }
                onStatusChanged: {
                    if (status === ShaderEffect.Error)
                        console.warn("LogOutput: the screen effect failed:", effect.log)
                }
            }
        }
    }

    Item {
        id: topLayerItem
        anchors.fill: parent
    }
}
