import QtQuick
import QtTest
import Quintel
import Quintel.Controls

// The focus inspector's rows, freeze, pure and retain modes, its marker and title, its escaped
// texts; the QA checker's four checks and its report.
Item {
    id: root
    width: 400
    height: 300

    Rectangle { id: first; objectName: "first"; width: 50; height: 20; activeFocusOnTab: true }
    Rectangle { id: second; objectName: "second"; y: 30; width: 50; height: 20; activeFocusOnTab: true }
    Item { id: spare; objectName: "<img src='http://example.com/x.png'>"; property string _: "<b>debug</b>" }

    Component { id: afiComponent; AFIInsight {} }
    Component { id: qaComponent; QuintelQA { updateRate: 40 } }
    Component { id: fpsComponent; FPS {} }

    TestCase {
        name: "DebugOverlays"
        when: windowShown

        function cleanup() {
            QuintelDebug.loadAFIDebugger = false
            QuintelDebug.runQuintelQA = false
        }

        function openInspector() {
            QuintelDebug.loadAFIDebugger = true
            var afi = createTemporaryObject(afiComponent, root)
            tryVerify(function () { return afi.item !== null })
            return afi.item
        }

        function rowCount(tracker) {
            return tracker.logBuffer.split("<tr>").length - 1
        }

        function test_offByDefault() {
            var afi = createTemporaryObject(afiComponent, root)
            verify(!afi.active)
            compare(afi.item, null)
        }

        function test_rowsFreezePureRetain() {
            var tracker = openInspector()
            verify(!tracker.hasLogEntries)
            first.forceActiveFocus()
            tryVerify(function () { return tracker.activeFocusItem === first })
            verify(tracker.hasLogEntries)
            // The focus row and one row per ancestor.
            verify(rowCount(tracker) > 1)
            verify(tracker.logOutput.indexOf("<tr bgcolor='DarkSlateGrey'>") === 0)

            tracker.pure = true
            verify(!tracker.hasLogEntries)
            second.forceActiveFocus()
            tryVerify(function () { return tracker.activeFocusItem === second })
            compare(rowCount(tracker), 1)

            tracker.freeze = true
            first.forceActiveFocus()
            wait(50)
            compare(tracker.activeFocusItem, second)
            compare(rowCount(tracker), 1)
            tracker.freeze = false
            compare(tracker.activeFocusItem, first)

            tracker.retain = true
            second.forceActiveFocus()
            tryVerify(function () { return tracker.activeFocusItem === second })
            first.forceActiveFocus()
            tryVerify(function () { return tracker.activeFocusItem === first })
            compare(rowCount(tracker), 2)
        }

        function test_titleAndMarker() {
            var tracker = openInspector()
            var outputWindow = null
            for (var i = 0; i < tracker.data.length; ++i) {
                if (tracker.data[i].windowFlagStaysOnTop !== undefined)
                    outputWindow = tracker.data[i]
            }
            verify(outputWindow !== null)
            tracker.freeze = true
            tracker.pure = true
            verify(outputWindow.title.indexOf("(Frozen) (Pure) AFI-Insight is watching: ") === 0)

            tracker.pure = false
            tracker.freeze = false
            first.forceActiveFocus()
            tryVerify(function () { return tracker.hasLogEntries })
            var link = "marker://" + JSON.stringify({ x: 0, y: 0, width: 50, height: 20 })
            tracker.activateLink(link)
            compare(tracker.markerRect, Qt.rect(0, 0, 50, 20))
            tracker.activateLink(link)
            compare(tracker.markerRect, Qt.rect(0, 0, 0, 0))
            tracker.activateLink("other://{\"x\":1}")
            compare(tracker.markerRect, Qt.rect(0, 0, 0, 0))
        }

        // A participant's name in an item's texts adds no markup to the log.
        function test_itemTextsAreEscaped() {
            var tracker = openInspector()
            var cells = tracker.composeItemTableData(spare, "#333", "")
            verify(cells.indexOf("<img") < 0, cells)
            verify(cells.indexOf("&lt;img src=&#39;http://example.com/x.png&#39;&gt;") >= 0, cells)
            verify(cells.indexOf("&lt;b&gt;debug&lt;/b&gt;") >= 0, cells)
            verify(cells.indexOf("<a style='color:#fff;text-decoration: none;' href='marker://") >= 0)
            verify(cells.indexOf("<td style='text-align: center;' bgcolor='#222'>-</td>") >= 0)
        }

        Component {
            id: issuesComponent
            Item {
                width: 200
                height: 100
                Rectangle { width: 10; height: 10; Accessible.role: Accessible.Button }
                Rectangle { width: 10; height: 10; Accessible.role: Accessible.Button; Accessible.name: "<b>Bold</b>" }
                Text { text: "tr_leave_room" }
                Button { width: 20; height: 20 }
            }
        }

        function test_qaChecksAndReport() {
            var content = createTemporaryObject(issuesComponent, root)
            QuintelDebug.runQuintelQA = true
            var qa = createTemporaryObject(qaComponent, root)
            ignoreWarning(/QuintelQA collected a new issue: accessible .*accessible name label missing/)
            ignoreWarning(/QuintelQA collected a new issue: accessible name .*HTML tag contamination/)
            ignoreWarning(/QuintelQA collected a new issue: localization .*translation missing/)
            ignoreWarning(/QuintelQA collected a new issue: button .*label or tooltip missing/)
            tryVerify(function () {
                var count = 0
                for (var key in qa.accumulatedIssues)
                    ++count
                return count === 4
            })
            wait(120)
            ignoreWarning(/^. accessible \|/)
            ignoreWarning(/^. accessible name \|/)
            ignoreWarning(/^. localization \|/)
            ignoreWarning(/^. button \|/)
            ignoreWarning(/^- Issue:.*accessible name label missing/)
            ignoreWarning(/^- Issue:.*HTML tag contamination/)
            ignoreWarning(/^- Issue:.*translation missing/)
            ignoreWarning(/^- Issue:.*label or tooltip missing/)
            ignoreWarning("QuintelQA issues found: 4")
            QuintelDebug.runQuintelQA = false
            compare(qa.accumulatedIssues, null)
            content.destroy()
        }

        function test_qaPassesWithoutIssues() {
            QuintelDebug.runQuintelQA = true
            var qa = createTemporaryObject(qaComponent, root)
            wait(100)
            QuintelDebug.runQuintelQA = false
            compare(qa.accumulatedIssues, null)
        }

        function test_fpsColours_data() {
            return [
                { tag: "15", fps: 15, color: Qt.rgba(1, 0, 0, 1) },
                { tag: "37", fps: 37, color: Qt.rgba(0.5, 0.5, 0, 1) },
                { tag: "60", fps: 60, color: Qt.rgba(0.5, 0.5, 0.5, 1) },
                { tag: "80", fps: 80, color: Qt.rgba(1, 0, 1, 1) }
            ]
        }

        function test_fpsColours(data) {
            var fps = createTemporaryObject(fpsComponent, root)
            compare(fps.colorFor(data.fps), data.color)
        }
    }
}
