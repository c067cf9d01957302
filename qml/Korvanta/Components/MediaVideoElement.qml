import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// One participant's shared medium (screen, region, window or second camera): the picture fades in
// once it fits its output, a busy indicator stands in until the stream is live, the sharer's name
// sits in the bottom-left corner and steps aside under the mouse. The owner puts its controls into
// `controlContainer` and may show `backgroundPanel`.
Item {
    id: root

    property User user: null
    property int fillMode: Qt.KeepAspectRatio
    property real radius: DesignTokens.sizeRadiusLarge
    property bool floating: true
    property bool showBorder: true
    property bool displayVideoBorderOutside: true
    property bool showNameLabel: true
    property bool restrictMaskSize: false
    property bool restrictControlContainerToMediaSize: true
    property alias requestStreamQuality: qualityController.requestStreamQuality
    property int wasmMaxFPS: 0

    readonly property alias backgroundPanel: backgroundPanel
    readonly property alias busyIndicator: busyIndicator
    readonly property alias controlContainer: controlContainer
    readonly property alias videoBorder: videoBorder
    readonly property alias videoOutput: videoOutput
    readonly property alias mediaOutput: mediaOutput

    readonly property UserMedia media: user ? user.videoScreen : null
    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property QtObject _streamManager: App.streamManager ? App.streamManager : null
    readonly property bool _selfLocal: !!user && user.self
                                       && !(_streamManager && _streamManager.selfVideoDownstreamEnabled)
    readonly property bool live: {
        if (!user || !media)
            return false
        if (_selfLocal) {
            const handler = _streamManager ? _streamManager.videoScreenUpstreamHandler : null
            const vandrel = _streamManager ? _streamManager.screenVandrelUpstream : null
            return (!!handler && handler.state === StreamState.Live)
                    || (!!vandrel && vandrel.status === VandrelStream.Live)
        }
        return media.streamState === StreamState.Live
                || (!!media.videoDownstream && media.videoDownstream.status === VandrelStream.Live)
    }
    readonly property bool ready: mediaOutput.readyToShow
    // Where the picture lies in the element, and where its overlays go.
    readonly property rect contentRect: {
        const r = mediaOutput.contentRect
        return Qt.rect(videoOutput.x + r.x, videoOutput.y + r.y, r.width, r.height)
    }
    readonly property var maskRect: StageArithmetic.mediaMaskRect(contentRect, width, height, restrictMaskSize)
    readonly property real borderWidth: 1

    objectName: "mediaVideoElement"

    Rectangle {
        id: backgroundPanel
        objectName: "mediaVideoBackgroundPanel"
        anchors.fill: parent
        color: DesignTokens.colorBackgroundPanelUserMedia
        radius: DesignTokens.sizeRadiusLarge
        visible: false
    }

    // The picture's container: transparent until the picture is ready, then faded in; gone at
    // once when it stops fitting.
    Item {
        id: videoOutput
        objectName: "mediaVideoContainer"
        anchors.fill: parent
        opacity: root.ready ? 1 : 0

        Behavior on opacity {
            enabled: !root.ready
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }

        MediaVideoOutput {
            id: mediaOutput
            anchors.fill: parent
            videoDecoder: root.media ? root.media.videoDecoder : null
            videoCapture: root.user && root.user.self && root._main && root._main.video
                          ? root._main.video.screenCapture : null
            fillMode: root.fillMode
            videoVisible: root.live
            wasmMaxFPS: root.wasmMaxFPS
        }
    }

    BusyIndicator {
        id: busyIndicator
        objectName: "mediaVideoBusyIndicator"
        anchors.centerIn: parent
        visible: !root.ready || !root.live
        Accessible.name: I18n.dTr("accessible", "tr_connecting_video_stream")
    }

    Item {
        id: mask
        x: root.maskRect.x
        y: root.maskRect.y
        width: root.maskRect.width
        height: root.maskRect.height

        Loader {
            objectName: "mediaVideoDeveloperOverlay"
            anchors.fill: parent
            active: App.devMode === true && root.user !== null && root.user.debugOverlay === true
            asynchronous: true
            // The developer module's document; builds without that module leave the loader empty.
            source: active ? "qrc:/qt/qml/Dev/DevInfo.qml" : ""
            onLoaded: {
                item.contentType = StreamContent.VideoScreen
                item.user = Qt.binding(function() { return root.user })
                item.media = Qt.binding(function() { return root.media })
            }
        }

        RadiusOverlay {
            objectName: "mediaVideoRadiusOverlay"
            anchors.fill: parent
            color: DesignTokens.colorBackgroundBase
            radius: root.radius
            visible: root.ready
        }

        Loader {
            objectName: "mediaVideoNameLabel"
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            anchors.margins: DesignTokens.sizeSpacingXSmall
            width: Math.max(0, parent.width - 2 * DesignTokens.sizeSpacingXSmall)
            active: root.showNameLabel && root.user !== null && root.user.name !== ""
            sourceComponent: VideoNameLabel {
                id: nameLabel
                user: root.user
                showLabelBackground: false
                showStatusIcons: false
                referenceHeight: root.maskRect.height
                backgroundRadius: 0.2 * height
                opacity: labelHover.hovered ? 0 : 1

                Behavior on opacity {
                    NumberAnimation {
                        duration: DesignTokens.timeDurationXFast
                    }
                }

                HoverHandler {
                    id: labelHover
                    enabled: Platform.primaryInputDeviceMouse
                }
            }
        }
    }

    Item {
        id: controlContainer
        objectName: "mediaVideoControlContainer"
        x: root.restrictControlContainerToMediaSize ? mask.x : 0
        y: root.restrictControlContainerToMediaSize ? mask.y : 0
        width: root.restrictControlContainerToMediaSize ? mask.width : root.width
        height: root.restrictControlContainerToMediaSize ? mask.height : root.height
    }

    Rectangle {
        id: videoBorder

        readonly property var geometry: StageArithmetic.mediaBorderRect(root.maskRect, root.borderWidth, root.radius,
                                                                        root.displayVideoBorderOutside,
                                                                        root.restrictMaskSize, root.width, root.height)

        objectName: "mediaVideoBorder"
        x: geometry.x
        y: geometry.y
        width: geometry.width
        height: geometry.height
        radius: geometry.radius
        color: "transparent"
        border.width: root.borderWidth
        border.color: DesignTokens.colorBackgroundDividerBase
        visible: root.floating && root.showBorder && root.ready
    }

    // The element covers the whole panel when the owner shows it.
    RadiusOverlay {
        objectName: "mediaVideoPanelRadiusOverlay"
        anchors.fill: parent
        color: DesignTokens.colorBackgroundBase
        radius: backgroundPanel.radius
        visible: backgroundPanel.visible
    }

    UserVideoDownstreamEnabler {
        userMedia: root.media
    }

    StreamQualityController {
        id: qualityController
        userMedia: root.media
    }
}
