import QtQuick
import Korvanta.Style.Tokens

// The layout of every page of the advanced settings window: a main row of one column, or two
// once the right column has children; a secondary row below it; and two columns at the bottom.
FocusScope {
    id: root

    readonly property alias leftColumn: leftColumnItem
    readonly property alias rightColumn: rightColumnItem
    readonly property alias mainRow: mainRowItem
    readonly property alias secondaryRow: secondaryRowItem
    readonly property alias bottomLeft: bottomLeftItem
    readonly property alias bottomRight: bottomRightItem

    Row {
        id: mainRowItem

        readonly property int columns: rightColumnItem.children.length > 0 ? 2 : 1
        readonly property real columnWidth: width / columns - (columns === 2 ? spacing / columns : 0)

        objectName: "settingsBaseMainRow"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: DesignTokens.sizeSpacingLarge

        Column {
            id: leftColumnItem
            objectName: "settingsBaseLeftColumn"
            width: mainRowItem.columnWidth
            spacing: DesignTokens.sizeSpacingSmall
        }

        Column {
            id: rightColumnItem
            objectName: "settingsBaseRightColumn"
            width: mainRowItem.columnWidth
            visible: children.length > 0
            spacing: DesignTokens.sizeSpacingSmall
        }
    }

    Item {
        id: secondaryRowItem
        objectName: "settingsBaseSecondaryRow"
        anchors.top: mainRowItem.bottom
        anchors.topMargin: mainRowItem.height > 0 ? DesignTokens.sizeSpacingMedium : 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Math.max(bottomLeftItem.height, bottomRightItem.height)
                              + (bottomLeftItem.height > 0 || bottomRightItem.height > 0
                                 ? DesignTokens.sizeSpacingMedium : 0)
        visible: children.length > 0
    }

    Column {
        id: bottomLeftItem
        objectName: "settingsBaseBottomLeft"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        spacing: DesignTokens.sizeSpacingXSmall
    }

    Column {
        id: bottomRightItem
        objectName: "settingsBaseBottomRight"
        anchors.left: bottomLeftItem.right
        anchors.leftMargin: bottomLeftItem.width > 0 ? DesignTokens.sizeSpacingMedium : 0
        anchors.bottom: parent.bottom
    }
}
