import QtQuick
import Quintel

// Walks the visible items of a window on a timer and reports accessibility and wording issues.
OverlayItemLoader {
    id: qa

    property int updateRate: QuintelDebug.quintelQADefaultUpdateRate
    property var accumulatedIssues: null

    signal collectedIssue()

    function finalizeResults() {
        console.info("")
        console.info("=".repeat(77) + " QuintelQA Report " + "=".repeat(77))
        var count = 0
        if (accumulatedIssues) {
            for (var key in accumulatedIssues) {
                for (var check in accumulatedIssues[key]) {
                    console.warn("\u2022", check, "|", key)
                    console.warn("- Issue:", JSON.stringify(accumulatedIssues[key][check]))
                    ++count
                }
            }
        }
        if (count > 0)
            console.warn("QuintelQA issues found:", count)
        else
            console.info("QuintelQA passed. No issues found. Good job!")
        console.info("Instance:", qa)
        console.info("=".repeat(172))
        accumulatedIssues = null
    }

    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    active: QuintelDebug.runQuintelQA

    sourceComponent: Item {
        id: checker

        readonly property var window: checker.Window.window

        function collect(item, check, messages) {
            var key = String(item)
            if (!qa.accumulatedIssues)
                qa.accumulatedIssues = {}
            if (qa.accumulatedIssues[key] !== undefined)
                return false
            var entry = messages.concat(["item", key, "parents", QuintelDebug.getFamilyTree(item),
                                         "window", window ? window.title : "", String(window)])
            var issue = {}
            issue[check] = entry
            qa.accumulatedIssues[key] = issue
            qa.collectedIssue()
            console.warn(">>> QuintelQA collected a new issue:", check, JSON.stringify(entry))
            return true
        }

        function checkWording(item, text) {
            if (typeof text === "string" && text.indexOf("tr_") >= 0) {
                collect(item, "localization", ["translation missing", "text", text])
                return false
            }
            return true
        }

        function mark(item, color) {
            var pos = item.mapToItem(null, 0, 0)
            var marker = crosshairComponent.createObject(checker, {
                x: pos.x, y: pos.y, width: item.width, height: item.height, crosshairColor: color
            })
            marker.destroyLater()
        }

        function checkItem(item) {
            var children = item.children
            for (var i = 0; i < children.length; ++i) {
                var child = children[i]
                if (!child.visible || child === checker)
                    continue
                var failed = ""
                var role = child.Accessible.role
                if (!child.Accessible.ignored && role !== Accessible.NoRole && role !== Accessible.ListItem
                        && role !== Accessible.Dialog) {
                    var name = child.Accessible.name
                    if (!name) {
                        collect(child, "accessible", ["accessible name label missing!", "role", role])
                        failed = "orange"
                    } else {
                        if (!checkWording(child, name))
                            failed = "deepskyblue"
                        if (/<\/?[a-z][\s\S]*>/i.test(name)) {
                            collect(child, "accessible name", ["accessible.name HTML tag contamination", name])
                            failed = "orangered"
                        }
                    }
                }
                if (child.isQuintelButton === true) {
                    if (!child.text && !child.tooltipText) {
                        collect(child, "button", ["label or tooltip missing", "icon", child.icon.source])
                        failed = "mediumvioletred"
                    }
                }
                if (child.hasOwnProperty("text") && typeof child.text === "string" && !checkWording(child, child.text))
                    failed = "deeppink"
                if (failed !== "")
                    mark(child, failed)
                checkItem(child)
            }
        }

        Component.onCompleted: console.info(">>> QuintelQA engaged for window", window ? window.title : "", window)
        Component.onDestruction: qa.finalizeResults()

        Timer {
            interval: qa.updateRate
            repeat: true
            running: true
            onTriggered: {
                if (checker.window && checker.window.contentItem)
                    checker.checkItem(checker.window.contentItem)
                activity.visible = true
                activityTimer.restart()
            }
        }

        Rectangle {
            id: activity
            x: checker.width - 6
            y: 2
            width: 4
            height: 4
            color: "#ff00ff"
            visible: false
        }

        Timer {
            id: activityTimer
            interval: qa.updateRate / 2
            onTriggered: activity.visible = false
        }

        Component {
            id: crosshairComponent
            Crosshair {
                lineWidth: 2
                function destroyLater() { removal.start() }
                Timer {
                    id: removal
                    interval: qa.updateRate / 2
                    onTriggered: parent.destroy()
                }
            }
        }
    }
}
