import QtQuick
import QtQuick.Controls as Controls
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One background picture to choose: the image fills the tile, a placeholder with a busy indicator
// stands in until it is loaded. A click makes it the camera's background; a deletable image that
// is not in use offers a delete button while hovered.
Controls.AbstractButton {
    id: root

    property string fileName
    property string filePath
    property real radius: DesignTokens.sizeRadiusMedium
    property bool allowFileDeletion: false
    property bool setBackgroundImageClick: true
    property int tileIndex: -1
    readonly property QtObject appSettings: typeof app !== "undefined" && app ? app.settings || null : null
    property bool selected: !!appSettings && appSettings.enableFaceVideoBackgroundImage.value === true
                            && appSettings.faceVideoBackgroundMattingImagePath.value === filePath
    property bool showBusyIndicator: filePath !== "" && image.status !== Image.Ready
    readonly property bool deleteButtonShown: hovered && allowFileDeletion && !selected
    readonly property alias image: image

    signal wantsToDeleteFile(string fileName)

    objectName: "videoEffectTile"
    hoverEnabled: true
    Accessible.name: fileName

    background: Rectangle {
        radius: root.radius
        color: DesignTokens.isDarkTheme ? DesignTokens.colorBackgroundBase : DesignTokens.colorBackgroundPanelBase

        BusyIndicator {
            anchors.centerIn: parent
            size: DesignTokens.sizeIconSmall
            visible: root.showBusyIndicator
        }
    }

    contentItem: Item {
        Image {
            id: image

            anchors.fill: parent
            source: root.filePath
            fillMode: Image.PreserveAspectCrop
            mipmap: true
            cache: true
            asynchronous: true
            visible: false
        }

        Mask {
            anchors.fill: parent
            source: image
            opacity: image.status === Image.Ready ? 1 : 0
            visible: root.filePath !== ""
            mask: Rectangle {
                width: image.width
                height: image.height
                radius: root.radius
            }

            Behavior on opacity {
                NumberAnimation { duration: DesignTokens.timeDurationXFast }
            }
        }
    }

    Rectangle {
        objectName: "videoEffectTileBorder"
        anchors.fill: parent
        radius: root.radius
        color: "transparent"
        border.width: root.hovered || root.selected ? 3 : 1
        border.color: root.hovered || root.selected ? DesignTokens.colorFeedbackInfoBase : DesignTokens.colorBorderPanelBase

        Behavior on border.color {
            ColorAnimation { duration: DesignTokens.timeDurationXFast }
        }
    }

    ButtonRound {
        objectName: "videoEffectTileDelete"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: DesignTokens.sizeSpacingXxSmall
        size: DesignTokens.sizeHeightButtonXSmall
        iconSize: DesignTokens.sizeIconXSmall
        icon.source: Icons.iconDelete
        visible: root.deleteButtonShown
        onClicked: root.wantsToDeleteFile(root.fileName)
    }

    onClicked: {
        if (!setBackgroundImageClick || !appSettings)
            return
        console.info("setting faceVideoBackgroundMattingImagePath. path: \"" + filePath + "\" index: " + tileIndex)
        appSettings.enableFaceVideoBackgroundImage.value = true
        appSettings.faceVideoBackgroundMattingImagePath.value = filePath
    }
}
