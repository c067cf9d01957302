import QtQuick
import qtvexo
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The participant's name along the bottom of a video, with status icons (break, VIP, muted here,
// an interpreter not listened to) and a colour that tells who talks, who is on a break and who
// is muted locally. Its size follows the height of the whole video (referenceHeight).
// Given a text layer (an item above all the videos of a stage, in their common container), the
// name is drawn there, on the place it has in the label: the scene graph then draws the names of
// all tiles in one go instead of one name between each two label backgrounds.
Item {
    id: root

    property User user: null
    property bool limitToFirstName: false
    readonly property string name: {
        const full = root.user ? root.user.name : ""
        if (!root.limitToFirstName)
            return full
        const blank = full.indexOf(" ")
        return blank > 0 ? full.substring(0, blank) : full
    }
    property bool isTalking: false
    property color backgroundColor: DesignTokens.colorBackgroundVideoNameLabelBase
    property real backgroundOpacity: 1
    property real backgroundRadius: 0
    property bool showLabelBackground: true
    property bool showStatusIcons: true
    property real referenceHeight: 300
    // Given by the one who places the label in its text layer: the label's place there and the
    // opacity of the items between (the label's own fades come on top).
    property Item textLayer: null
    property real textLayerX: 0
    property real textLayerY: 0
    property real textLayerOpacity: 1
    readonly property alias labelBackground: background
    readonly property bool userIsOnBreak: root.user !== null && root.user.state === UserState.OnBreak

    readonly property var layout: StageArithmetic.videoNameLabelLayout(root.referenceHeight)
    readonly property real labelHeight: layout.height
    readonly property real margin: layout.margin
    readonly property real textSize: Math.max(DesignTokens.sizeFontSmall, labelHeight * 0.5)
    readonly property real iconSize: textSize + 2
    readonly property color overlayColor: {
        const settings = typeof app !== "undefined" && app ? app.settings : null
        const highlightBreaks = settings && settings.highlightOnBreakUsers ? settings.highlightOnBreakUsers.value !== false : true
        if (root.userIsOnBreak && highlightBreaks)
            return DesignTokens.colorFeedbackWarningBase
        if (root.isTalking)
            return DesignTokens.colorBackgroundVideoNameLabelTalking
        if (root.user && root.user.locallyMuted)
            return DesignTokens.colorFeedbackDangerBase
        return "transparent"
    }
    readonly property bool interpreterNotListenedTo: {
        if (!root.user || !root.user.interpreter || root.user.self)
            return false
        const manager = App.interpreterManager
        // The manager holds the id of the interpreter heard.
        return !manager || manager.activeInterpreter !== root.user.id
    }

    implicitHeight: labelHeight

    onOverlayColorChanged: {
        if (overlayColor.a > 0)
            overlay.color = overlayColor
    }
    Component.onCompleted: {
        if (overlayColor.a > 0)
            overlay.color = overlayColor
    }
    height: labelHeight

    Behavior on opacity {
        NumberAnimation { duration: DesignTokens.timeDurationXFast }
    }

    Rectangle {
        id: background
        objectName: "videoNameLabelBackground"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Math.min(parent.width, statusIcons.anchors.leftMargin + (statusIcons.visible ? statusIcons.width : 0)
                        + nameArea.anchors.leftMargin
                        + nameText.contentWidth + 2 * root.margin)
        radius: root.backgroundRadius
        color: root.backgroundColor
        opacity: root.backgroundOpacity
        visible: root.showLabelBackground

        // The highlight fades; it keeps its last colour while it fades out.
        Rectangle {
            id: overlay
            objectName: "videoNameLabelOverlay"
            anchors.fill: parent
            radius: parent.radius
            color: "transparent"
            opacity: root.overlayColor.a > 0 ? 1 : 0
            visible: opacity > 0

            Behavior on opacity {
                NumberAnimation { duration: DesignTokens.timeDurationTalkIndicator }
            }
        }
    }

    Row {
        id: statusIcons
        objectName: "videoNameLabelStatusIcons"
        anchors.left: parent.left
        anchors.leftMargin: root.margin
        anchors.verticalCenter: parent.verticalCenter
        spacing: root.margin / 2
        visible: root.showStatusIcons

        Icon {
            objectName: "videoNameLabelBreakIcon"
            size: root.iconSize
            color: DesignTokens.colorBaseWhite
            source: Icons.iconCoffee
            visible: root.userIsOnBreak
        }
        Icon {
            objectName: "videoNameLabelVipIcon"
            size: root.iconSize
            color: DesignTokens.colorBaseWhite
            source: Icons.iconStar
            visible: root.user !== null && root.user.vip
        }
        Icon {
            objectName: "videoNameLabelMutedIcon"
            size: root.iconSize
            color: DesignTokens.colorBaseWhite
            source: Icons.iconVolumeOff
            visible: root.user !== null && root.user.locallyMuted
        }
        Icon {
            objectName: "videoNameLabelInterpreterIcon"
            size: root.iconSize
            color: DesignTokens.colorBaseWhite
            source: Icons.iconVolumeOff
            visible: root.interpreterNotListenedTo
        }
    }

    // Where the name goes in the label.
    Item {
        id: nameArea
        objectName: "videoNameLabelTextArea"
        anchors.left: statusIcons.visible && statusIcons.width > 0 ? statusIcons.right : parent.left
        anchors.leftMargin: root.showStatusIcons ? root.margin / 2 : root.margin
        anchors.right: parent.right
        anchors.rightMargin: root.margin
        anchors.verticalCenter: parent.verticalCenter
        height: nameText.implicitHeight
    }

    Text {
        id: nameText
        objectName: "videoNameLabelText"
        parent: root.textLayer ? root.textLayer : nameArea
        x: root.textLayer ? root.textLayerX + nameArea.x : 0
        y: root.textLayer ? root.textLayerY + nameArea.y : 0
        width: nameArea.width
        visible: root.textLayer ? nameArea.visible : true
        opacity: root.textLayer ? root.textLayerOpacity * root.opacity : 1
        size: root.textSize
        color: DesignTokens.colorBaseWhite
        text: root.name
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        LayoutMirroring.enabled: false
        accessible: false
    }
}
