import QtQuick
import QtQuick as QQ
import Quintel as Q
import Quintel.Controls as QC
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A person's round picture: the image once it has loaded, else the initials, else a person icon.
QC.BaseControl {
    id: avatar

    property url avatarImageUrl: ""
    property string initials: ""
    property real size: DesignTokens.sizeHeightButtonMedium
    // Which content shows: "image", "initials" or "icon".
    readonly property string content: imageReady ? "image" : (initials !== "" ? "initials" : "icon")
    readonly property bool imageReady: imageLoader.item !== null && imageLoader.item.status === Image.Ready

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    acceptedButtons: Qt.NoButton

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: DesignTokens.colorBackgroundControlBase
    }

    // The image loads beside the other contents and replaces them only once it is there.
    Loader {
        id: imageLoader
        objectName: "avatarImage"
        anchors.fill: parent
        active: avatar.avatarImageUrl.toString() !== ""
        sourceComponent: Item {
            readonly property alias status: image.status

            Image {
                id: image
                anchors.fill: parent
                source: avatar.avatarImageUrl
                sourceSize.width: width * 2
                sourceSize.height: height * 2
                cache: true
                mipmap: true
                fillMode: Image.PreserveAspectCrop
                visible: false
            }

            Rectangle {
                id: circle
                anchors.fill: parent
                radius: width / 2
                visible: false
            }

            Q.Mask {
                anchors.fill: parent
                source: image
                mask: circle
                opacity: image.status === Image.Ready ? 1 : 0
                Behavior on opacity {
                    NumberAnimation {
                        duration: DesignTokens.timeDurationSlow
                    }
                }
            }

            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 1
                border.color: DesignTokens.colorBorderListItemDivider
                opacity: 0.3
                visible: image.status === Image.Ready
            }
        }
    }

    Loader {
        objectName: "avatarInitials"
        active: avatar.content === "initials"
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: avatar.size * 0.01
        anchors.verticalCenterOffset: -avatar.size * 0.01
        sourceComponent: Text {
            text: avatar.initials.toUpperCase()
            textFormat: Text.PlainText
            color: DesignTokens.colorFontHint
            size: Math.round(avatar.size * 0.45)
            supportsGlobalFontScaling: false
            lineHeight: 1
            renderType: QQ.Text.QtRendering
        }
    }

    Loader {
        objectName: "avatarIcon"
        active: avatar.content === "icon"
        anchors.centerIn: parent
        anchors.horizontalCenterOffset: avatar.size * 0.01
        anchors.verticalCenterOffset: -avatar.size * 0.01
        sourceComponent: Icon {
            source: Icons.iconPerson
            color: DesignTokens.colorFontHint
            size: Math.round(avatar.size * 0.7)
        }
    }
}
