import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.UIKit

// The developer window exists only in developer mode while shown, and closing it ends it.
TestCase {
    id: testCase
    name: "DevWindow"

    Component {
        id: devWindow
        DevWindow {
            component: Item {
                objectName: "tried"
            }
        }
    }

    function cleanup() {
        App.devMode = false
    }

    function test_window_data() {
        return [
            { tag: "outside developer mode", devMode: false, show: true, window: false },
            { tag: "developer mode, not shown", devMode: true, show: false, window: false },
            { tag: "developer mode, shown", devMode: true, show: true, window: true },
        ]
    }

    function test_window(data) {
        App.devMode = data.devMode
        const dev = createTemporaryObject(devWindow, testCase, { show: data.show })
        verify(dev)
        compare(dev.title, "Playground")
        compare(dev.loader !== null, data.window)
        if (!data.window)
            return
        tryVerify(() => dev.loader.item !== null)
        compare(dev.loader.item.objectName, "tried")
        const window = dev.loader.Window.window
        verify(window)
        compare(window.title, "Playground")
        compare(window.width, 640)
        compare(window.height, 480)
        verify(window.visible)
        // The content sits at a small spacing from the edges.
        compare(dev.loader.x, 16)
        window.close()
        compare(dev.show, false)
        compare(dev.loader, null)
    }

    function test_leaving_developer_mode_ends_the_window() {
        App.devMode = true
        const dev = createTemporaryObject(devWindow, testCase, { show: true })
        verify(dev.loader !== null)
        App.devMode = false
        compare(dev.loader, null)
        compare(dev.show, true)
    }
}
