import QtQuick
import Korvanta.Assets.Icons
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The tab bars in their states, the icon items, the logo and the corner masks.
Item {
    id: page

    implicitWidth: 720
    implicitHeight: column.implicitHeight + 48

    Column {
        id: column
        x: 24
        y: 24
        width: 672
        spacing: 24

        Row {
            spacing: 24
            TabBarButton {
                width: 300
                TabBarButtonItem { text: "Grid"; remoteChecked: true }
                TabBarButtonItem { text: "Speaker" }
                TabBarButtonItem { text: "Disabled"; enabled: false }
            }
            TabBarButton {
                width: 200
                enabled: false
                TabBarButtonItem { text: "Off"; remoteChecked: true }
                TabBarButtonItem { text: "On" }
            }
        }

        Item {
            width: parent.width
            height: folderTabs.height + 40

            TabBarTabs {
                id: folderTabs
                TabBarTabsItem { text: "General"; remoteChecked: true }
                TabBarTabsItem { text: "Audio" }
                TabBarTabsItem { text: "Video" }
                TabBarTabsItem { text: "Disabled"; enabled: false }
            }
            Panel {
                anchors.top: folderTabs.bottom
                width: parent.width
                height: 40
                radius: 0
            }
        }

        TabBarClassic {
            id: classic
            selectedButton: selectedItem
            TabBarClassicItem { text: "Chat" }
            TabBarClassicItem { id: selectedItem; text: "Participants"; selected: true }
            TabBarClassicItem { text: "Files" }
            TabBarClassicItem { text: "Disabled"; enabled: false }
        }

        Row {
            spacing: 16
            Icon { name: Icons.iconClose }
            Icon { name: Icons.iconArrowDropDown }
            Icon { name: Icons.iconFlask; color: DesignTokens.colorIconSecondary }
            Icon { name: Icons.iconClose; size: DesignTokens.sizeIconXLarge }
            EmojiIcon { name: Icons.iconFlask; size: 32 }
            LogoStock {}
        }

        Row {
            spacing: 24
            Repeater {
                model: [0, 9, 16]
                Item {
                    required property int modelData
                    width: 120
                    height: 80
                    Rectangle {
                        anchors.fill: parent
                        color: DesignTokens.colorFeedbackInfoBase
                    }
                    RadiusOverlay {
                        anchors.fill: parent
                        color: DesignTokens.colorBackgroundBase
                        radius: parent.modelData
                    }
                }
            }
            Rectangle {
                width: 48
                height: 48
                color: DesignTokens.colorFeedbackInfoBase
                ShapeCornerMask {
                    color: DesignTokens.colorBackgroundBase
                    radius: 48
                }
            }
        }
    }
}
