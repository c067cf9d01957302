import QtQuick
import QtQuick.Layouts
import Quintel

// The quick setup's two columns, 1.2 to 1 by default and each at most the SM breakpoint wide.
// Side by side they meet in the middle; stacked (one column) both are centred.
GridLayout {
    id: grid

    property real leftColumnPreferredWidth: 1.2
    readonly property alias leftContent: leftColumn.contentStructure
    readonly property alias rightContent: rightColumn.contentStructure

    readonly property bool singleColumn: columns < 2

    columns: 2

    ColumnItemQuickSetup {
        id: leftColumn
        objectName: "quickSetupLeftColumn"
        Layout.maximumWidth: ScreenBreakpoints.breakpointSM
        Layout.preferredWidth: grid.singleColumn ? grid.width
                                                 : internal.shareOf(grid.leftColumnPreferredWidth)
        Layout.alignment: grid.singleColumn ? Qt.AlignHCenter | Qt.AlignTop : Qt.AlignRight | Qt.AlignTop
    }

    ColumnItemQuickSetup {
        id: rightColumn
        objectName: "quickSetupRightColumn"
        Layout.maximumWidth: ScreenBreakpoints.breakpointSM
        Layout.preferredWidth: grid.singleColumn ? grid.width : internal.shareOf(1)
        Layout.alignment: grid.singleColumn ? Qt.AlignHCenter | Qt.AlignTop : Qt.AlignLeft | Qt.AlignTop
    }

    QtObject {
        id: internal

        // A column's part of the width left between the spacing, by its factor.
        function shareOf(factor) {
            const total = grid.leftColumnPreferredWidth + 1
            return total > 0 ? Math.max(0, grid.width - grid.columnSpacing) * factor / total : 0
        }
    }
}
