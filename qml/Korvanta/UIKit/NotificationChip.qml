import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens

// The library's notification chip in the kit's looks. onPanel: the chip sits on a panel rather
// than on the window background.
Q.NotificationChip {
    property bool onPanel: false

    colorBackground: onPanel ? DesignTokens.colorBackgroundChipNotificationDefaultOnPanel
                             : DesignTokens.colorBackgroundChipNotificationDefaultBase
    colorBorder: DesignTokens.colorBackgroundDividerBase
    colorCutoutBorder: DesignTokens.colorBackgroundBase
    colorDefault: DesignTokens.colorIconPrimary
    colorInfo: DesignTokens.colorIconFeedbackInfo
    colorWarning: DesignTokens.colorFeedbackWarningBase
    colorDanger: DesignTokens.colorIconFeedbackDanger
    displayAccentBorder: false
    implicitHeight: DesignTokens.sizeIconMedium
    paddingLeft: DesignTokens.sizeSpacingXSmall
    paddingRight: DesignTokens.sizeSpacingXSmall
    sizeIcon: DesignTokens.sizeIconSmall
    textItem.color: DesignTokens.colorFontPrimary
    textItem.size: DesignTokens.sizeFontSmall
    textItem.weight: DesignTokens.weightFontBold
}
