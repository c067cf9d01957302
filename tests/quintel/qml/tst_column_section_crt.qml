import QtQuick
import QtTest
import Quintel

// A column section as assistive technology sees it, also behind a dialog; the CRT effect's
// power-off clock driven by its caller's time.
Item {
    id: root
    width: 300
    height: 200

    QuintelWindow {
        id: window
        width: 200
        height: 200
        visible: true

        Item {
            id: holder
            width: 200
            height: 100
            ColumnSection {
                id: section
                name: "Participants"
                Rectangle { width: 50; height: 20 }
            }
        }
        Item { id: dialogContent; y: 100; width: 200; height: 100 }
        Loader {
            id: dialogLoader
            active: false
            sourceComponent: DialogRefCounter { item: dialogContent }
        }
    }

    Component {
        id: crtComponent
        CRTShaderEffect {
            id: crt
            property int timeChanges: 0
            width: 160
            height: 120
            onTimeChanged: ++timeChanges
            // The client drives the clock from its own animation, as this timer does.
            property alias driver: driver
            Timer {
                id: driver
                interval: 10
                repeat: true
                onTriggered: crt.time += 1
            }
        }
    }

    TestCase {
        name: "ColumnSectionAndCRT"
        when: windowShown

        function cleanup() {
            dialogLoader.active = false
            holder.enabled = true
        }

        function test_sectionIsANamedList_data() {
            return [
                { tag: "plain", ignored: false },
                { tag: "disabled parent", disabled: true, ignored: true },
                { tag: "behind a dialog", dialog: true, ignored: true }
            ]
        }

        function test_sectionIsANamedList(data) {
            holder.enabled = !data.disabled
            dialogLoader.active = !!data.dialog
            compare(section.Accessible.role, Accessible.List)
            compare(section.Accessible.name, "Participants")
            compare(section.Accessible.ignored, data.ignored)
            dialogLoader.active = false
            holder.enabled = true
            compare(section.Accessible.ignored, false)
        }

        function test_shutdownClock_data() {
            return [
                { tag: "power-off", fx: 1, advances: true },
                { tag: "clock without the animation", fx: 2, advances: true },
                { tag: "plain screen", fx: 0, advances: false }
            ]
        }

        // The clock grows by 0.01 per change of time while the power-off is on.
        function test_shutdownClock(data) {
            var crt = createTemporaryObject(crtComponent, root)
            compare(crt.shutdownTime, 0)
            compare(crt.size, Qt.size(160, 120))
            crt.startShutdownFx = data.fx
            crt.driver.start()
            tryVerify(function () { return crt.timeChanges >= 30 })
            crt.driver.stop()
            if (data.advances)
                fuzzyCompare(crt.shutdownTime, crt.timeChanges * 0.01, 1e-9)
            else
                compare(crt.shutdownTime, 0)
        }

        // Switching the power-off off resets the clock at the next change of time, not at once.
        function test_shutdownResetsOnTheNextTimeChange() {
            var crt = createTemporaryObject(crtComponent, root)
            crt.startShutdownFx = 1
            crt.driver.start()
            // A full cycle of the animation is about 83 changes.
            tryVerify(function () { return crt.shutdownTime > 2.5 / 3 })
            crt.driver.stop()
            var reached = crt.shutdownTime
            crt.startShutdownFx = 0
            compare(crt.shutdownTime, reached)
            crt.time += 1
            compare(crt.shutdownTime, 0)
        }
    }
}
