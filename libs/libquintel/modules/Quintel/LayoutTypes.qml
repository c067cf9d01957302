pragma Singleton
import QtQml

// Layout kinds of lists and selections.
Object {
    enum Layout {
        Grid = 0,
        List = 1,
        Tree = 2
    }

    function toggle(currentLayout, layoutA, layoutB) {
        return currentLayout === layoutA ? layoutB : layoutA
    }
}
