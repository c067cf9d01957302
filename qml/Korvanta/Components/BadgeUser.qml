import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Util

// A person's initials on a rounded square, coloured from the person's id while colour codes are
// on. A person without initials gets the person icon.
Rectangle {
    id: root

    // A room user; it takes precedence over the directory user.
    property QtObject user: null
    property QtObject platformUser: null
    readonly property bool customUserColorCodeEnabled: {
        const main = typeof app !== "undefined" && app ? app : null
        const setting = main && main.settings ? main.settings.userColorCodes : null
        return setting ? setting.value !== false : true
    }

    readonly property QtObject person: user ? user : platformUser
    readonly property string personId: person && person.id !== undefined ? String(person.id) : ""
    readonly property string initials: person && person.initials ? String(person.initials) : ""
    readonly property color fillColor: customUserColorCodeEnabled ? MathHelper.getRandomPastelColor(seed)
                                                                  : DesignTokens.colorBackgroundControlBase
    readonly property color contentColor: customUserColorCodeEnabled ? Qt.darker(fillColor, 3)
                                                                     : DesignTokens.colorIconPrimary
    // Drawn once per badge, so that a person without an id keeps one colour.
    readonly property int fallbackSeed: Math.floor(Math.random() * 1000)
    readonly property string seed: personId !== "" ? personId : String(fallbackSeed)

    objectName: "badgeUser"
    width: DesignTokens.sizeHeightButtonMedium
    height: width
    radius: DesignTokens.sizeRadiusMedium
    color: fillColor
    border.width: customUserColorCodeEnabled ? 1 : 0
    border.color: Qt.darker(fillColor, DesignTokens.isDarkTheme ? 2.5 : 1.15)

    Text {
        objectName: "badgeUserInitials"
        anchors.centerIn: parent
        visible: root.initials !== ""
        text: root.initials
        color: root.contentColor
        size: DesignTokens.sizeFontSmall
        weight: DesignTokens.weightFontMedium
    }

    Icon {
        objectName: "badgeUserIcon"
        anchors.centerIn: parent
        visible: root.initials === ""
        source: Icons.iconPerson
        size: DesignTokens.sizeIconSmall
        color: root.contentColor
    }
}
