import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// An option of a primary menu (camera mode, media share): an icon and two lines; while checked it
// is filled in the accent colours, or the danger colours for a `Danger` option, with white texts.
ListItemSelectMenuTwoLine {
    id: item

    enum FeedbackType {
        Info = 0,
        Danger = 1
    }

    property int feedbackType: ListItemPrimaryMenuOption.FeedbackType.Info
    property alias icon: iconItem.source
    readonly property alias iconItem: iconItem
    readonly property bool danger: feedbackType === ListItemPrimaryMenuOption.FeedbackType.Danger

    checkable: true
    interactive: true
    highlightWhenChecked: false
    preferredHeight: DesignTokens.sizeHeightListItemXSmall
    contentRightMargin: DesignTokens.sizeSpacingXxSmall
    background.anchors.leftMargin: DesignTokens.sizeSpacingXSmall
    background.anchors.rightMargin: DesignTokens.sizeSpacingXSmall
    background.radius: DesignTokens.sizeRadiusMedium
    primaryText.color: checked ? DesignTokens.colorBaseWhite
                               : (enabled ? DesignTokens.colorFontPrimary : DesignTokens.colorFontHint)
    primaryText.weight: checked ? DesignTokens.weightFontMedium : DesignTokens.weightFontNormal
    secondaryText.color: checked ? DesignTokens.colorBaseWhite : DesignTokens.colorFontSecondary
    colorBackground.up: !checked ? DesignTokens.colorBackgroundPanelListItemUp
                                 : danger ? DesignTokens.colorBackgroundButtonDangerBase
                                          : DesignTokens.colorBackgroundButtonAccentBase
    colorBackground.hover: !checked ? DesignTokens.colorBackgroundPanelListItemHover
                                    : danger ? DesignTokens.colorBackgroundButtonDangerHover
                                             : DesignTokens.colorBackgroundButtonAccentHover
    colorBackground.pressed: !checked ? DesignTokens.colorBackgroundPanelListItemPressed
                                      : danger ? DesignTokens.colorBackgroundButtonDangerPressed
                                               : DesignTokens.colorBackgroundButtonAccentPressed

    Icon {
        id: iconItem
        parent: item.primary
        anchors.centerIn: parent
        color: item.checked ? DesignTokens.colorBaseWhite : DesignTokens.colorIconSecondary
    }
}
