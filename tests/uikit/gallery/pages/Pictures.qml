import QtQuick
import Korvanta.UIKit
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.Assets.Icons

// The asset pictures: the logo, the illustrations and marks, the emoji images, the particles (on a
// dark ground, they are white) and every virtual background.
Item {
    id: page
    implicitWidth: 1560
    implicitHeight: content.implicitHeight + 32

    readonly property string base: "qrc:/qt/qml/Korvanta/Assets/"
    readonly property var defaults: ["1001", "1002", "1003", "1004", "1005", "1006", "1007", "1008", "1009", "2001"]
    readonly property var studies: ["1001", "1002", "1003", "1004", "1005", "1006", "2001", "2002", "2003"]
    readonly property var colours: ["a1", "a2", "a3", "g1", "g2", "g3", "z1", "z2", "z3"]

    component Caption: Text {
        color: DesignTokens.colorFontPrimary
        font.pixelSize: 13
    }

    component Shown: Column {
        property alias source: picture.source
        property alias pictureWidth: picture.width
        property alias pictureHeight: picture.height
        property alias ground: backdrop.color
        property string label
        spacing: 4
        Rectangle {
            id: backdrop
            width: picture.width
            height: picture.height
            color: "transparent"
            Image {
                id: picture
                anchors.centerIn: parent
                fillMode: Image.PreserveAspectFit
                asynchronous: false
            }
        }
        Caption { text: parent.label }
    }

    Column {
        id: content
        x: 16
        y: 16
        spacing: 16

        Shown { label: "korvanta_logo_normal_black.svg"; source: page.base + "korvanta_logo_normal_black.svg"; pictureWidth: 510; pictureHeight: 106 }

        Row {
            spacing: 24
            Repeater {
                model: ["Decoration/dc_update_available.svg", "Decoration/EmptyState/dc_search_empty.svg",
                        "Decoration/EmptyState/dc_search.svg", "Decoration/EmptyState/dc_toolbox.svg",
                        "Decoration/EmptyState/dc_toolbox_variation.svg", "Feedback/fb_success.svg",
                        "Feedback/fb_warning.svg", "Feedback/fb_email_sent.svg"]
                Shown { required property string modelData; label: modelData.split("/").pop(); source: page.base + modelData }
            }
        }

        Row {
            spacing: 16
            Repeater {
                model: [EmojiIcons.assetRaiseHand, EmojiIcons.assetConfetti, EmojiIcons.assetLove, EmojiIcons.assetJoy,
                        EmojiIcons.assetTrophy, EmojiIcons.assetGraduation, EmojiIcons.assetAstonished,
                        EmojiIcons.assetLike, EmojiIcons.assetApplause]
                Shown { required property string modelData; label: modelData.split("/").pop(); source: modelData }
            }
        }

        Row {
            spacing: 16
            Repeater {
                model: ["particle_confetti.png", "noise_confetti.png", "particle_korvanta.png", "particle_vexodev.png",
                        "particle_circle_blurred.png"]
                Shown {
                    required property string modelData
                    label: modelData
                    source: page.base + "Particles/" + modelData
                    pictureWidth: 128
                    pictureHeight: 128
                    ground: "#30343a"
                }
            }
        }

        Repeater {
            model: [{ folder: "Default", names: page.defaults, width: 144, height: 81 },
                    { folder: "Study", names: page.studies, width: 144, height: 81 },
                    { folder: "Color", names: page.colours, width: 96, height: 54 },
                    { folder: "Blur", names: ["medium", "strong"], width: 64, height: 36 }]
            Row {
                id: family
                required property var modelData
                spacing: 8
                Repeater {
                    model: family.modelData.names
                    Shown {
                        required property string modelData
                        label: family.modelData.folder + "/" + modelData + ".jpg"
                        source: page.base + "VirtualBackgrounds/" + family.modelData.folder + "/" + modelData + ".jpg"
                        pictureWidth: family.modelData.width
                        pictureHeight: family.modelData.height
                    }
                }
            }
        }
    }
}
