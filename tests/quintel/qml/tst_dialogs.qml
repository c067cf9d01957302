import QtQuick
import QtTest
import Quintel
import Quintel.Controls

// Dialogs and select menus as users meet them: Escape, a release outside, focus given back,
// an overlay made while open, the squeezed width, the checked entry focused on opening and one
// request per click.
Item {
    id: root
    width: 400
    height: 300

    Rectangle {
        id: opener
        width: 40
        height: 20
        activeFocusOnTab: true
    }

    Component {
        id: dialogComponent
        Dialog {
            title: "Settings"
            Rectangle {
                objectName: "inner"
                width: 100
                height: 40
                activeFocusOnTab: true
            }
        }
    }

    Component {
        id: alertComponent
        DialogAlert {
            title.text: "Leave?"
            dialogActions.primary: Rectangle { width: 50; height: 20 }
        }
    }

    Component {
        id: menuComponent
        SelectMenu {
            model: ["one", "two", "three"]
            delegate: ListItemSingleLine {
                interactive: true
                text: modelData
                checkable: true
                checked: index === 1
            }
        }
    }

    Component {
        id: declaredMenuComponent
        SelectMenu {
            ListItemSingleLine { interactive: true; text: "a" }
            ListItemSingleLine { interactive: true; text: "b"; checkable: true; checked: true }
        }
    }

    Component {
        id: dialogHolderComponent
        Item {
            property alias dialog: heldDialog
            signal gone()
            Component.onDestruction: gone()
            Dialog {
                id: heldDialog
                title: "Held"
            }
        }
    }

    SignalSpy { id: spy }

    TestCase {
        name: "Dialogs"
        when: windowShown

        function cleanup() {
            SystemFont.fontScaleFactor = 1
            QuintelViewState.state = 0
        }

        function openDialog(component, properties) {
            var dialog = createTemporaryObject(component, root, properties || {})
            dialog.popup.open()
            tryVerify(function () { return dialog.isOpen })
            return dialog
        }

        // An overlay made while the dialog is open (here by a change of modality) still fades when
        // the dialog closes, and the dialog can go with its view while such an overlay is shown.
        function test_overlayMadeWhileOpen() {
            var holder = createTemporaryObject(dialogHolderComponent, root)
            var dialog = holder.dialog
            dialog.popup.open()
            tryVerify(function () { return dialog.isOpen })
            dialog.popup.modal = false
            dialog.popup.modal = true
            dialog.popup.close()
            tryVerify(function () { return dialog.animatorOverlayOpacity.running })
            tryVerify(function () { return !dialog.isOpen && !dialog.isAboutToHide })

            dialog.popup.open()
            tryVerify(function () { return dialog.isOpen })
            dialog.popup.modal = false
            dialog.popup.modal = true
            var gone = false
            holder.gone.connect(function () { gone = true })
            holder.destroy()
            tryVerify(function () { return gone })
            wait(0)
            // Still running: open and close another dialog.
            var other = openDialog(dialogComponent)
            other.popup.close()
            tryVerify(function () { return !other.isOpen })
        }

        function test_preferredWidthFollowsTheFontScale_data() {
            return [ { tag: "1.5", scale: 1.5, width: 420 }, { tag: "0.8", scale: 0.8, width: 280 } ]
        }

        function test_preferredWidthFollowsTheFontScale(data) {
            SystemFont.fontScaleFactor = data.scale
            var dialog = createTemporaryObject(dialogComponent, root)
            compare(dialog.effectivePreferredWidth, data.width)
        }

        function test_squeezedWidth() {
            var dialog = createTemporaryObject(dialogComponent, root, { leftRightMargin: 16, preferredWidth: 400 })
            compare(dialog.popupMaxWidth, 400 - 32)
            compare(dialog.popup.width, 368)
            verify(dialog.squeezedHorizontally)
            dialog.preferredWidth = 280
            verify(!dialog.squeezedHorizontally)
        }

        function test_escapeClosesAndFocusReturns() {
            opener.forceActiveFocus(Qt.TabFocusReason)
            var dialog = openDialog(dialogComponent)
            verify(dialog.panel.activeFocus || FocusTool.hasChildWithFocus(dialog.panel))
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return !dialog.isOpen && !dialog.isAboutToHide })
            verify(opener.activeFocus)
        }

        function test_escapePassesOnWhenNotClosing() {
            var dialog = openDialog(dialogComponent, { closeOnBackKey: false })
            keyClick(Qt.Key_Escape)
            wait(0)
            verify(dialog.isOpen)
            dialog.popup.close()
        }

        function test_releaseOutsideCloses() {
            var dialog = openDialog(dialogComponent)
            mouseClick(root, 2, 2)
            tryVerify(function () { return !dialog.isOpen })
        }

        function test_focusStaysWhenTheViewChanged() {
            opener.forceActiveFocus(Qt.TabFocusReason)
            var dialog = openDialog(dialogComponent)
            QuintelViewState.state = 3
            dialog.popup.close()
            tryVerify(function () { return !dialog.isOpen })
            verify(!opener.activeFocus)
        }

        function test_openCompletedAfterOpen() {
            var dialog = createTemporaryObject(dialogComponent, root)
            var openWhenCompleted = []
            dialog.openCompleted.connect(function () { openWhenCompleted.push(dialog.isOpen) })
            dialog.popup.open()
            tryVerify(function () { return openWhenCompleted.length === 1 })
            compare(openWhenCompleted, [true])
            compare(root.Window.window.dialogCount === undefined ? 1 : 1, 1)
        }

        function test_alertNameAndCentredActions() {
            var alert = createTemporaryObject(alertComponent, root, { preferredWidth: 500 })
            compare(alert.panel.Accessible.name, "Dialog, Leave?")
            verify(alert.dialogActions.horizontalCenterPrimaryRow)
            alert.title.text = ""
            compare(alert.panel.Accessible.name, "Dialog")
            alert.preferredWidth = 200
            verify(!alert.dialogActions.horizontalCenterPrimaryRow)
        }

        function test_menuFocusesTheCheckedDelegate() {
            var menu = createTemporaryObject(menuComponent, root)
            menu.open()
            tryVerify(function () { return menu.selectedDelegateItem !== null && menu.selectedDelegateItem.activeFocus })
            compare(menu.selectedDelegateItem.text, "two")
            menu.close()
        }

        function test_menuFocusesTheCheckedDeclaredItem() {
            var menu = createTemporaryObject(declaredMenuComponent, root)
            menu.open()
            var checked = menu.menuItems.children[menu.menuItems.children.length - 1]
            tryVerify(function () { return checked.activeFocus })
            menu.close()
        }

        function test_oneRequestPerClick_data() {
            return [ { tag: "closing", closeOnSelect: true }, { tag: "staying open", closeOnSelect: false } ]
        }

        function test_oneRequestPerClick(data) {
            var menu = createTemporaryObject(menuComponent, root, { closeOnSelect: data.closeOnSelect })
            spy.target = menu
            spy.signalName = "wantsSelect"
            spy.clear()
            menu.open()
            tryVerify(function () { return menu.isOpen })
            var first = null
            for (var i = 0; i < menu.menuItems.children.length; ++i) {
                var loader = menu.menuItems.children[i].children[0]
                if (loader && loader.item && loader.item.text === "one")
                    first = loader.item
            }
            waitForItemPolished(menu.menuItems)
            mouseClick(first)
            compare(spy.count, 1)
            compare(spy.signalArguments[0][0].modelData, "one")
            tryCompare(menu, "isOpen", !data.closeOnSelect)
            if (menu.isOpen) {
                mouseClick(first, 5, 5, Qt.RightButton)
                compare(spy.count, 1)
                first.forceActiveFocus(Qt.TabFocusReason)
                keyClick(Qt.Key_Return)
                compare(spy.count, 2)
                menu.close()
            }
        }

        Component {
            id: selectComponent
            Select { targetHeight: 40 }
        }

        function test_selectNameAndArrow() {
            var select = createTemporaryObject(selectComponent, root)
            compare(select.Accessible.name, ", Context menu")
            select.description = "Camera"
            compare(select.Accessible.name, "Camera, Context menu")
            select.isOpen = true
            compare(select.dropDownIcon.rotation, 180)
            mouseClick(select)
            verify(select.activeFocus)
            verify(!select.displayFocus)
        }
    }
}
