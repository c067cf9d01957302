import QtQuick
import QtQuick.Templates as T
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Five round buttons from "very poor" to "excellent". A hovered or the chosen button shows its
// emoji in the colour of its verdict; the others show their number.
Flow {
    id: root

    readonly property int count: 5
    property int buttonSize: DesignTokens.sizeHeightButtonMedium
    property int contentWidth: getContentWidthForCount(count)
    property int _selectedRating: -1

    signal userSelection(int rating)

    // The width of `n` buttons side by side.
    function getContentWidthForCount(n) {
        return n * (buttonSize + spacing) - spacing
    }

    objectName: "customerRatingScale"
    spacing: DesignTokens.sizeSpacingXxxSmall
    onUserSelection: function (rating) { root._selectedRating = rating }

    Repeater {
        id: repeater

        // Per rating: the emoji, the tooltip's key and the verdict's button style.
        model: [
            { "emoji": "\u{1F61E}", "key": "tr_very_bad", "type": ComponentStyle.ButtonType.Danger },
            { "emoji": "\u{1F615}", "key": "tr_bad", "type": ComponentStyle.ButtonType.Danger },
            { "emoji": "\u{1F610}", "key": "tr_fair", "type": ComponentStyle.ButtonType.Warning },
            { "emoji": "\u{1F642}", "key": "tr_good", "type": ComponentStyle.ButtonType.Accent },
            { "emoji": "\u{1F603}", "key": "tr_excellent", "type": ComponentStyle.ButtonType.Accent }
        ]

        ButtonRound {
            id: button

            required property var modelData
            required property int index
            readonly property int rating: index + 1
            readonly property bool marked: isHovered || root._selectedRating === rating

            objectName: "customerRatingButton" + rating
            size: root.buttonSize
            display: T.AbstractButton.TextOnly
            boldLabel: true
            shape: ComponentStyle.ButtonShape.Custom
            radius: DesignTokens.sizeRadiusSmall
            focusScale: 1.12
            z: marked ? 1 : 0
            type: marked ? modelData.type : ComponentStyle.ButtonType.Base
            text: marked ? modelData.emoji : String(rating)
            T.ToolTip.text: I18n.dTr("feedback", modelData.key)
            Accessible.name: I18n.dTr("feedback", modelData.key)
            onClicked: root.userSelection(rating)
        }
    }
}
