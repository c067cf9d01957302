import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons

// The settings entry that opens the release notes; a red dot on its icon and a line below its text
// while an update is available.
ListItemEnterSubView {
    id: item

    readonly property bool updateAvailable: typeof app !== "undefined" && app ? app.updateAvailable === true : false

    objectName: "listItemEnterSubViewNewsFeed"
    text: I18n.dTr("update", "tr_discover_whats_new")
    description: updateAvailable ? I18n.dTr("update", "tr_update_available") : ""
    icon.source: Icons.iconKorvantaIcon
    icon.color: DesignTokens.colorIconSecondary

    Rectangle {
        objectName: "newsFeedUpdateDot"
        parent: item.icon
        // The dot's centre on the icon's top right corner, ringed in the panel's colour.
        x: parent ? parent.width - width / 2 - border.width : 0
        y: -height / 2 + border.width
        width: 8 + 2 * border.width
        height: width
        radius: width / 2
        color: DesignTokens.colorFeedbackDangerBase
        border.width: 1
        border.color: DesignTokens.colorBackgroundPanelBase
        visible: item.updateAvailable
    }
}
