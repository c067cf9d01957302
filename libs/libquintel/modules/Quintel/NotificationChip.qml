import QtQuick
import Quintel

// A small pill with an icon and a count.
Item {
    id: chip

    enum Style {
        Default = 0,
        Info = 1,
        Warning = 2,
        Danger = 3
    }

    property int count: 0
    property int maxCount: 99
    property int style: NotificationChip.Style.Default
    property color colorDefault
    property color colorInfo
    property color colorWarning
    property color colorDanger
    property color colorBackground
    property color colorBorder
    property color colorCutoutBorder
    property bool displayPreferred: true
    property bool displayLabel: true
    property bool displayBorder: false
    property bool displayCutoutBorder: false
    property bool displayAccentBorder: false
    property int widthAccentBorder: 2
    property alias iconSource: icon.name
    property alias emojiIcon: emoji.source
    property real sizeIcon: 16
    property real paddingLeft: 6
    property real paddingRight: 6
    property real radius: height / 2
    readonly property alias textItem: label

    readonly property color indicationColor: {
        switch (style) {
        case NotificationChip.Style.Info:
            return colorInfo
        case NotificationChip.Style.Warning:
            return colorWarning
        case NotificationChip.Style.Danger:
            return colorDanger
        }
        return colorDefault
    }
    readonly property string countText: count > maxCount ? maxCount + "+" : String(count)

    visible: displayPreferred && count > 0
    implicitHeight: 24
    implicitWidth: Math.max(row.implicitWidth, implicitHeight)

    Rectangle {
        readonly property int cutout: chip.displayCutoutBorder ? 2 : 0
        anchors.fill: parent
        anchors.margins: -cutout
        color: chip.colorBackground
        border.width: cutout
        border.color: chip.colorCutoutBorder
        radius: chip.radius + cutout
    }

    Rectangle {
        anchors.fill: parent
        visible: chip.displayBorder
        color: "transparent"
        border.width: 1
        border.color: chip.colorBorder
        radius: chip.radius
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: -chip.widthAccentBorder / 2
        visible: chip.displayAccentBorder && chip.style !== NotificationChip.Style.Default
        color: "transparent"
        border.width: chip.widthAccentBorder
        border.color: chip.indicationColor
        radius: chip.radius
        antialiasing: true
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 2
        leftPadding: chip.paddingLeft - 1
        rightPadding: chip.paddingRight

        Item {
            anchors.verticalCenter: parent.verticalCenter
            width: icon.sourceIsSet && icon.active ? icon.implicitWidth : (String(emoji.source) !== "" ? chip.sizeIcon : 0)
            height: chip.sizeIcon
            visible: width > 0

            Icon {
                id: icon
                anchors.centerIn: parent
                size: chip.sizeIcon
                color: chip.indicationColor
            }
            // The emoji-image fallback beside the glyph.
            Image {
                id: emoji
                anchors.fill: parent
                visible: !icon.sourceIsSet && String(source) !== ""
                fillMode: Image.PreserveAspectFit
            }
        }

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            visible: chip.displayLabel
            text: chip.countText
            size: 12
        }
    }
}
