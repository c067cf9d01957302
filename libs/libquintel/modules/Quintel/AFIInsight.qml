import QtQuick
import Quintel

// The active-focus-item inspector: follows the window's focus item and lists each change with
// its ancestors in a window of its own.
OverlayItemLoader {
    id: loader

    active: QuintelDebug.loadAFIDebugger && Platform.deviceDesktop
    height: parent ? parent.height : 0
    width: parent ? parent.width : 0

    sourceComponent: Item {
        id: afiDebugger

        property Item activeFocusItem: null
        property bool allowLogUpdates: outputWindow.visible
        readonly property int deltaTimeBufferClearThreshold: 500
        property bool freeze: false
        readonly property bool hasLogEntries: logOutput !== ""
        property var lastUpdate: undefined
        property string logBuffer: ""
        property string logOutput: ""
        property rect markerRect: Qt.rect(0, 0, 0, 0)
        property bool pure: false
        property bool retain: false
        readonly property var window: afiDebugger.Window.window
        readonly property Item windowActiveFocusItem: window ? window.activeFocusItem : null

        anchors.fill: parent

        // Texts of the item go into the rich-text log escaped, so a participant's name can add
        // neither markup nor links nor images.
        function escapeHtml(value) {
            return String(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                                .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
        }

        function clearLog() {
            logBuffer = ""
            logOutput = ""
        }

        function resetIndicatorRects() {
            markerRect = Qt.rect(0, 0, 0, 0)
        }

        function init() {
            activeFocusItem = null
            resetIndicatorRects()
            clearLog()
        }

        function updateFocusItem() {
            if (freeze || !window || !window.activeFocusItem)
                return
            activeFocusItem = window.activeFocusItem
        }

        function updateLog() {
            if (!activeFocusItem || freeze)
                return
            if (!allowLogUpdates)
                return
            var now = new Date()
            var dt = lastUpdate !== undefined ? now - lastUpdate : 0
            lastUpdate = now
            if (!retain && (dt > deltaTimeBufferClearThreshold || logOutput === "")) {
                dt = 0
                clearLog()
            }
            var color = dt < 1 ? "Gray" : dt < 50 ? "Red" : dt < 200 ? "DarkOrange" : "DarkGreen"
            var entry = composeFocusItemTableRow(activeFocusItem, dt, color, "BlueViolet")
            if (!pure)
                entry += composeAncestorsTableRow(activeFocusItem)
            logBuffer = entry + logBuffer
        }

        function tableRowHeader(text) {
            return "<th>" + "&nbsp;" + text + "&nbsp;" + "</th>"
        }

        function composeTableHead() {
            var heads = ["Delta Time", "Component", "F.OnTab", "F.OnKeyNav", "ActiveFocus", "TabShield", "ObjName",
                         "Debug", "A11Y Role", "A11Y Name", "A11Y Description", "A11Y Checkable"]
            var row = "<tr bgcolor='DarkSlateGrey'>"
            for (var i = 0; i < heads.length; ++i)
                row += tableRowHeader(heads[i])
            return row + "</tr>"
        }

        function composeFocusItemTableRow(item, dt, dtColor, bgColor) {
            return "<tr>" + "<td bgcolor='" + dtColor + "'><b>" + (dt / 1000) + "</b></td>"
                    + composeItemTableData(item, bgColor, "", true) + "</tr>"
        }

        function composeAncestorsTableRow(item) {
            var parentItem = item ? item.parent : null
            if (!parentItem)
                return ""
            return "<tr><td></td>" + composeItemTableData(parentItem, "#333", "\u2192") + "</tr>"
                    + composeAncestorsTableRow(parentItem)
        }

        function composeBoolTableData(prop, offColor) {
            if (offColor === undefined)
                offColor = "#222"
            var text = prop === undefined ? "?" : prop === true ? "\u2714" : "\u00d7"
            return "<td style='text-align: center;' bgcolor='" + (prop === true ? "Green" : offColor) + "'>" + text + "</td>"
        }

        function textCell(value) {
            return "<td bgcolor='#222'>" + (value !== undefined && value !== null ? escapeHtml(value) : "") + "</td>"
        }

        function composeMarkerAnchor(item) {
            var corner = item.mapToItem(null, 0, 0)
            var rect = { "x": corner.x, "y": corner.y, "width": item.width, "height": item.height }
            return "<a style='color:#fff;text-decoration: none;' href='" + "marker://" + JSON.stringify(rect) + "'>"
        }

        function composeItemTableData(item, bgColor, prefix, bold) {
            if (prefix === undefined)
                prefix = ""
            var cells = "<td bgcolor='" + bgColor + "'>" + composeMarkerAnchor(item) + (prefix !== "" ? prefix + " " : "")
                    + (bold ? "<b>" : "") + escapeHtml(String(item)) + (bold ? "</b>" : "") + "</a></td>"
            cells += composeBoolTableData(item.activeFocusOnTab)
            cells += composeBoolTableData("activeFocusOnKeyboardNav" in item && item.activeFocusOnKeyboardNav === true)
            cells += composeBoolTableData(item.activeFocus)
            cells += ("allowTabShielding" in item) ? composeBoolTableData(item.allowTabShielding, "Red")
                                                   : "<td style='text-align: center;' bgcolor='#222'>-</td>"
            cells += textCell(item.objectName ? item.objectName : undefined)
            cells += textCell("_" in item ? item["_"] : undefined)
            cells += textCell(item.Accessible.role)
            cells += textCell(item.Accessible.name)
            cells += textCell(item.Accessible.description)
            cells += composeBoolTableData(item.Accessible.checkable)
            return cells
        }

        function activateLink(link) {
            var separator = link.indexOf("://")
            if (separator < 0)
                return
            var scheme = link.substring(0, separator)
            var payload = link.substring(link.indexOf("{"), link.lastIndexOf("}") + 1)
            if (scheme !== "marker")
                return
            var data = JSON.parse(payload)
            var rect = Qt.rect(data.x, data.y, data.width, data.height)
            markerRect = (rect.x === markerRect.x && rect.y === markerRect.y && rect.width === markerRect.width
                          && rect.height === markerRect.height) ? Qt.rect(0, 0, 0, 0) : rect
        }

        onWindowActiveFocusItemChanged: samplingTimer.restart()
        onActiveFocusItemChanged: updateLog()
        onFreezeChanged: updateFocusItem()
        onPureChanged: init()
        onRetainChanged: init()
        onLogBufferChanged: {
            logOutput = composeTableHead() + logBuffer
            logView.refresh()
        }

        Timer {
            id: samplingTimer
            interval: 16
            onTriggered: afiDebugger.updateFocusItem()
        }

        Rectangle {
            x: afiDebugger.markerRect.x
            y: afiDebugger.markerRect.y
            width: afiDebugger.markerRect.width
            height: afiDebugger.markerRect.height
            color: "transparent"
            border.width: 4
            border.color: Qt.rgba(0, 1, 0, 1)
            visible: afiDebugger.markerRect.width + afiDebugger.markerRect.height > 0 && afiDebugger.hasLogEntries
        }

        QuintelWindow {
            id: outputWindow

            width: 1600
            height: 320
            visible: true
            windowFlagStaysOnTop: true
            title: (afiDebugger.freeze ? "(Frozen) " : "") + (afiDebugger.pure ? "(Pure) " : "")
                   + (afiDebugger.retain ? "(Retain) " : "") + "AFI-Insight is watching: "
                   + (afiDebugger.window ? afiDebugger.window.title : "")

            Shortcut {
                sequence: "F"
                context: Qt.WindowShortcut
                onActivated: afiDebugger.freeze = !afiDebugger.freeze
            }
            Shortcut {
                sequence: "P"
                context: Qt.WindowShortcut
                onActivated: afiDebugger.pure = !afiDebugger.pure
            }
            Shortcut {
                sequence: "R"
                context: Qt.WindowShortcut
                onActivated: afiDebugger.retain = !afiDebugger.retain
            }
            Shortcut {
                sequence: "U"
                context: Qt.WindowShortcut
                onActivated: afiDebugger.updateLog()
            }

            Rectangle {
                id: logView

                function refresh() {
                    textLoader.active = false
                    refreshTimer.restart()
                }

                anchors.fill: parent
                color: "black"

                Text {
                    id: emptyText
                    anchors.centerIn: parent
                    color: "white"
                    text: "Waiting for focus lock..."
                    visible: !afiDebugger.hasLogEntries
                    states: State {
                        name: "output_is_lethargic"
                        when: refreshTimer.running
                        PropertyChanges { target: emptyText; visible: true; text: "Processing..." }
                    }
                }

                Timer {
                    id: refreshTimer
                    interval: 500
                    onTriggered: textLoader.active = true
                }

                Flickable {
                    anchors.fill: parent
                    bottomMargin: 10
                    boundsBehavior: Flickable.StopAtBounds
                    contentWidth: textLoader.width
                    contentHeight: textLoader.height

                    Loader {
                        id: textLoader
                        width: item ? item.contentWidth : 0
                        height: item ? item.contentHeight : 0
                        sourceComponent: Text {
                            color: "white"
                            textFormat: Text.RichText
                            onLinkActivated: function (link) { afiDebugger.activateLink(link) }

                            MouseArea {
                                anchors.fill: parent
                                acceptedButtons: Qt.NoButton
                                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
                            }
                        }
                        onLoaded: item.text = afiDebugger.logOutput
                    }
                }
            }
        }
    }
}
