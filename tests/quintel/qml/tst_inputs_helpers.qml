import QtQuick
import QtTest
import Quintel
import Quintel.Accessibility
import Quintel.Controls
import Quintel.Utils

// Text fields and their keys, the helpers of Quintel.Utils, keyboard control, the control row,
// list items, indicators, accordions, tool tips and scroll bars.
Item {
    id: root
    width: 400
    height: 300

    Rectangle { id: before; width: 10; height: 10; activeFocusOnTab: true }

    Component { id: fieldComponent; TextField { y: 20; width: 200; targetHeight: 40 } }
    Component { id: multilineComponent; TextFieldMultiline { y: 20; width: 200; targetHeight: 80 } }
    Component { id: inputComponent; TextInput { width: 100; height: 20 } }
    Component { id: listItemComponent; BaseListItem { width: 200 } }
    Component { id: iconComponent; ControlIndicatorIcon { sourceChecked: "c"; sourceUnchecked: "u"; sourcePartiallyChecked: "p"; colorChecked: "green"; colorUnchecked: "grey"; colorDisabled: "black" } }
    Component {
        id: shieldComponent
        Item {
            property bool allowTabShielding: true
            property alias control: control
            property alias helper: helper
            Rectangle {
                id: control
                width: 10
                height: 10
                NestedTabFocusHelper { id: helper }
            }
        }
    }
    Component {
        id: rowComponent
        ControlRow {
            Rectangle { width: 20; height: 20 }
            Rectangle { width: 20; height: 20; visible: false }
            Rectangle { width: 20; height: 20; visible: false }
        }
    }
    Component {
        id: accordionComponent
        ListItemAccordion {
            width: 300
            text: "Devices"
            iconIndicatorColor: "blue"
            iconIndicatorColorExpanded: "red"
            Rectangle { width: 10; height: 30 }
        }
    }
    Component { id: keyboardComponent; KeyboardControl { width: 50; height: 20 } }
    Component {
        id: tooltipHost
        Rectangle {
            property alias tip: tip
            x: 100
            y: 100
            width: 60
            height: 20
            Tooltip { id: tip; delayInterval: 50; text: "Hint" }
        }
    }
    Component { id: scrollBarComponent; ScrollBar { height: 100; size: 0.5 } }
    Component {
        id: listComponent
        ListView {
            width: 200
            height: 100
            model: 50
            delegate: BaseListItem {
                width: 200
                interactive: true
            }
        }
    }
    Component {
        id: scrollTargetComponent
        Item {
            property alias first: first
            property alias second: second
            property alias helper: helper
            Flickable {
                id: first
                width: 100
                height: 100
                contentHeight: 400
                Rectangle {
                    id: target
                    y: 300
                    width: 10
                    height: 10
                    ScrollToHelper { id: helper }
                }
            }
            Flickable {
                id: second
                width: 100
                height: 100
            }
        }
    }

    TestCase {
        name: "InputsHelpers"
        when: windowShown

        function cleanup() {
            QuintelAccessibility.fullTabNavigation = true
        }

        function test_multilineEnterSubmits_data() {
            return [
                { tag: "Enter", key: Qt.Key_Return, modifiers: Qt.NoModifier, allow: true, accepted: 1, text: "" },
                { tag: "Ctrl+Enter", key: Qt.Key_Return, modifiers: Qt.ControlModifier, allow: true, accepted: 1, text: "" },
                { tag: "Shift+Enter", key: Qt.Key_Return, modifiers: Qt.ShiftModifier, allow: true, accepted: 0, text: "\n" },
                { tag: "Shift+Enter without breaks", key: Qt.Key_Return, modifiers: Qt.ShiftModifier, allow: false, accepted: 0, text: "" },
                { tag: "Shift+keypad Enter", key: Qt.Key_Enter, modifiers: Qt.ShiftModifier | Qt.KeypadModifier, allow: true, accepted: 1, text: "" }
            ]
        }

        function test_multilineEnterSubmits(data) {
            var field = createTemporaryObject(multilineComponent, root, { inputAllowLineBreaks: data.allow })
            var accepted = 0
            field.accepted.connect(function () { ++accepted })
            field.input.forceActiveFocus()
            keyClick(data.key, data.modifiers)
            compare(accepted, data.accepted)
            compare(field.input.text.replace("\u2029", "\n"), data.text)
        }

        function test_multilineTabMovesFocus() {
            var field = createTemporaryObject(multilineComponent, root)
            field.input.forceActiveFocus()
            keyClick(Qt.Key_Tab)
            verify(!field.input.activeFocus)
            compare(field.input.text, "")
        }

        // A click in the empty part of a tall field, below its one line, still lets the user type.
        function test_multilinePressBelowTheTextFocusesTheText() {
            var field = createTemporaryObject(multilineComponent, root)
            verify(field.height > field.input.height + 20)
            mouseClick(field, field.width / 2, field.height - 10)
            verify(field.input.activeFocus)
            keyClick(Qt.Key_A)
            compare(field.input.text, "a")
        }

        function test_textFieldEscapeAndClear() {
            var field = createTemporaryObject(fieldComponent, root)
            field.input.forceActiveFocus()
            keyClick(Qt.Key_A)
            compare(field.text, "a")
            keyClick(Qt.Key_Escape)
            verify(!field.input.activeFocus)
            field.clear()
            compare(field.text, "")
            compare(field.input.cursorPosition, 0)
            field.defocusOnEscape = false
            field.input.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            verify(field.input.activeFocus)
        }

        function test_errorWithMessageReplacesHelp() {
            var field = createTemporaryObject(fieldComponent, root, { supplementaryTextMargin: 4 })
            field.help.text = "Help"
            compare(field.height, 40 + field.help.height + 4)
            field.error.text = "Wrong"
            field.displayError = true
            compare(field.help.opacity, 0)
            compare(field.height, 40 + field.error.height + 4)
            field.enabled = false
            compare(field.error.opacity, 0)
        }

        // The help and error texts have no items until they get a text, then keep them; what
        // is set before they exist (size, weight, margin, text at creation) reaches them.
        function test_supplementaryTextsMadeWithTheirText_data() {
            return [
                { tag: "help later", part: "help", atCreation: false },
                { tag: "error later", part: "error", atCreation: false },
                { tag: "help at creation", part: "help", atCreation: true },
                { tag: "error at creation", part: "error", atCreation: true },
            ]
        }

        function test_supplementaryTextsMadeWithTheirText(data) {
            var props = { displayError: true, supplementaryTextMargin: 4 }
            if (data.atCreation)
                props[data.part + ".text"] = "Shown"
            var field = createTemporaryObject(fieldComponent, root, props)
            var part = field[data.part]
            var other = field[data.part === "help" ? "error" : "help"]
            part.size = 11
            part.weight = 700
            part.anchors.leftMargin = 6
            if (!data.atCreation) {
                verify(part.item === null, "no item before a text")
                compare(part.height, 0)
                compare(field.height, 40)
                part.text = "Shown"
            }
            verify(part.item !== null)
            verify(other.item === null, "the other text is not made")
            compare(part.item.text, "Shown")
            compare(part.item.size, 11)
            compare(part.item.weight, 700)
            compare(part.item.anchors.leftMargin, 6)
            verify(part.height > 0)
            compare(part.height, part.item.height)
            compare(part.opacity, 1)
            verify(part.item.visible)
            compare(field.height, 40 + part.height + 4)
            var made = part.item
            part.text = ""
            verify(part.item === made, "kept once made")
            compare(part.opacity, 0)
            verify(!made.visible)
            compare(field.height, 40)
        }

        // The frame follows the first of disabled, error, focus and hover that holds.
        function test_frameFollowsTheFieldState() {
            var field = createTemporaryObject(fieldComponent, root, {
                colorBorderDisabled: "gray", colorError: "red", colorIcon: "black",
                colorIconFocused: "blue", colorIconDisabled: "silver",
                widthBorderUp: 1, widthBorderFocused: 2,
                colorSupplementaryText: "black", colorSupplementaryTextDisabled: "gray"
            })
            field.colorBorder.up = "white"
            field.colorBorder.focused = "green"
            field.help.text = "Help"
            verify(Qt.colorEqual(field.background.border.color, "white"))
            compare(field.background.border.width, 1)
            verify(Qt.colorEqual(field.leadingIcon.color, "black"))
            field.displayFocus = true
            verify(Qt.colorEqual(field.background.border.color, "green"))
            compare(field.background.border.width, 2)
            verify(Qt.colorEqual(field.leadingIcon.color, "blue"))
            field.displayError = true
            verify(Qt.colorEqual(field.background.border.color, "red"))
            compare(field.background.border.width, 2)
            field.enabled = false
            verify(Qt.colorEqual(field.background.border.color, "gray"))
            compare(field.background.border.width, 1)
            verify(Qt.colorEqual(field.leadingIcon.color, "silver"))
            verify(Qt.colorEqual(field.help.color, "gray"))
            verify(Qt.colorEqual(field.help.item.color, "gray"))
            verify(!field.cursorShapeArea.active)
        }

        // An error with a message takes its room even when the field's user binds the height.
        function test_errorRoomOverABoundHeight() {
            var field = createTemporaryObject(fieldComponent, root, { supplementaryTextMargin: 4 })
            field.height = Qt.binding(function () { return 50 })
            compare(field.height, 50)
            field.error.text = "Wrong"
            field.displayError = true
            compare(field.height, field.targetHeightError)
            compare(field.height, 40 + field.error.height + 4)
            field.displayError = false
            compare(field.height, 50)
        }

        function test_textInputInteractKeys_data() {
            return [ { tag: "Return", key: Qt.Key_Return, count: 1 }, { tag: "Enter", key: Qt.Key_Enter, count: 1 },
                     { tag: "Space", key: Qt.Key_Space, count: 0 } ]
        }

        function test_textInputInteractKeys(data) {
            var input = createTemporaryObject(inputComponent, root)
            var count = 0
            input.keyInteractPressed.connect(function () { ++count })
            input.forceActiveFocus()
            keyClick(data.key)
            compare(count, data.count)
        }

        function test_nestedTabShielding() {
            var shield = createTemporaryObject(shieldComponent, root)
            verify(shield.helper.controlCanHaveActiveFocusOnTab(shield.control))
            QuintelAccessibility.fullTabNavigation = false
            verify(!shield.helper.controlCanHaveActiveFocusOnTab(shield.control))
            shield.control.forceActiveFocus()
            verify(shield.helper.controlCanHaveActiveFocusOnTab(shield.control))
            shield.allowTabShielding = false
            before.forceActiveFocus()
            verify(shield.helper.controlCanHaveActiveFocusOnTab(shield.control))
            shield.control.opacity = 0
            verify(!shield.helper.controlCanHaveActiveFocusOnTab(shield.control))
        }

        function test_traversalTools() {
            var shield = createTemporaryObject(shieldComponent, root)
            compare(TraversalTools.getParentWithProperty(shield.control, "allowTabShielding"), shield)
            compare(TraversalTools.getParentWithProperty(shield, "allowTabShielding"), null)
            shield.allowTabShielding = false
            compare(TraversalTools.getParentWithProperty(shield.control, "allowTabShielding"), shield)
        }

        function test_dialogRegistry() {
            var window = root.Window.window
            ignoreWarning(/tried to register twice! Returning!/)
            DialogReferenceCounter.register(window, before)
            DialogReferenceCounter.register(window, before)
            compare(DialogReferenceCounter.openDialogCount(window), 1)
            DialogReferenceCounter.register(window, root)
            verify(DialogReferenceCounter.isTopmost(window, root))
            verify(!DialogReferenceCounter.isTopmost(window, before))
            DialogReferenceCounter.unregister(window, root)
            DialogReferenceCounter.unregister(window, before)
            verify(!DialogReferenceCounter.hasOpenDialogs(window))
        }

        function test_keyboardControlWithoutDirection() {
            var control = createTemporaryObject(keyboardComponent, root, { keyboardNavigationDirection: KeyboardControl.KeyboardNavigationDirection.None })
            var signals = []
            control.keyDownPressed.connect(function () { signals.push("down") })
            control.verticalNavKeyPressed.connect(function () { signals.push("vertical") })
            control.navigateVertical.connect(function () { signals.push("navigate") })
            control.forceActiveFocus()
            keyClick(Qt.Key_Down)
            compare(signals, ["down", "vertical"])
        }

        function test_controlRowIsAStopOnlyWithTwoVisibleChildren() {
            var row = createTemporaryObject(rowComponent, root)
            compare(row.itemCount, 3)
            compare(row.visibleItemCount, 1)
            verify(!row.keyboardInteractionEnabled)
            verify(!row.activeFocusOnTab)
            row.row.children[1].visible = true
            QuintelAccessibility.fullTabNavigation = false
            verify(row.keyboardInteractionEnabled)
            verify(row.activeFocusOnTab)
        }

        function test_listItemHeightsAndRoles_data() {
            return [
                { tag: "content 60", contentHeight: 60, interactive: false, link: false, height: 76, role: Accessible.ListItem },
                { tag: "content 30", contentHeight: 30, interactive: true, link: false, height: 48, role: Accessible.Button },
                { tag: "link", contentHeight: -1, interactive: true, link: true, height: 48, role: Accessible.Link }
            ]
        }

        function test_listItemHeightsAndRoles(data) {
            var item = createTemporaryObject(listItemComponent, root, { contentHeight: data.contentHeight,
                                                                        interactive: data.interactive, isLinkToExternal: data.link })
            compare(item.implicitHeight, data.height)
            compare(item.Accessible.role, data.role)
            compare(item.acceptedButtons, data.interactive ? Qt.LeftButton : Qt.NoButton)
            compare(item.cursorShape, data.interactive ? Qt.PointingHandCursor : Qt.ArrowCursor)
        }

        function test_indicatorIconStates_data() {
            return [
                { tag: "unchecked", state: Qt.Unchecked, enabled: true, name: "u", color: "grey" },
                { tag: "checked", state: Qt.Checked, enabled: true, name: "c", color: "green" },
                { tag: "partial", state: Qt.PartiallyChecked, enabled: true, name: "p", color: "green" },
                { tag: "partial disabled", state: Qt.PartiallyChecked, enabled: false, name: "p", color: "black" }
            ]
        }

        function test_indicatorIconStates(data) {
            var icon = createTemporaryObject(iconComponent, root, { checkState: data.state, enabled: data.enabled })
            compare(icon.name, data.name)
            compare(icon.color, Qt.color(data.color))
        }

        function test_accordionKeysAndColours() {
            var accordion = createTemporaryObject(accordionComponent, root)
            accordion.titleListItem.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Right)
            verify(accordion.expanded)
            compare(accordion.iconIndicator.rotation, 180)
            compare(accordion.iconIndicator.color, Qt.color("red"))
            accordion.titleListItem.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Left)
            verify(!accordion.expanded)
            accordion.open()
            accordion.enabled = false
            verify(!accordion.expanded)
            compare(accordion.iconIndicator.color, Qt.color("red"))
            compare(accordion.titleListItem.Accessible.name, "Devices, Accordion menu")
        }

        function test_tooltipOpaqueOnlyAfterItsDelay() {
            var host = createTemporaryObject(tooltipHost, root)
            host.tip.open()
            compare(host.tip.opacity, 0)
            host.tip.close()
            wait(0)
            tryVerify(function () { return !host.tip.visible })
            host.tip.open()
            tryCompare(host.tip, "opacity", 1)
            compare(host.tip.x, (host.width - host.tip.implicitWidth) / 2)
        }

        function test_scrollBarWidths_data() {
            return [
                { tag: "slim", interactive: true, disableSlim: false, width: 4 },
                { tag: "slim mode off", interactive: true, disableSlim: true, width: 8 },
                { tag: "not interactive", interactive: false, disableSlim: true, width: 2 }
            ]
        }

        function test_scrollBarWidths(data) {
            var bar = createTemporaryObject(scrollBarComponent, root, { interactive: data.interactive,
                                                                        disableSlimMode: data.disableSlim })
            compare(bar.contentItem.children[0].width, data.width)
            verify(bar.shouldShow)
            bar.size = 1
            verify(!bar.shouldShow)
        }

        // The view a helper scrolls follows the helper into another view and is none while the
        // helper is switched off or outside any view.
        function test_scrollToHelperFollowsItsView() {
            var host = createTemporaryObject(scrollTargetComponent, root)
            var helper = host.helper
            compare(helper.parentFlickable, host.first)
            helper.enabled = false
            compare(helper.parentFlickable, null)
            helper.requestScrollTo()
            compare(host.first.contentY, 0)
            helper.enabled = true
            compare(helper.parentFlickable, host.first)
            helper.requestScrollTo()
            verify(host.first.contentY > 0)
            helper.parent = host.second.contentItem
            compare(helper.parentFlickable, host.second)
            helper.parent = host
            compare(helper.parentFlickable, null)
            helper.requestScrollTo()
        }

        // While its list moves, a list item takes no mouse input, so that stopping a flick never
        // clicks the row under the pointer.
        function test_listItemMouseOffWhileItsListMoves() {
            var list = createTemporaryObject(listComponent, root)
            tryVerify(function () { return list.itemAtIndex(0) !== null })
            var item = list.itemAtIndex(0)
            verify(item.mouseInteractionEnabled)
            verify(item.mouseArea.enabled)
            list.flick(0, -4000)
            verify(list.moving)
            verify(!item.mouseInteractionEnabled)
            verify(!item.mouseArea.enabled)
            list.cancelFlick()
            list.contentY = 0
            tryVerify(function () { return !list.moving })
            verify(item.mouseInteractionEnabled)
        }

        // The pointer over an item that takes no clicks is reported, but the item shows no hover.
        function test_listItemPointerHovered_data() {
            return [
                { tag: "not interactive", interactive: false, hovered: false },
                { tag: "interactive", interactive: true, hovered: true }
            ]
        }

        function test_listItemPointerHovered(data) {
            var item = createTemporaryObject(listItemComponent, root, { y: 150, interactive: data.interactive })
            mouseMove(root, 300, 10)
            verify(!item.pointerHovered)
            mouseMove(item, 20, 10)
            tryVerify(function () { return item.pointerHovered })
            compare(item.isHovered, data.hovered && Platform.primaryInputDeviceMouse)
            mouseMove(root, 300, 10)
            tryVerify(function () { return !item.pointerHovered })
            verify(!item.isHovered)
        }
    }
}
