import QtQuick
import QtTest
import Quintel
import Korvanta.Components
import KorvantaTest

// A settings sub-view loads its body only while a stack view shows it, sizes itself to its
// content when asked, and goes back on a back key (not on its auto-repeat) or its title's back
// button.
TestCase {
    id: testCase
    name: "ComponentsSubView"
    width: 400
    height: 600
    visible: true
    when: windowShown

    // The main window's analytics, recording what the pages report.
    QtObject {
        id: app
        property QtObject analytics: QtObject {
            id: analytics
            property bool appUsageEventsEnabled: true
            property var events: []
            function trackAppEvent(name, properties) { events = events.concat([name]) }
            function trackPageView(name, properties, url) { events = events.concat(["page:" + name]) }
        }
    }

    function init() {
        analytics.appUsageEventsEnabled = true
        analytics.events = []
    }

    Item {
        id: holder
        width: 400
        height: 600
    }

    Component {
        id: bodyComponent
        Rectangle {
            objectName: "body"
            implicitHeight: 200
            color: "steelblue"
        }
    }

    Component {
        id: subViewComponent
        ListSubView {
            title: "Audio"
            content: bodyComponent
        }
    }

    Component {
        id: spyComponent
        SignalSpy { signalName: "goBack" }
    }

    Component {
        id: stackComponent
        StackView {
            id: stack
            width: holder.width
            height: holder.height
            rootView: root
            ListSubView {
                id: root
                objectName: "rootPage"
                title: "Settings"
                content: bodyComponent
                onGoBack: stack.pop()
            }
            ListSubView {
                id: second
                objectName: "secondPage"
                title: "Audio"
                visible: false
                content: bodyComponent
                onGoBack: stack.pop()
            }
        }
    }

    function make(properties) {
        const view = createTemporaryObject(subViewComponent, holder, properties || {})
        verify(view)
        return view
    }

    function test_loadsNothingUntilActive() {
        const view = make()
        compare(view.item, null)
        view.focusFirstInContent()
        view.active = true
        verify(view.item !== null)
        verify(findChild(view, "body") !== null)
    }

    function test_stackLoadsOnlyTheShownPage() {
        const stack = createTemporaryObject(stackComponent, holder)
        const root = findChild(stack, "rootPage")
        const second = findChild(stack, "secondPage")
        verify(root.item !== null)
        compare(second.item, null)
        stack.push(second, false)
        compare(root.item, null)
        verify(second.item !== null)
        second.forceActiveFocus()
        keyClick(Qt.Key_Escape)
        compare(stack.currentView, root)
        compare(second.item, null)
        verify(root.item !== null)
    }

    function test_analytics_data() {
        return [
            { tag: "usage events on: one event per appearance", enabled: true },
            { tag: "usage events off: nothing", enabled: false },
        ]
    }

    function test_analytics(data) {
        analytics.appUsageEventsEnabled = data.enabled
        const stack = createTemporaryObject(stackComponent, holder)
        const root = findChild(stack, "rootPage")
        const second = findChild(stack, "secondPage")
        stack.push(second, false)
        stack.pop(undefined, false)
        stack.push(second, false)
        const pages = analytics.events.filter(function (name) { return name.indexOf("ListSubView") === 0 })
        // Root, second, root again, second again.
        compare(pages.length, data.enabled ? 4 : 0, JSON.stringify(analytics.events))
        compare(analytics.events.length, pages.length, "reported as events, not page views")
    }

    function test_header_data() {
        return [
            { tag: "title shown", props: {}, text: "Audio", header: true, divider: true },
            { tag: "title hidden in header", props: { showTitleInHeader: false }, text: "", header: true,
              divider: true },
            { tag: "no title: no divider", props: { title: "" }, text: "", header: true, divider: false },
            { tag: "no header", props: { showHeader: false }, text: "Audio", header: false, divider: true },
        ]
    }

    function test_header(data) {
        const props = { active: true }
        for (const key in data.props)
            props[key] = data.props[key]
        const view = make(props)
        const header = findChild(view, "listSubViewHeader")
        verify(header)
        compare(header.text, data.text)
        compare(header.visible, data.header)
        compare(view.showDivider, data.divider)
        verify(header.centeredTitle)
        if (data.header)
            verify(findChild(header, "secondaryAreaStackSubView").visible, "the right area balances the back button")
    }

    function test_backButtonAndKeys() {
        const view = make({ active: true })
        const spy = createTemporaryObject(spyComponent, testCase, { target: view })
        mouseClick(findChild(view, "buttonBackStackSubView"))
        compare(spy.count, 1)
        view.forceActiveFocus()
        keyPress(Qt.Key_Escape)
        keyRelease(Qt.Key_Escape)
        compare(spy.count, 2)
        keyClick(Qt.Key_A)
        compare(spy.count, 2)
        view.visible = false
        keyClick(Qt.Key_Escape)
        compare(spy.count, 2, "an invisible page ignores keys")
    }

    function test_autoRepeatIsIgnored() {
        const view = make({ active: true })
        const spy = createTemporaryObject(spyComponent, testCase, { target: view })
        view.forceActiveFocus()
        verify(KorvantaTestHelper.sendAutoRepeatKeyPress(view.Window.window, Qt.Key_Escape))
        compare(spy.count, 0)
        keyClick(Qt.Key_Escape)
        compare(spy.count, 1)
    }

    function test_autoSizeHeight_data() {
        return [
            { tag: "nothing loaded", active: false, max: Number.MAX_VALUE, height: function (h) { return 0 } },
            { tag: "content fits", active: true, max: Number.MAX_VALUE, height: function (h) { return h + 200 } },
            { tag: "capped", active: true, max: 150, height: function (h) { return 150 } },
        ]
    }

    function test_autoSizeHeight(data) {
        const view = make({ autoSizeHeight: true, active: data.active, maxAutoHeight: data.max })
        const header = findChild(view, "listSubViewHeader")
        const headerHeight = header ? header.implicitHeight : 0
        // The columns lay out on the next frame.
        tryCompare(view, "height", data.height(headerHeight))
        if (!data.active)
            compare(view.item, null)
    }

    function test_fillsItsParentWithoutAutoSize() {
        const view = make({ active: true })
        compare(view.height, holder.height)
        compare(view.item.height, holder.height)
    }

    function test_titleRowKeyInteraction() {
        const view = make({ active: true })
        const spy = createTemporaryObject(spyComponent, testCase, { target: view })
        const header = findChild(view, "listSubViewHeader")
        header.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(spy.count, 1)
    }
}
