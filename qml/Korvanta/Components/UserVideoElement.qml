import QtQuick
import qtvexo
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// A participant's tile: their camera picture or shared screen, else a busy indicator, their state,
// their initials or a person icon; over it the name label, the talk frame, the raised hand and the
// way into their context dialog. The owner picks the participant, the media type and a style;
// the tile decides the rest from the participant's state and streams.
Item {
    id: root

    enum Type {
        TypeFace,
        TypeScreen
    }

    enum Style {
        StyleFace,
        StyleFacePopout,
        StyleScreen,
        StyleSpeakerViewPrimary,
        StyleSpeakerViewFaceThumb,
        StyleScreenThumb,
        StyleIcon,
        StyleWaitingRoomPreview
    }

    property User user: null
    property int type: UserVideoElement.TypeFace
    property int style: type === UserVideoElement.TypeFace ? UserVideoElement.StyleFace : UserVideoElement.StyleScreen
    property bool interactive: true
    property bool enableNameLabel: true
    // An item above all tiles in their common container where the name is drawn (see
    // VideoNameLabel.textLayer); without one it stays in the tile.
    property Item nameLabelLayer: null
    // The layer is used when it is a sibling of the tile or of the tile's parent, with nothing
    // between that clips, scales or rotates: there the name shows as it would in the label. The
    // place is kept in plain sums, as the tiles move at every layout step.
    readonly property int _nameLayerDepth: {
        const layer = nameLabelLayer
        if (!layer || !parent || layer.scale !== 1 || layer.rotation !== 0 || clip || scale !== 1 || rotation !== 0)
            return 0
        if (layer.parent === parent)
            return 1
        const holder = parent
        return layer.parent === holder.parent && !holder.clip && holder.scale === 1 && holder.rotation === 0 ? 2 : 0
    }
    readonly property real _nameLayerX: _nameLayerDepth === 0 ? 0
                                        : x + (_nameLayerDepth === 2 ? parent.x : 0) - nameLabelLayer.x + nameLabelLoader.x
    readonly property real _nameLayerY: _nameLayerDepth === 0 ? 0
                                        : y + (_nameLayerDepth === 2 ? parent.y : 0) - nameLabelLayer.y + nameLabelLoader.y
    readonly property real _nameLayerOpacity: _nameLayerDepth === 0 ? 1
        : opacity * (_nameLayerDepth === 2 ? parent.opacity : 1) / Math.max(nameLabelLayer.opacity, 1e-6)
    property bool enablePipMode: false
    property bool displayIndicatorFrame: false
    property real maxUserStateIconSize: DesignTokens.sizeIconXxxLarge
    property color radiusOverlayColor: DesignTokens.colorBackgroundBase
    property alias backgroundColor: videoElement.backgroundColor
    property alias cropMaxDiffRatio: videoElement.cropMaxDiffRatio
    property alias enableRadiusLayerMask: videoElement.enableRadiusLayerMask
    property alias radius: videoElement.radius
    property alias requestStreamQuality: videoElement.requestStreamQuality
    property alias videoBackgroundColor: videoElement.videoBackgroundColor
    property alias contextDialogParent: contextHelper.contextDialogParent

    readonly property alias videoElement: videoElement
    readonly property var styleTraits: traitsFor(style)
    readonly property bool typeKnown: type === UserVideoElement.TypeFace || type === UserVideoElement.TypeScreen

    // Frames: nothing is chosen before the element has completed, so that a tile made inside a
    // delegate never shows another participant's media for a moment.
    readonly property UserMedia media: !internal.completed || !user ? null
                                       : type === UserVideoElement.TypeScreen ? user.videoScreen : user.videoFace
    readonly property bool remoteStream: user !== null && (!user.self || (internal.streamManager !== null
                                                                          && internal.streamManager.selfVideoDownstreamEnabled))
    readonly property QtObject source: {
        if (!internal.completed || !user)
            return null
        if (remoteStream)
            return media ? media.videoDecoder : null
        if (!internal.video)
            return null
        if (type === UserVideoElement.TypeScreen)
            return internal.video.screenCapture
        return Platform.osWasm ? internal.video.upstreamFaceVideoCapture : internal.video.localFaceVideoCapture
    }
    readonly property bool pictureLoaded: {
        if (!internal.completed || !user || !user.capabilities || !user.capabilities.canSendVideo)
            return false
        if (remoteStream) {
            // A participant whose camera is off, or sent to VIPs only while this user is none,
            // sends this user no more frames: the decoder would keep its last one frozen on the
            // tile instead of the state that says why.
            if (!user.self && type === UserVideoElement.TypeFace
                    && (user.bandwidthMode === UserBandwidthMode.Minimum
                        || (user.bandwidthMode === UserBandwidthMode.Reduced && !internal.selfVip)))
                return false
            return source !== null && source.videoSize.width > 0
        }
        if (!internal.video)
            return false
        return type === UserVideoElement.TypeScreen ? internal.video.screenCapturingCorrectly === true
                                                    : internal.video.videoCapturingCorrectly === true
    }
    readonly property bool busyIndicatorShown: styleTraits.busyIndicator && internal.streamBusy
    readonly property bool userStateShown: styleTraits.userStates && user !== null
                                           && (user.state !== UserState.Connected
                                               || user.bandwidthMode === UserBandwidthMode.Reduced
                                               || user.bandwidthMode === UserBandwidthMode.Minimum
                                               || styleTraits.centredName
                                               || (user.userSource !== UserSource.App && user.userSource !== UserSource.Fake))
    readonly property bool initialsShown: styleTraits.initials && user !== null && user.initials !== ""
                                          && !styleTraits.centredName
    readonly property bool personIconShown: styleTraits.personIcon && (user === null || user.initials === "")
                                            && !styleTraits.centredName
    // What the centre shows, the first that applies.
    readonly property string viewState: pictureLoaded ? "picture"
                                        : busyIndicatorShown ? "busy"
                                        : userStateShown ? "userState"
                                        : initialsShown ? "initials"
                                        : personIconShown ? "icon" : "none"
    readonly property bool contextMenuAllowed: interactive && styleTraits.contextMenu && internal.helpers !== null
                                               && internal.helpers.canShowUserContextDialog(user) === true
    readonly property var centreSizes: StageArithmetic.tileCentreSizes(width, height, maxUserStateIconSize,
                                                                       DesignTokens.sizeIconXSmall, DesignTokens.sizeIconXLarge)
    readonly property real indicatorFrameWidth: width >= 300 ? 3 : 2

    // What each style changes against the face tile.
    function traitsFor(style) {
        const traits = {
            personIcon: true, initials: true, userStates: true, hand: true, nameLabel: true,
            statusIcons: true, talkColour: true, talkFrame: true, interpreterControls: true,
            contextMenu: true, vibrance: true, busyIndicator: false, centredName: false,
            hideLabelOnHover: false, contrastBorder: false, allowCrop: true, forceCrop: false,
            cropLimit: 0.55, shader: true, mirror: true, frameCap: 0, sharpening: true,
            developerOverlay: true
        }
        const screen = function() {
            traits.allowCrop = false
            traits.shader = false
            traits.mirror = false
            traits.frameCap = 24
            traits.personIcon = false
            traits.initials = false
            traits.userStates = false
            traits.hand = false
            traits.statusIcons = false
            traits.talkFrame = false
            traits.talkColour = false
            traits.interpreterControls = false
            traits.contextMenu = false
            traits.busyIndicator = true
            traits.hideLabelOnHover = true
        }
        switch (style) {
        case UserVideoElement.StyleFace:
            break
        case UserVideoElement.StyleFacePopout:
            traits.contextMenu = false
            break
        case UserVideoElement.StyleWaitingRoomPreview:
            traits.contrastBorder = true
            // as the speaker's large video otherwise
        case UserVideoElement.StyleSpeakerViewPrimary:
            traits.cropLimit = 2
            traits.centredName = true
            traits.interpreterControls = false
            break
        case UserVideoElement.StyleSpeakerViewFaceThumb:
            traits.forceCrop = true
            traits.frameCap = 15
            break
        case UserVideoElement.StyleScreen:
            screen()
            break
        case UserVideoElement.StyleScreenThumb:
        case UserVideoElement.StyleIcon:
            screen()
            traits.allowCrop = true
            traits.forceCrop = true
            traits.frameCap = 1
            traits.contrastBorder = true
            traits.nameLabel = false
            traits.vibrance = false
            traits.sharpening = false
            traits.hideLabelOnHover = false
            traits.developerOverlay = false
            break
        default:
            console.warn("unhandled style: " + style)
            break
        }
        return traits
    }

    Component.onCompleted: {
        internal.completed = true
        if (!typeKnown)
            console.error("unhandled type: " + type)
    }
    onTypeChanged: {
        if (internal.completed && !typeKnown)
            console.error("unhandled type: " + type)
    }

    QtObject {
        id: internal

        property bool completed: false
        readonly property QtObject main: typeof app !== "undefined" && app ? app : null
        readonly property QtObject video: main && main.video ? main.video : null
        readonly property QtObject helpers: main && main.helpers ? main.helpers : null
        readonly property QtObject settings: main && main.settings ? main.settings : null
        readonly property QtObject streamManager: App.streamManager ? App.streamManager : null
        readonly property bool selfVip: !!App.userModel && !!App.userModel.self && App.userModel.self.vip === true
        readonly property bool mirrorSelf: {
            if (!video || typeof video.shouldMirrorLocalVideo !== "function")
                return false
            const capture = video.upstreamFaceVideoCapture
            return video.shouldMirrorLocalVideo(capture ? capture.device : null) === true
        }
        readonly property bool maxProGrid: video !== null && video.maxProGrid === true
        readonly property QtObject selfUpstreamHandler: !streamManager || !root.typeKnown ? null
                                                        : root.type === UserVideoElement.TypeScreen
                                                          ? streamManager.videoScreenUpstreamHandler
                                                          : streamManager.videoFaceUpstreamHandler
        readonly property QtObject selfVandrelUpstream: !streamManager || !root.typeKnown ? null
                                                        : root.type === UserVideoElement.TypeScreen
                                                          ? streamManager.screenVandrelUpstream
                                                          : streamManager.videoVandrelUpstream
        readonly property bool streamBusy: {
            if (!root.user || root.user.state !== UserState.Connected)
                return false
            if (root.remoteStream) {
                const media = root.media
                if (!media)
                    return false
                if (media.videoDownstream)
                    return media.videoDownstream.status !== VandrelStream.Live
                if (media.streamState !== StreamState.NoStream && media.streamState !== StreamState.Live)
                    return true
                return !media.videoDecoder || media.videoDecoder.videoSize.width <= 0
            }
            const handler = selfUpstreamHandler
            if (handler && handler.state !== StreamState.NoStream && handler.state !== StreamState.Live)
                return true
            return selfVandrelUpstream !== null && selfVandrelUpstream.status !== VandrelStream.Live
        }
        readonly property bool postProcessing: root.styleTraits.shader && settings !== null
                                               && !!settings.enableVideoPostProcessing
                                               && settings.enableVideoPostProcessing.value === true
        function settingValue(name, fallback) {
            const setting = settings ? settings[name] : null
            return setting && setting.value !== undefined ? setting.value : fallback
        }
        // What a shader that is not made gets: nothing sharpened, smoothed or tinted. Without
        // post-processing (the default) every tile would otherwise work the parameters out again
        // on each resize of the grid.
        readonly property var noShaderParameters: ({ sharpness: 0, bilinearFilterAlpha: 0, vibrance: 0,
                                                     zoomFactor: 0, blending: true })
        readonly property var shaderParameters: !postProcessing ? noShaderParameters : StageArithmetic.videoShaderParameters({
            sharpness: StageArithmetic.finiteOr(Number(settingValue("videoPostProcessingSharpness", 0.15)), 0.15),
            allowSharpening: settingValue("videoPostProcessingAllowSharpeningFilter", true) === true,
            allowBilinear: settingValue("videoPostProcessingAllowBilinearFilter", false) === true,
            vibrance: StageArithmetic.finiteOr(Number(settingValue("videoPostProcessingVibrance", 0)), 0),
            allowVibrance: settingValue("videoPostProcessingAllowVibranceFilter", false) === true,
            zoomFactor: StageArithmetic.finiteOr(Number(settingValue("videoPostProcessingZoomFactor", 0)), 0),
            styleAllowsVibrance: root.styleTraits.vibrance,
            styleAllowsSharpening: root.styleTraits.sharpening,
            elementWidth: root.width,
            elementHeight: root.height,
            pictureWidth: videoElement.sourceRect.width,
            pictureHeight: videoElement.sourceRect.height,
            rendered: root.user !== null && root.user.state === UserState.Connected && root.pictureLoaded
                      && videoElement.videoFullyShown
        })
    }

    VideoElement {
        id: videoElement
        objectName: "userVideoElementVideo"
        anchors.fill: parent
        source: root.source
        userMedia: root.remoteStream ? root.media : null
        allowCrop: root.styleTraits.allowCrop
        forceCrop: root.styleTraits.allowCrop && (root.styleTraits.forceCrop || internal.maxProGrid)
        cropMaxDiffRatio: root.styleTraits.cropLimit
        flip: root.type === UserVideoElement.TypeFace && root.styleTraits.mirror && root.user !== null
              && root.user.self && internal.mirrorSelf
        wasmMaxFPS: root.styleTraits.frameCap
        showVideoOutput: !root.busyIndicatorShown
        enableVideoShaderEffect: internal.postProcessing
        videoShaderEffect: Component {
            VideoShaderEffect {
                objectName: "userVideoShaderEffect"
                sharpness: internal.shaderParameters.sharpness
                bilinearFilterAlpha: internal.shaderParameters.bilinearFilterAlpha
                vibrance: internal.shaderParameters.vibrance
                zoomFactor: internal.shaderParameters.zoomFactor
                blending: internal.shaderParameters.blending
            }
        }
    }

    Binding {
        target: videoElement.videoLoader
        property: "active"
        value: root.pictureLoaded
    }

    // The centre while there is no picture.
    Icon {
        objectName: "userVideoPersonIcon"
        parent: videoElement.bottomLayer
        anchors.centerIn: parent
        size: root.centreSizes.personIcon
        color: DesignTokens.colorFontSecondary
        source: Icons.iconPerson
        visible: root.viewState === "icon"
    }

    Text {
        objectName: "userVideoInitials"
        parent: videoElement.bottomLayer
        anchors.centerIn: parent
        size: root.centreSizes.initials
        weight: Font.Light
        color: DesignTokens.colorFontSecondary
        text: root.user ? root.user.initials : ""
        visible: root.viewState === "initials"
        accessible: false
    }

    Loader {
        objectName: "userVideoBusyIndicator"
        parent: videoElement.bottomLayer
        anchors.centerIn: parent
        active: root.viewState === "busy"
        asynchronous: true
        sourceComponent: BusyIndicator {
            size: root.centreSizes.busyIndicator
            Accessible.name: I18n.dTr("accessible", "tr_connecting_video_stream")
        }
    }

    UserVideoUserState {
        id: userState
        objectName: "userVideoUserState"
        parent: videoElement.bottomLayer
        anchors.centerIn: parent
        width: root.width - DesignTokens.sizeSpacingSmall
        height: root.height
        active: root.viewState === "userState"
        user: root.user
        allowStateLabelDisplay: root.centreSizes.stateTextAllowed
        displayCenterNameLabel: root.styleTraits.centredName
        iconSize: root.centreSizes.stateIcon
    }

    // The top layer, bottom to top.
    Loader {
        objectName: "userVideoIndicatorFrame"
        anchors.fill: parent
        active: root.styleTraits.talkFrame || root.displayIndicatorFrame
        sourceComponent: Rectangle {
            color: "transparent"
            border.width: root.indicatorFrameWidth
            border.color: DesignTokens.colorFeedbackInfoBase
            radius: root.radius
            opacity: (root.styleTraits.talkFrame && root.user !== null && root.user.talking) || root.displayIndicatorFrame ? 1 : 0
            // Out of the scene graph while fully transparent, not only drawn with no alpha.
            visible: opacity > 0

            Behavior on opacity {
                NumberAnimation {
                    duration: root.styleTraits.talkFrame ? DesignTokens.timeDurationTalkIndicator : DesignTokens.timeDurationFast
                }
            }
        }
    }

    Loader {
        id: nameLabelLoader
        objectName: "userVideoNameLabel"

        readonly property real labelRadius: StageArithmetic.videoNameLabelRadius(root.height,
            StageArithmetic.videoNameLabelLayout(root.height).height, DesignTokens.sizeRadiusVideoNameLabelFactorHeight)
        readonly property real sideMargin: labelRadius > 0
                                           ? root.indicatorFrameWidth + Math.min(DesignTokens.sizeSpacingXxSmall, root.height * 0.02)
                                           : 0

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: sideMargin
        anchors.rightMargin: sideMargin
        anchors.bottomMargin: sideMargin
        active: root.enableNameLabel && root.width > 50 && root.styleTraits.nameLabel && root.user !== null
                && root.user.name !== ""
        asynchronous: true
        sourceComponent: VideoNameLabel {
            id: nameLabel

            user: root.user
            backgroundColor: root.pictureLoaded ? DesignTokens.colorBackgroundVideoNameLabelBase
                                                : DesignTokens.colorBackgroundVideoNameLabelNoVideo
            backgroundRadius: nameLabelLoader.labelRadius
            isTalking: root.styleTraits.talkColour && root.user !== null && root.user.talking
            limitToFirstName: root.enablePipMode
            showStatusIcons: root.styleTraits.statusIcons
            referenceHeight: root.height
            textLayer: root._nameLayerDepth > 0 ? root.nameLabelLayer : null
            textLayerX: root._nameLayerX
            textLayerY: root._nameLayerY
            textLayerOpacity: root._nameLayerOpacity
            opacity: root.styleTraits.hideLabelOnHover && labelHover.hovered ? 0 : 1

            Item {
                x: nameLabel.labelBackground.x - DesignTokens.sizeSpacingXSmall
                y: -DesignTokens.sizeSpacingXSmall
                width: nameLabel.labelBackground.width + 2 * DesignTokens.sizeSpacingXSmall
                height: nameLabel.height + 2 * DesignTokens.sizeSpacingXSmall

                HoverHandler {
                    id: labelHover
                    enabled: root.styleTraits.hideLabelOnHover && Platform.primaryInputDeviceMouse
                }
            }
        }
    }

    // A listener picks the interpreter they hear on the interpreter's own tile.
    Loader {
        objectName: "userVideoInterpreterControlsLoader"
        anchors.fill: parent
        active: root.interactive && root.styleTraits.interpreterControls && root.user !== null
                && root.user.interpreter === true && !root.user.self
        sourceComponent: UserVideoInterpreterControls {
            user: root.user
        }
    }

    UserVideoContextMenuHelper {
        id: contextHelper
        objectName: "userVideoContextMenuHelper"
        anchors.fill: parent
        enabled: root.contextMenuAllowed
        user: root.user
    }

    Item {
        id: menuButtonArea
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: DesignTokens.sizeSpacingXxSmall
        width: DesignTokens.sizeHeightButtonSmall
        height: DesignTokens.sizeHeightButtonSmall

        HoverHandler {
            id: menuButtonHover
        }

        Connections {
            target: menuButtonHover
            function onHoveredChanged() { menuButtonLoader.updateHeld() }
        }

        Connections {
            target: contextHelper
            function onInstigatorChanged() { menuButtonLoader.updateHeld() }
            function onIsContextDialogOpenChanged() { menuButtonLoader.updateHeld() }
        }

        Connections {
            target: root
            function onContextMenuAllowedChanged() { menuButtonLoader.updateHeld() }
        }

        Loader {
            id: menuButtonLoader
            objectName: "userVideoContextMenuButton"
            anchors.fill: parent
            // Shown while the corner is hovered; once shown it stays while the mouse is on it or while
            // the context dialog it opened is open. Whether to keep it is set from the changes, not
            // bound, since it depends on the button that `active` creates.
            property bool held: false
            active: held || (root.contextMenuAllowed && contextHelper.activeCornerIsHovered)
            onLoaded: updateHeld()
            function updateHeld() {
                held = item !== null
                        && (menuButtonHover.hovered
                            || (root.contextMenuAllowed && contextHelper.isOpenedDueToInstigator(item)))
            }
            sourceComponent: ButtonRound {
                id: menuButton
                size: DesignTokens.sizeHeightButtonSmall
                iconSize: DesignTokens.sizeIconSmall
                icon.source: Icons.iconMoreVert
                text: I18n.dTr("user", "tr_user_context_dialog")
                colorBackground.up: root.pictureLoaded ? DesignTokens.colorBackgroundButtonVideoControlBase
                                                       : DesignTokens.colorBackgroundButtonVideoControlNoVideo
                colorContent: DesignTokens.colorBaseWhite
                // Never a stop of the keyboard: the context dialog has its own ways in.
                activeFocusOnKeyboardNav: false
                activeFocusOnTab: false
                focusPolicy: Qt.NoFocus
                Accessible.ignored: true
                onClicked: {
                    const corner = menuButton.mapToGlobal(0, 0)
                    contextHelper.openDialog(corner, Qt.size(-menuButton.width,
                                                             menuButton.height + DesignTokens.sizeSpacingXSmall), menuButton)
                }
            }
        }
    }

    Loader {
        id: handLoader
        objectName: "userVideoRaisedHand"
        x: Math.round(root.width * 0.01)
        y: Math.round(root.width * 0.02)
        active: root.styleTraits.hand && internal.helpers !== null && internal.helpers.userRaisedHand(root.user) === true
                && internal.helpers.localUserIsAllowedToDisplayRaisedHands() === true
        sourceComponent: ReactionHandRaise {
            user: root.user
            size: StageArithmetic.raisedHandGeometry(root.width, hasQueue, isNextInQueue).size
            width: size
            height: size
        }
    }

    Loader {
        objectName: "userVideoDeveloperOverlay"
        anchors.fill: parent
        active: App.devMode === true && root.styleTraits.developerOverlay && root.user !== null
                && (root.user.debugOverlay || (!!App.featureManager && App.featureManager.flashOnKeyframe === true))
        asynchronous: true
        // The developer module's document; builds without that module leave the loader empty.
        source: active ? "qrc:/qt/qml/Dev/DevInfo.qml" : ""
        onLoaded: {
            item.contentType = Qt.binding(function() {
                return root.type === UserVideoElement.TypeScreen ? StreamContent.VideoScreen : StreamContent.VideoFace
            })
            item.user = Qt.binding(function() { return root.user })
            item.media = Qt.binding(function() { return root.media })
        }
    }

    RadiusOverlay {
        objectName: "userVideoRadiusOverlay"
        anchors.fill: parent
        color: root.radiusOverlayColor
        radius: root.enableRadiusLayerMask ? 0 : root.radius
    }

    ContrastBorder {
        objectName: "userVideoContrastBorder"
        anchors.fill: parent
        radius: root.radius
        visible: root.enablePipMode || root.styleTraits.contrastBorder
    }
}
