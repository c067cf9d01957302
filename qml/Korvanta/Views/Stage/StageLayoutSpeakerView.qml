import QtQuick
import qtvexo
import Quintel
import Korvanta.Components
import Korvanta.Components.Stage
import Korvanta.Components.Stage.SpeakerView
import Korvanta.Models
import Korvanta.Style.Tokens
import Korvanta.Util
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The speaker layout: the current speaker large, the others in a row of thumbnails below. Shared
// media splits the stage into a column with the speaker (and the list of shared media) and the
// selected medium; where that does not fit, a control switches between speaker and medium.
Item {
    id: root

    objectName: "stageLayoutSpeakerView"

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property QtObject _selector: _main ? _main.userMediaSelector : null
    readonly property QtObject speakerSettings: _main && _main.speakerViewSettings ? _main.speakerViewSettings
                                                                                   : internal.defaultSpeakerSettings
    readonly property QtObject columnWidthSetting: _main && _main.settings
                                                   ? _main.settings.speakerViewLeftColumnWidth || null : null

    readonly property bool atWidthLayoutBreakpoint: breakpoints.widthBelowMD
    readonly property bool displayEmbeddedMediaView: _selector !== null && _selector.mediaAvailable === true
                                                     && !(_main && _main.mediaWindowPoppedOut === true)
    readonly property bool displayLayoutControl: displayEmbeddedMediaView
                                                 && ((Platform.deviceDesktop && atWidthLayoutBreakpoint)
                                                     || (Platform.devicePhone
                                                         && !(_main && _main.phoneDeviceIsInLandscapeOrientation))
                                                     || (Platform.deviceTablet
                                                         && !(_main && _main.tabletDeviceIsInLandscapeOrientation)))
    readonly property real maxSupportedSpeakerVideoAspectRatio: 16 / 9
    property int selectedLayout: SpeakerViewLayoutControl.Type.TypeMedia
    readonly property int userCount: speakerModel.size
    readonly property int mediaCount: _selector && _selector.mediaCount !== undefined ? _selector.mediaCount : 0

    readonly property alias speakerModel: speakerModel
    readonly property alias logic: logic
    readonly property alias thumbRow: thumbRow

    // "speaker", "media" or "split", and whether the layout control stands above it.
    readonly property var choice: StageArithmetic.speakerLayoutChoice({
        embeddedMedia: displayEmbeddedMediaView,
        modelEmpty: userCount < 1,
        layoutControl: displayLayoutControl,
        speakerSelected: selectedLayout === SpeakerViewLayoutControl.Type.TypeSpeaker
    })

    // The stored left column width as used: within the grip's limits, whatever the file says.
    readonly property var storedColumnWidth: StageArithmetic.storedSpeakerColumnWidth(
        columnWidthSetting ? columnWidthSetting.value : undefined,
        columnWidthSetting ? columnWidthSetting.defaultValue : 392,
        speakerSettings.mediaSplitLayoutLeftMinWidth, speakerSettings.mediaSplitLayoutLeftMaxWidth)
    readonly property real leftColumnLimit: Platform.devicePhone ? speakerSettings.mediaSplitLayoutLeftPhoneWidth
                                            : Platform.deviceTablet ? speakerSettings.mediaSplitLayoutLeftTabletWidth
                                            : storedColumnWidth.width
    readonly property bool thumbRowShown: userCount >= 2 && speakerSettings.maxFaceVideoThumbVideoCount !== 0
    readonly property real margin: DesignTokens.sizeSpacingXSmall

    // A stored width out of range is told once per value, not on every evaluation.
    property var __reportedWidths: ({})
    onStoredColumnWidthChanged: {
        if (!columnWidthSetting || storedColumnWidth.valid)
            return
        const stored = String(columnWidthSetting.value)
        if (__reportedWidths[stored])
            return
        __reportedWidths[stored] = true
        console.warn("stored speaker column width out of range, using", storedColumnWidth.width, "instead of", stored)
    }

    onDisplayLayoutControlChanged: {
        if (!displayLayoutControl && _main && _main.keyboardControl)
            _main.keyboardControl.forceActiveFocus()
    }

    // The grip's width for the left column, kept in the settings so it survives a restart.
    function resizeLeftColumn(startWidth, offset) {
        if (!columnWidthSetting)
            return
        columnWidthSetting.value = StageArithmetic.speakerColumnWidth(startWidth, offset,
                                                                      speakerSettings.mediaSplitLayoutLeftMinWidth,
                                                                      speakerSettings.mediaSplitLayoutLeftMaxWidth)
    }

    function resetLeftColumn() {
        if (columnWidthSetting)
            columnWidthSetting.reset()
    }

    QtObject {
        id: internal

        readonly property SpeakerViewSettings defaultSpeakerSettings: SpeakerViewSettings {}
        property real dragStartWidth: 0
        readonly property bool phoneLandscape: !!root._main && root._main.phoneDeviceIsInLandscapeOrientation === true
    }

    ScreenBreakpointHelper {
        id: breakpoints
    }

    UserProxyModelSpeakerView {
        id: speakerModel
    }

    SpeakerViewLogic {
        id: logic
        model: speakerModel
    }

    SpeakerViewLayoutControl {
        id: layoutControl

        objectName: "stageLayoutSpeakerControl"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: root.choice.control
        layoutType: root.selectedLayout
        onClicked: function (type) {
            root.selectedLayout = type
        }
    }

    // The main stage under the control and above the thumbnails.
    Item {
        id: stageArea

        objectName: "stageLayoutSpeakerStage"
        y: layoutControl.visible ? layoutControl.height + root.margin : 0
        width: root.width
        height: Math.max(root.height - y - (thumbRow.visible ? thumbRow.height + root.margin : 0), 0)

        SpeakerVideo {
            objectName: "stageLayoutSpeakerVideo"
            visible: root.choice.shown === "speaker"
            width: StageArithmetic.speakerPictureWidth(parent.height, parent.width,
                                                       root.maxSupportedSpeakerVideoAspectRatio)
            height: parent.height
            x: Math.round((parent.width - width) / 2)
            assignedUser: visible ? root.logic.speaker : null
            userStateIconSize: Math.min(root.width * 0.08, DesignTokens.sizeIconXxxLarge)
        }

        Item {
            id: split

            objectName: "stageLayoutSpeakerSplit"
            anchors.fill: parent
            visible: root.choice.shown !== "speaker"

            readonly property bool withLeftColumn: root.choice.shown === "split"
            readonly property var widths: withLeftColumn
                                          ? StageArithmetic.speakerSplitWidths(width, root.margin, root.leftColumnLimit)
                                          : { "left": 0, "right": width }

            Item {
                id: leftColumn

                objectName: "stageLayoutSpeakerLeftColumn"
                visible: split.withLeftColumn
                width: split.widths.left
                height: parent.height

                SpeakerVideo {
                    id: columnSpeaker

                    objectName: "stageLayoutSpeakerColumnVideo"
                    width: parent.width
                    height: Platform.devicePhone ? parent.height : Math.min(width * 3 / 4, parent.height)
                    assignedUser: leftColumn.visible ? root.logic.speaker : null
                }

                Column {
                    id: mediaList

                    objectName: "stageLayoutSpeakerMediaList"
                    y: columnSpeaker.height + root.margin
                    width: parent.width
                    height: Math.max(parent.height - y, 0)
                    visible: root.mediaCount > 1 && !Platform.devicePhone
                    spacing: DesignTokens.sizeSpacingXxSmall

                    MediaPreviewHeader {
                        id: mediaHeader
                        width: parent.width
                    }

                    Flickable {
                        id: mediaFlickable

                        width: parent.width
                        height: Math.max(mediaList.height - mediaHeader.height - mediaList.spacing, 0)
                        contentHeight: mediaSelection.height
                        clip: true
                        boundsBehavior: Flickable.StopAtBounds
                        focus: true

                        Keys.onUpPressed: contentY = Math.max(contentY - DesignTokens.sizeSpacingLarge, 0)
                        Keys.onDownPressed: contentY = Math.max(Math.min(contentY + DesignTokens.sizeSpacingLarge,
                                                                         contentHeight - height), 0)

                        ListViewMediaSelection {
                            id: mediaSelection
                            width: mediaFlickable.width
                            onStage: true
                            allowMediaPopoutContextMenu: true
                        }
                    }
                }

                ResizeGrip {
                    id: grip

                    objectName: "stageLayoutSpeakerGrip"
                    x: parent.width
                    width: root.margin
                    height: parent.height
                    onStart: internal.dragStartWidth = leftColumn.width
                    onResize: function (offset) {
                        root.resizeLeftColumn(internal.dragStartWidth, offset)
                    }
                    onReset: root.resetLeftColumn()
                }
            }

            Item {
                id: rightColumn

                objectName: "stageLayoutSpeakerMediaColumn"
                x: split.withLeftColumn ? leftColumn.width + root.margin : 0
                width: split.widths.right
                height: parent.height

                UserVideoElement {
                    objectName: "stageLayoutSpeakerMedia"
                    anchors.fill: parent
                    type: UserVideoElement.TypeScreen
                    user: split.visible && root._selector ? root._selector.selectedUser || null : null
                    radius: DesignTokens.sizeRadiusMedium
                    videoBackgroundColor: DesignTokens.isDarkTheme ? DesignTokens.colorBaseCharcoal20
                                                                   : DesignTokens.colorBaseSilver18
                }

                MediaViewPopoutArea {}
            }
        }
    }

    SpeakerViewThumbRow {
        id: thumbRow

        objectName: "stageLayoutSpeakerThumbRow"
        y: root.height - height
        width: root.width
        height: Platform.devicePhone ? (internal.phoneLandscape ? root.speakerSettings.participantThumbVideosPhoneLandscapeHeight
                                                                : root.speakerSettings.participantThumbVideosPhonePortraitHeight)
                                     : implicitHeight
        show: root.thumbRowShown
        model: speakerModel
        speaker: logic.speaker
        center: root.choice.centred
        maxAutoHeight: root.speakerSettings.participantThumbVideosMaxAutoHeight
        minHeight: root.speakerSettings.participantThumbVideosMinHeight
        maxThumbCount: root.speakerSettings.maxFaceVideoThumbVideoCount
        maxSupportedThumbItemAspectRatio: 16 / 9
        // The speaker's own thumbnail only beside the medium picked in the control, without VIPs
        // (they lead the row anyway) and when the row is long enough to hide the speaker.
        showDedicatedSpeakerVideo: root.choice.control
                                   && root.selectedLayout === SpeakerViewLayoutControl.Type.TypeMedia
                                   && !(root._main && root._main.vipUserProxyModel && root._main.vipUserProxyModel.size > 0)
                                   && contentTotalWidth > 1.5 * width
    }
}
