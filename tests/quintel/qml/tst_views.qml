import QtQuick
import QtTest
import Quintel
import Quintel.Controls

// Navigation and on-demand loading: stack pushes and pops, the view controller, the dialog
// loader, expandables in one exclusive group.
Item {
    id: root
    width: 400
    height: 300

    Component {
        id: stackComponent
        StackView {
            id: stack
            width: 400
            height: 300
            rootView: a
            Rectangle { id: a; objectName: "a"; width: 400; height: 100 }
            Rectangle { id: b; objectName: "b"; width: 400; height: 120; visible: false }
            Rectangle { id: c; objectName: "c"; width: 400; height: 140; visible: false }
            Loader { id: lazy; objectName: "lazy"; active: false; sourceComponent: Item {} }
        }
    }

    Component {
        id: dialogLoaderComponent
        DialogLoader {
            sourceComponent: Dialog {
                Rectangle { width: 50; height: 20 }
            }
        }
    }

    Component {
        id: groupComponent
        ListItemColumn {
            width: 300
            BaseExpandable {
                objectName: "first"
                titleChildren: Rectangle { width: 10; height: 20 }
                Rectangle { width: 10; height: 30 }
            }
            BaseExpandable {
                objectName: "second"
                titleChildren: Rectangle { width: 10; height: 20 }
                Rectangle { width: 10; height: 30 }
            }
        }
    }

    TestCase {
        name: "Views"
        when: windowShown

        function names(stack) {
            return stack.views.map(function (view) { return view.objectName })
        }

        function viewNamed(stack, name) {
            for (var i = 0; i < stack.viewContainer.children.length; ++i) {
                if (stack.viewContainer.children[i].objectName === name)
                    return stack.viewContainer.children[i]
            }
            return null
        }

        function test_pushAndPopSequences() {
            var stack = createTemporaryObject(stackComponent, root)
            var a = viewNamed(stack, "a"), b = viewNamed(stack, "b"), c = viewNamed(stack, "c")
            compare(stack.currentView, a)
            stack.push(b)
            stack.push(c, false)
            compare(names(stack), ["a", "b", "c"])
            verify(!b.visible && c.visible)
            compare(stack.implicitHeight, 140)

            // A push of a lower view keeps the views above it.
            stack.push(b)
            compare(stack.currentView, b)
            compare(names(stack), ["a", "b", "c"])
            // The pop then removes the top entry, which is not the shown view.
            compare(stack.pop(), a)
            compare(names(stack), ["a", "b"])

            stack.push(c)
            compare(stack.pop(a), a)
            compare(names(stack), ["a"])
            compare(stack.pop(), a)
            verify(stack.atRoot)
        }

        function test_popAnimatesFromTheLeft() {
            var stack = createTemporaryObject(stackComponent, root)
            stack.push(viewNamed(stack, "b"), false)
            stack.pop()
            verify(!stack.isAnimationFinished)
            verify(stack.clip)
            compare(stack.viewContainer.x <= 0, true)
            tryVerify(function () { return stack.isAnimationFinished })
            verify(!stack.clip)
            compare(stack.viewContainer.x, 0)
        }

        function test_viewsWithActiveAreLoadedOnlyWhileShown() {
            var stack = createTemporaryObject(stackComponent, root)
            var lazy = viewNamed(stack, "lazy")
            stack.push(lazy, false)
            verify(lazy.active)
            stack.pop(null, false)
            verify(!lazy.active)
        }

        function test_backKey() {
            var stack = createTemporaryObject(stackComponent, root)
            stack.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            verify(stack.atRoot)
            stack.push(viewNamed(stack, "b"), false)
            stack.forceActiveFocus()
            keyClick(Qt.Key_Escape)
            verify(stack.atRoot)
            compare(names(stack), ["a"])
        }

        Component {
            id: controllerComponent
            ViewController {
                width: 400
                height: 300
                enablePushViewAnimation: false
                rootView: home
                Rectangle { id: home; objectName: "home" }
                Rectangle { id: details; objectName: "details"; visible: false }
            }
        }

        function test_viewControllerGoesToItsView() {
            var controller = createTemporaryObject(controllerComponent, root)
            var home = controller.stackView.views[0]
            var details = controller.stackView.viewContainer.children[1]
            controller.view = details
            compare(controller.stackView.currentView, details)
            verify(!controller.atRoot)
            controller.view = home
            verify(controller.atRoot)
            compare(controller.stackView.views.length, 1)
        }

        function test_dialogLoaderCreatesOnlyWhileOpen() {
            var loader = createTemporaryObject(dialogLoaderComponent, root)
            verify(!loader.isOpen)
            loader.open()
            verify(loader.isOpen)
            tryVerify(function () { return loader.dialog.isOpen })
            var first = loader.dialog
            keyClick(Qt.Key_Escape)
            tryVerify(function () { return !loader.isOpen })
            verify(!loader.active)
            loader.open()
            tryVerify(function () { return loader.dialog && loader.dialog.isOpen })
            verify(loader.dialog !== first)
            loader.close()
            tryVerify(function () { return !loader.isOpen })
        }

        function test_oneExpandableOpenPerGroup() {
            var column = createTemporaryObject(groupComponent, root)
            var first = column.columnItem.children[0]
            var second = column.columnItem.children[1]
            first.open()
            verify(first.expanded)
            compare(first.implicitHeight, 50)
            second.open()
            verify(second.expanded && !first.expanded)
            compare(first.implicitHeight, 20)
            second.open()
            verify(!second.expanded)
            second.open()
            first.enabled = false
            verify(second.expanded)
            second.visible = false
            verify(!second.expanded)
            compare(column.exclusiveActiveItemGroup.activeItem, null)
        }
    }
}
