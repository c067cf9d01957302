import QtQuick
import QtQuick.Window
import qtvexo
import Quintel as Q
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The row of participant thumbnails under or beside the speaker, paged with two buttons or the
// arrow keys. Only thumbnails in the visible part of the list get their user, so the ones scrolled
// away release their streams.
Item {
    id: root

    property var model: null
    property QtObject speaker: null
    property bool show: true
    property bool center: true
    property bool enablePipMode: false
    property bool enableThumbVideoRadiusLayerMask: false
    property bool forceSquareAspectRatio: false
    property bool interactiveThumbs: true
    property real maxAutoHeight: 200
    property real minHeight: 32
    property int maxThumbCount: -1
    property real maxSupportedThumbItemAspectRatio: 16 / 9
    property bool showDedicatedSpeakerVideo: false
    readonly property alias listView: listView
    readonly property alias paginationControls: paginationControls

    readonly property real spacing: DesignTokens.sizeSpacingXxSmall
    readonly property bool sixteenByNine: (typeof app !== "undefined" && app && app.video)
                                          ? !!app.video.currentRoomUsesSixteenByNine : false
    readonly property real aspectRatio: StageArithmetic.thumbAspectRatio(
                                            Q.Platform.devicePhone, forceSquareAspectRatio, sixteenByNine,
                                            maxSupportedThumbItemAspectRatio)
    // The speaker's own thumbnail before the list takes a thumbnail's width, a divider and the
    // spacing on both sides of it.
    readonly property real dedicatedSpacing: Q.Platform.devicePhone ? DesignTokens.sizeSpacingXxSmall
                                                                    : DesignTokens.sizeSpacingXSmall
    readonly property int itemWidth: Math.trunc(height * aspectRatio)
    // Every thumbnail side by side, whatever room the list has.
    readonly property real contentTotalWidth: StageArithmetic.thumbRowTotalWidth(itemWidth, spacing, listView.count)
    readonly property real dedicatedWidth: showDedicatedSpeakerVideo ? itemWidth + 2 * dedicatedSpacing + 1 : 0
    readonly property int availableWidth: StageArithmetic.thumbRowAvailableWidth(
                                              width - dedicatedWidth, minHeight, aspectRatio, spacing, maxThumbCount)
    // The automatic height does not count the speaker's thumbnail, whose width follows the height.
    readonly property int autoHeightWidth: StageArithmetic.thumbRowAvailableWidth(
                                               width, minHeight, aspectRatio, spacing, maxThumbCount)
    readonly property var geometry: StageArithmetic.thumbRowGeometry(
                                        listView.height, aspectRatio, availableWidth, spacing, listView.count)
    readonly property real autoHeight: StageArithmetic.thumbRowAutoHeight(
                                           listView.count, autoHeightWidth, spacing, aspectRatio, minHeight,
                                           maxAutoHeight)
    readonly property bool hovered: hoverHandler.hovered && Q.Platform.primaryInputDeviceMouse
                                    && !internal.behindDialog

    // One page to the left (0) or the right (1).
    function page(direction) {
        const target = StageArithmetic.thumbPageTarget(listView.contentX - listView.originX, listView.width,
                                                       listView.contentWidth, root.geometry.itemWidth,
                                                       root.spacing, listView.count, direction)
        if (!target)
            return
        listView.positionViewAtIndex(target.index, target.alignEnd ? ListView.End : ListView.Beginning)
    }

    implicitHeight: autoHeight
    visible: show

    Keys.onLeftPressed: function (event) {
        event.accepted = true
        if (Q.Platform.primaryInputDeviceMouse)
            root.page(0)
    }
    Keys.onRightPressed: function (event) {
        event.accepted = true
        if (Q.Platform.primaryInputDeviceMouse)
            root.page(1)
    }

    QtObject {
        id: internal

        // A modal dialog over the stage takes the hover away from the row.
        readonly property bool behindDialog: !!root.Window.window && root.Window.window.dialogCount > 0
        readonly property bool buttonsOutside: listView.interactive
                                               && listView.width + 2 * (pageLeft.width + DesignTokens.sizeSpacingXSmall)
                                                  < root.width
    }

    HoverHandler {
        id: hoverHandler
    }

    ListView {
        id: listView

        objectName: "speakerViewThumbList"
        x: root.center ? Math.round((root.width - width - root.dedicatedWidth) / 2) + root.dedicatedWidth
                       : root.width - width
        width: root.geometry.listWidth
        height: root.height
        orientation: ListView.Horizontal
        spacing: root.spacing
        interactive: root.geometry.interactive
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        cacheBuffer: 0
        reuseItems: true
        model: root.model

        delegate: Item {
            id: thumb

            required property QtObject user
            required property int index
            readonly property bool inView: x + width >= listView.contentX
                                           && x <= listView.contentX + listView.width
            readonly property QtObject assignedUser: inView ? user : null
            readonly property bool isSpeaker: !!user && user === root.speaker

            objectName: "speakerViewThumb"
            width: root.geometry.itemWidth
            height: listView.height

            // A reused delegate's tile just takes the next user.
            UserVideoElement {
                objectName: "speakerViewThumbTile"
                anchors.fill: parent
                style: UserVideoElement.StyleSpeakerViewFaceThumb
                radius: DesignTokens.sizeRadiusSmall
                requestStreamQuality: StreamQuality.MediumQuality
                enablePipMode: root.enablePipMode
                enableRadiusLayerMask: root.enableThumbVideoRadiusLayerMask
                interactive: root.interactiveThumbs
                user: thumb.assignedUser
                nameLabelLayer: thumbNameLabels
            }
        }

        // The thumbnails' names, drawn above all thumbnails (which the view stacks at z 1), in
        // the view's content so that they scroll and clip with them.
        Item {
            id: thumbNameLabels
            objectName: "speakerViewThumbNameLabels"
            parent: listView.contentItem
            z: 2
        }
    }

    Item {
        objectName: "speakerViewDedicatedSpeaker"
        x: listView.x - root.dedicatedWidth
        width: root.dedicatedWidth
        height: root.height
        visible: root.showDedicatedSpeakerVideo

        SpeakerVideo {
            objectName: "speakerViewDedicatedSpeakerVideo"
            width: root.itemWidth
            height: parent.height
            assignedUser: root.showDedicatedSpeakerVideo ? root.speaker : null
            interactive: root.interactiveThumbs
        }

        Rectangle {
            x: parent.width - root.dedicatedSpacing - 1
            width: 1
            height: parent.height
            color: DesignTokens.colorBackgroundDividerBase
        }
    }

    Item {
        id: paginationControls

        objectName: "speakerViewPagination"
        anchors.fill: listView
        anchors.leftMargin: internal.buttonsOutside ? -(pageLeft.width + DesignTokens.sizeSpacingXSmall) : 0
        anchors.rightMargin: internal.buttonsOutside ? -(pageRight.width + DesignTokens.sizeSpacingXSmall) : 0

        PageButton {
            id: pageLeft
            objectName: "speakerViewPageLeft"
            anchors.left: parent.left
            enabled: !listView.atXBeginning
            icon.source: Icons.iconChevronLeft
            text: I18n.dTr("speakerview", "tr_page_left")
            onClicked: root.page(0)
        }

        PageButton {
            id: pageRight
            objectName: "speakerViewPageRight"
            anchors.right: parent.right
            enabled: !listView.atXEnd
            icon.source: Icons.iconChevronRight
            text: I18n.dTr("speakerview", "tr_page_right")
            onClicked: root.page(1)
        }
    }

    component PageButton: ButtonRound {
        readonly property bool shown: internal.buttonsOutside || (enabled && root.hovered)

        anchors.verticalCenter: parent.verticalCenter
        size: DesignTokens.sizeHeightButtonLarge
        colorBorderFlat: DesignTokens.colorIconSecondary
        backdropRectangle.color: DesignTokens.colorBackgroundPanelBase
        visible: listView.interactive
        opacity: internal.buttonsOutside ? (enabled ? 1 : 0.5) : (shown ? 1 : 0)
        scale: shown ? 1 : 0.95

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationFast
            }
        }
    }
}
