import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One block of search results under its heading.
Column {
    id: root

    property alias categoryText: heading.text
    property alias model: repeater.model
    property alias delegate: repeater.delegate
    readonly property alias repeater: repeater
    property bool showHeading: true

    width: parent ? parent.width : implicitWidth

    ListItemSingleLine {
        id: heading
        objectName: "platformSearchCategoryHeading"
        width: parent.width
        visible: root.showHeading
        preferredHeight: DesignTokens.sizeHeightListItemXxSmall
        interactive: false
        primaryText.color: DesignTokens.colorFontSecondary
        primaryText.weight: DesignTokens.weightFontMedium
    }

    Repeater {
        id: repeater
    }
}
