import QtQuick
import QtTest
import QtQuick.Templates as T
import Quintel
import Quintel.Accessibility
import Quintel.Controls
import QuintelTest

// The controls as users reach them: focus frames after Tab and none after a click, remote
// checking, the button's keys, busy state and width bounds, the slider field and the scroll bar.
Item {
    id: root
    width: 400
    height: 300

    Rectangle {
        id: start
        width: 10
        height: 10
        activeFocusOnTab: true
    }

    Component { id: buttonComponent; Button { y: 40; width: 120; height: 40; text: "Press" } }
    Component { id: checkBoxComponent; CheckBox { y: 40; text: "Check" } }
    Component { id: switchComponent; Switch { y: 40; text: "Switch" } }
    Component { id: radioComponent; RadioButton { y: 40; text: "Radio" } }
    Component { id: sliderComponent; Slider { y: 40; width: 200; height: 30 } }
    Component { id: listItemSliderComponent; ListItemSlider { y: 40; width: 360; text: "Level" } }
    Component { id: baseControlComponent; BaseControl { y: 40; width: 100; height: 30 } }

    SignalSpy { id: spy }

    TestCase {
        id: testCase
        name: "Controls"
        when: windowShown

        function frameOf(control) {
            return control.visualFocusIndicator !== undefined ? control.visualFocusIndicator
                                                              : findChild(control, "", "VisualFocusIndicator")
        }

        function findIndicator(item) {
            for (var i = 0; i < item.children.length; ++i) {
                var child = item.children[i]
                if (String(child).indexOf("VisualFocusIndicator") === 0)
                    return child
                var nested = findIndicator(child)
                if (nested)
                    return nested
            }
            return null
        }

        function test_focusFrameAfterTabOnly_data() {
            return [
                { tag: "Button", component: buttonComponent },
                { tag: "CheckBox", component: checkBoxComponent },
                { tag: "Switch", component: switchComponent },
                { tag: "RadioButton", component: radioComponent },
                { tag: "Slider", component: sliderComponent },
                { tag: "BaseControl", component: baseControlComponent }
            ]
        }

        function test_focusFrameAfterTabOnly(data) {
            var control = createTemporaryObject(data.component, root)
            var frame = findIndicator(control)
            verify(frame !== null)
            mouseClick(control, 5, control.height / 2)
            verify(control.activeFocus)
            verify(!FocusTool.isKeyboardLastFocusReason)
            verify(!frame.visible)

            start.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(control.activeFocus)
            verify(frame.visible)
            frame.enabled = false
            verify(!frame.visible)
        }

        function test_checkBoxAsksAndStays() {
            var box = createTemporaryObject(checkBoxComponent, root)
            spy.target = box
            spy.signalName = "wantsToggle"
            spy.clear()
            mouseClick(box)
            mouseClick(box)
            compare(spy.count, 2)
            verify(!box.checked)

            box.remoteChecked = true
            verify(box.checked)
            mouseClick(box)
            verify(box.checked)
            compare(spy.count, 3)
        }

        function test_interactionKeySequence() {
            var box = createTemporaryObject(checkBoxComponent, root)
            var events = []
            box.released.connect(function () { events.push("released") })
            box.clicked.connect(function () { events.push("clicked") })
            box.toggled.connect(function () { events.push("toggled") })
            box.wantsToggle.connect(function () { events.push("wantsToggle") })
            box.forceActiveFocus(Qt.TabFocusReason)
            QuintelTestHelper.sendKey(box.Window.window, Qt.Key_Space, true, false)
            QuintelTestHelper.sendKey(box.Window.window, Qt.Key_Space, true, true)
            QuintelTestHelper.sendKey(box.Window.window, Qt.Key_Space, false, false)
            compare(events.slice(0, 2), ["released", "clicked"])
            compare(events.filter(function (e) { return e === "toggled" }).length, 1)
            compare(events.filter(function (e) { return e === "wantsToggle" }).length, 1)
            compare(events.length, 4)
            verify(!box.checked)
        }

        function test_switchReservesSpacingWithoutText() {
            var plain = createTemporaryObject(switchComponent, root, { text: "", spacing: 7 })
            compare(plain.implicitWidth, 18 + 7)
            var box = createTemporaryObject(checkBoxComponent, root, { text: "", spacing: 7 })
            compare(box.implicitWidth, box.indicator.implicitWidth)
        }

        function test_buttonEnterClicksOnceWhileHeld() {
            var button = createTemporaryObject(buttonComponent, root)
            paint(button)
            spy.target = button
            spy.signalName = "clicked"
            spy.clear()
            button.forceActiveFocus(Qt.TabFocusReason)
            QuintelTestHelper.sendKey(button.Window.window, Qt.Key_Return, true, false)
            verify(button.interactionKeyIsPressed)
            compare(backgroundColorOf(button), button.colorBackground.pressed)
            QuintelTestHelper.sendKey(button.Window.window, Qt.Key_Return, true, true)
            QuintelTestHelper.sendKey(button.Window.window, Qt.Key_Return, false, false)
            compare(spy.count, 1)
            verify(!button.interactionKeyIsPressed)
        }

        // Every interaction colour of a button distinct, so that a look shows which one applies.
        function paint(button) {
            button.colorBackground.up = "#010101"
            button.colorBackground.hover = "#020202"
            button.colorBackground.pressed = "#030303"
            button.colorBackground.flat = "#040404"
            button.colorBackgroundChecked.up = "#050505"
            button.colorBackgroundChecked.hover = "#060606"
            button.colorBackgroundChecked.pressed = "#070707"
            button.colorBackgroundDisabled = "#080808"
            button.colorContent = "#090909"
            button.colorContentChecked = "#0a0a0a"
            button.colorContentDisabled = "#0b0b0b"
            button.colorContentFlat = "#0c0c0c"
            button.colorBorderFlat = "#0d0d0d"
        }
        function backgroundColorOf(button) {
            return button.backgroundRectangle.gradient.stops[0].color
        }
        // The label's text: the row holds the icon, label and trailing loaders in this order.
        function labelOf(button) {
            return button.contentItemRow.children[1].item.children[0]
        }

        // The look by interaction state, the first that holds: disabled, checked and pressed,
        // checked under the mouse, checked or highlighted, pressed, hovered, else at rest.
        function test_buttonLooks_data() {
            return [
                { tag: "rest", background: "#010101", label: "#090909", content: "#090909", opacity: 1 },
                { tag: "flat at rest", flat: true, background: "#040404", label: "#0c0c0c", content: "#0c0c0c",
                  opacity: 0, border: 0 },
                { tag: "flat with border", flat: true, borderWidth: 2, background: "#040404", label: "#0c0c0c",
                  content: "#0c0c0c", opacity: 1, border: 2 },
                { tag: "flat disabled", flat: true, borderWidth: 2, enabled: false, background: "#080808",
                  label: "#0b0b0b", content: "#0c0c0c", opacity: 1, border: 0 },
                { tag: "disabled", enabled: false, background: "#080808", label: "#0b0b0b", content: "#090909", opacity: 1 },
                { tag: "checked and disabled", enabled: false, checked: true, background: "#080808", label: "#0b0b0b",
                  content: "#090909", opacity: 1 },
                { tag: "checked", checked: true, background: "#050505", label: "#0a0a0a", content: "#090909", opacity: 1 },
                { tag: "flat and checked", flat: true, borderWidth: 2, checked: true, background: "#050505",
                  label: "#0a0a0a", content: "#090909", opacity: 1, border: 0 },
                { tag: "highlighted", highlighted: true, background: "#050505", label: "#0a0a0a", content: "#090909",
                  opacity: 1 },
                { tag: "checked under the mouse", checked: true, hover: true, background: "#060606", label: "#0a0a0a",
                  content: "#090909", opacity: 1 },
                { tag: "checked and pressed", checked: true, press: true, background: "#070707", label: "#0a0a0a",
                  content: "#090909", opacity: 1 },
                { tag: "flat under the mouse", flat: true, hover: true, background: "#020202", label: "#090909",
                  content: "#090909", opacity: 1 },
                { tag: "flat and pressed", flat: true, press: true, background: "#030303", label: "#090909",
                  content: "#090909", opacity: 1 },
                { tag: "flat with a key held", flat: true, key: true, background: "#030303", label: "#090909",
                  content: "#090909", opacity: 1 }
            ]
        }
        function test_buttonLooks(data) {
            var button = createTemporaryObject(buttonComponent, root, { checkable: false })
            paint(button)
            button.flat = data.flat === true
            button.widthBorderFlat = data.borderWidth !== undefined ? data.borderWidth : 0
            button.enabled = data.enabled !== false
            button.checked = data.checked === true
            button.highlighted = data.highlighted === true
            button.interactionKeyIsPressed = data.key === true
            if (data.hover || data.press) {
                mouseMove(button, button.width / 2, button.height / 2)
                tryVerify(function () { return button.containsMouse })
            }
            if (data.press) {
                mousePress(button, button.width / 2, button.height / 2)
                verify(button.pressed)
            }
            compare(backgroundColorOf(button), data.background, "background")
            compare(labelOf(button).color, data.label, "label")
            compare(button.effectiveContentColor, data.content, "content")
            compare(button.backgroundRectangle.opacity, data.opacity, "opacity")
            if (data.border !== undefined)
                compare(button.backgroundRectangle.border.width, data.border, "border")
            if (data.press)
                mouseRelease(button, button.width / 2, button.height / 2)
            if (data.hover || data.press)
                mouseMove(root, 1, 1)
        }

        function test_busyButtonShowsTheSpinnerAndStillClicks() {
            var button = createTemporaryObject(buttonComponent, root, { busy: true })
            compare(button.busyIndicator.visible, true)
            compare(button.busyIndicator.size, 0.6 * button.height)
            verify(!button.contentItemRow.visible)
            verify(!button.containsMouse)
            spy.target = button
            spy.signalName = "clicked"
            spy.clear()
            mouseClick(button)
            compare(spy.count, 1)
        }

        function test_buttonWidthBounds() {
            var button = createTemporaryObject(buttonComponent, root, { text: "Go", preferredWidth: 120 })
            compare(button.implicitWidth, 120)
            button.maximumWidth = 80
            compare(button.implicitWidth, 80)
        }

        function test_buttonRemoteChecking() {
            var button = createTemporaryObject(buttonComponent, root, { checkable: true })
            spy.target = button
            spy.signalName = "wantsToggle"
            spy.clear()
            mouseClick(button)
            compare(spy.count, 1)
            verify(!button.checked)
            button.remoteChecked = true
            verify(button.checked)
        }

        // The shortcut clicks only while the button is visible and enabled and the shortcuts are
        // on; one given after the button was made works as well, and one taken away no longer
        // clicks.
        function test_buttonShortcut_data() {
            return [
                { tag: "given at creation", atCreation: true, clicks: 1 },
                { tag: "given later", atCreation: false, clicks: 1 },
                { tag: "disabled button", atCreation: true, disabled: true, clicks: 0 },
                { tag: "hidden button", atCreation: true, hidden: true, clicks: 0 },
                { tag: "shortcuts off", atCreation: true, shortcutsOff: true, clicks: 0 },
                { tag: "taken away", atCreation: true, removed: true, clicks: 0 }
            ]
        }

        function test_buttonShortcut(data) {
            var button = createTemporaryObject(buttonComponent, root, data.atCreation ? { shortcut: ["Ctrl+K"] } : {})
            if (!data.atCreation)
                button.shortcut = ["Ctrl+K"]
            if (data.disabled)
                button.enabled = false
            if (data.hidden)
                button.visible = false
            if (data.removed)
                button.shortcut = []
            QuintelAccessibility.enableShortcuts = !data.shortcutsOff
            spy.target = button
            spy.signalName = "clicked"
            spy.clear()
            keyClick(Qt.Key_K, Qt.ControlModifier)
            QuintelAccessibility.enableShortcuts = true
            compare(spy.count, data.clicks)
        }

        function test_buttonTooltipPolicy_data() {
            return [
                { tag: "fitting label", display: T.AbstractButton.TextBesideIcon, tip: "", hover: true, shows: false },
                { tag: "icon only", display: T.AbstractButton.IconOnly, tip: "", hover: true, shows: true },
                { tag: "tip differs", display: T.AbstractButton.TextBesideIcon, tip: "More", hover: true, shows: true },
                { tag: "no hover", display: T.AbstractButton.IconOnly, tip: "", hover: false, shows: false }
            ]
        }

        function test_buttonTooltipPolicy(data) {
            var button = createTemporaryObject(buttonComponent, root, { display: data.display })
            if (data.tip !== "")
                button.T.ToolTip.text = data.tip
            if (data.hover)
                mouseMove(button, button.width / 2, button.height / 2)
            compare(button.tooltipAutoShow, data.shows)
            mouseMove(root, 399, 299)
        }

        function test_actionCheckedFromOutsideOnly() {
            var action = Qt.createQmlObject("import Quintel.Controls\nAction { remoteChecked: true }", root)
            verify(action.checked)
            verify(!action.checkable)
            action.remoteChecked = false
            verify(!action.checked)
            action.destroy()
        }

        function test_baseControlKeyEmitsReleasedThenClicked() {
            var control = createTemporaryObject(baseControlComponent, root)
            var events = []
            control.released.connect(function (mouse) { events.push("released " + mouse) })
            control.clicked.connect(function (mouse) { events.push("clicked " + mouse) })
            control.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Enter)
            compare(events, ["released null", "clicked null"])
            control.interactive = false
            compare(control.acceptedButtons, Qt.NoButton)
            compare(control.cursorShape, Qt.ArrowCursor)
        }

        function test_listItemSliderSteps() {
            var item = createTemporaryObject(listItemSliderComponent, root, { stepSize: 0.25 })
            var values = []
            item.changed.connect(function (value) { values.push(value) })
            item.slider.value = 0.3
            compare(item.slider.value, 0.25)
            compare(item.input.text, "0.30")
            compare(values, [0.25, 0.3])
        }

        function test_listItemSliderRefusesOutOfRange() {
            var item = createTemporaryObject(listItemSliderComponent, root, { stepSize: 0.01, labelMultiplier: 100 })
            compare(item.input.text, "0")
            item.input.text = "150"
            verify(!item.input.acceptableInput)
            tryCompare(item.errorIndicator, "opacity", 1)
            item.input.text = "40"
            item.input.editingFinished()
            compare(item.slider.value, 0.4)
        }
    }
}
