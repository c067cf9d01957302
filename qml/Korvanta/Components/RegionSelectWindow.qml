import QtQuick
import QtQuick as QQ
import QtQuick.Window
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The frame the user places over the part of the screen to share. Before sharing it is a tinted
// area with a share button; while sharing the inside is cut out of the window (the mouse reaches
// the windows below) unless the whiteboard is on. Moving or resizing pauses the picture.
QuintelCutoutWindow {
    id: root

    readonly property int frameWidth: 3
    readonly property int windowPadding: 7
    readonly property int innerResizeMargin: 10
    property bool titleBarVisible: true
    readonly property int titleBarHeight: titleBarVisible ? 32 : 0
    readonly property var annotationColors: ["#ff1744", "#14cc73", "#fb8b24", "#28acff"]

    property bool annotate: false
    property bool captureFrozen: false
    property color drawColor: annotationColors[0]
    readonly property bool captureStarted: internal.video ? internal.video.enableScreenInput : false
    readonly property bool geometryChanging: moving || resizing
    // Moving or resizing pauses the picture, not the sound: only the user's pause does that.
    readonly property bool captureFrozenDueToGeometryChanges: captureStarted && geometryChanging && !captureFrozen
    readonly property string captureState: StageArithmetic.regionShareState(captureStarted, geometryChanging,
                                                                            captureFrozen)
    readonly property var captureOffsets: StageArithmetic.regionCaptureOffsets(titleBarHeight)
    readonly property var captureArea: StageArithmetic.regionCaptureArea(x, y, width, height, titleBarHeight,
                                                                         devicePixelRatio)
    readonly property color stateColor: captureState === "paused" ? DesignTokens.colorFeedbackWarningBase
                                        : captureState === "started" ? DesignTokens.colorFeedbackDangerDark1
                                                                     : DesignTokens.colorFeedbackInfoBase
    readonly property string statusText: captureState === "paused" ? I18n.dTr("regionwindow", "tr_frozen")
                                         : captureState === "started" ? I18n.dTr("regionwindow", "tr_live")
                                                                      : I18n.dTr("regionwindow", "tr_stopped")
    readonly property alias drawOverlay: drawOverlay

    // The share button's click: the transmission starts on the region the frame holds.
    function startSharing() {
        if (internal.video && !captureStarted)
            internal.video.enableScreenInput = true
    }

    // The title bar's stop: the share ends, the window stays for another start.
    function stopSharing() {
        if (internal.video)
            internal.video.stopRegionShare()
        captureFrozen = false
        annotate = false
    }

    objectName: "regionSelectWindow"
    title: I18n.dTr("app", "tr_name") + " - " + statusText
    color: "transparent"
    windowFlagNoDropShadow: true
    windowFlagStaysOnTop: true
    resizable: !captureStarted || !annotate
    resizeBorderSize: frameWidth + windowPadding + innerResizeMargin
    resizeTopBorderSize: frameWidth + windowPadding
    minimumWidth: 300
    minimumHeight: 150
    inputCutoutEnabled: captureStarted && !annotate && !geometryChanging
    inputCutout: Qt.rect(captureOffsets.left, captureOffsets.top,
                         Math.max(0, width - captureOffsets.left - captureOffsets.right),
                         Math.max(0, height - captureOffsets.top - captureOffsets.bottom))

    onVisibilityChanged: function (visibility) {
        // A window manager that maximises the frame would make it cover the whole screen.
        if (visibility === Window.Maximized)
            showNormal()
    }
    onXChanged: internal.storeGeometry()
    onYChanged: internal.storeGeometry()
    onWidthChanged: internal.storeGeometry()
    onHeightChanged: internal.storeGeometry()
    onAnnotateChanged: {
        if (!annotate)
            drawOverlay.clear()
    }
    onCaptureStartedChanged: {
        if (!captureStarted) {
            annotate = false
            captureFrozen = false
        }
    }
    onClosing: function (close) {
        // Closed by the user (or the window manager): the prepared or running share goes.
        internal.closedByUser = true
        if (internal.video)
            internal.video.stopAndResetMediaInput()
    }

    Component.onCompleted: {
        internal.restoreGeometry()
        visible = true
        shareButton.forceActiveFocus()
    }
    Component.onDestruction: {
        // The loader deletes the window after the flag was cleared, for instance because another
        // share was chosen while the window was open: that share must survive. Only a window that
        // goes while it is still meant to be open ends the prepared share.
        if (!internal.closedByUser && internal.mainWindow && internal.mainWindow.regionSelectionWindowOpen
                && internal.video)
            internal.video.stopAndResetMediaInput()
    }

    QtObject {
        id: internal

        readonly property var mainWindow: typeof app !== "undefined" ? app : null
        readonly property var video: mainWindow ? mainWindow.video : null
        readonly property var setting: mainWindow && mainWindow.settings ? mainWindow.settings.captureRegionRect : null
        property bool geometryRestored: false
        property bool closedByUser: false

        function keyShare(event) {
            event.accepted = shareButton.containsMouse && !root.captureStarted
            if (event.accepted)
                root.startSharing()
        }

        function screenRects() {
            const screens = Qt.application.screens
            const list = []
            for (let i = 0; i < screens.length; ++i)
                list.push({ x: screens[i].virtualX, y: screens[i].virtualY, width: screens[i].width,
                            height: screens[i].height })
            return list
        }

        function restoreGeometry() {
            const stored = setting ? setting.value : undefined
            const geometry = StageArithmetic.regionWindowGeometry(stored, screenRects(), root.minimumWidth,
                                                                  root.minimumHeight, 25)
            const hadValue = stored !== undefined && stored !== null && !(stored.width === 0 && stored.height === 0
                                                                          && stored.x === 0 && stored.y === 0)
            if (!geometry.fromStore && hadValue)
                console.warn("region window: stored geometry unusable, placed anew:", JSON.stringify(stored))
            root.x = geometry.x
            root.y = geometry.y
            root.width = geometry.width
            root.height = geometry.height
            geometryRestored = true
            storeGeometry()
        }

        function storeGeometry() {
            if (!geometryRestored || !setting)
                return
            setting.value = Qt.rect(root.x, root.y, root.width, root.height)
        }
    }

    // The capture follows the frame once the stored geometry is back.
    Binding {
        target: internal.video ? internal.video.screenCapture : null
        property: "captureRegion"
        value: Qt.rect(root.captureArea.x, root.captureArea.y, root.captureArea.width, root.captureArea.height)
        when: internal.geometryRestored && !!internal.video
    }
    Binding {
        target: internal.video ? internal.video.screenCapture : null
        property: "captureRegionScreen"
        value: root.screenIndex
        when: internal.geometryRestored && !!internal.video
    }
    Binding {
        target: internal.video ? internal.video.screenCapture : null
        property: "freezeCapture"
        value: root.captureState === "paused"
        when: internal.geometryRestored && !!internal.video
    }

    // Sized by the window itself: the content item follows a new size only once the window
    // system reports it.
    Item {
        id: content
        width: root.width
        height: root.height

        FramelessWindowResizeHelper {
            objectName: "regionSelectWindowMoveArea"
            targetWindow: root
            anchors.fill: parent
        }

        // In developer mode a right click hides or shows the title bar.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.RightButton
            enabled: App.devMode
            onClicked: root.titleBarVisible = !root.titleBarVisible
        }

        Rectangle {
            objectName: "regionSelectWindowFrame"
            anchors.fill: parent
            anchors.margins: root.windowPadding
            color: "transparent"
            radius: DesignTokens.sizeRadiusSmall
            border.width: root.frameWidth
            border.color: root.stateColor
        }

        // Before sharing the region is tinted and holds the share button.
        Rectangle {
            objectName: "regionSelectWindowTint"
            x: root.captureOffsets.left
            y: root.captureOffsets.top
            width: root.inputCutout.width
            height: root.inputCutout.height
            visible: !root.captureStarted
            color: Qt.rgba(0, 0, 0, 0.08)

            ButtonAccent {
                id: shareButton
                objectName: "regionSelectWindowShareButton"
                anchors.centerIn: parent
                height: DesignTokens.sizeHeightButtonXxxLarge
                preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxxLarge
                shape: ComponentStyle.ButtonShape.Custom
                radius: height / 2
                boldLabel: true
                icon.source: Icons.iconMediaShare
                text: I18n.dTr("regionwindow", "tr_share")
                onClicked: root.startSharing()
                Keys.onReturnPressed: function (event) { internal.keyShare(event) }
                Keys.onEnterPressed: function (event) { internal.keyShare(event) }
            }
        }

        DrawOverlay {
            id: drawOverlay
            objectName: "regionSelectWindowDrawOverlay"
            x: root.captureOffsets.left
            y: root.captureOffsets.top
            width: root.inputCutout.width
            height: root.inputCutout.height
            enabled: root.captureStarted && root.annotate
            visible: enabled
            drawColor: root.drawColor
        }

        Rectangle {
            id: titleBar
            objectName: "regionSelectWindowTitleBar"
            x: root.windowPadding
            y: root.windowPadding
            width: parent.width - 2 * root.windowPadding
            height: root.titleBarHeight
            visible: root.titleBarVisible
            color: root.stateColor
            radius: DesignTokens.sizeRadiusSmall

            // Square at the bottom, where the title bar meets the frame.
            Rectangle {
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                height: parent.radius
                color: parent.color
            }

            Row {
                anchors.left: parent.left
                anchors.leftMargin: DesignTokens.sizeSpacingXSmall
                anchors.verticalCenter: parent.verticalCenter
                spacing: DesignTokens.sizeSpacingXxSmall

                Icon {
                    objectName: "regionSelectWindowSoundOffIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: root.captureFrozen && root.captureStarted && internal.mainWindow
                             && internal.mainWindow.audio ? !!internal.mainWindow.audio.isMediaSharingWithAudio : false
                    source: Icons.iconVolumeOff
                    color: "white"
                    size: DesignTokens.sizeIconSmall
                }

                Text {
                    objectName: "regionSelectWindowStatusText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.statusText
                    color: "white"
                    weight: DesignTokens.weightFontMedium
                }
            }

            Row {
                anchors.right: parent.right
                anchors.rightMargin: DesignTokens.sizeSpacingXxSmall
                anchors.verticalCenter: parent.verticalCenter
                spacing: DesignTokens.sizeSpacingXxSmall

                Repeater {
                    model: root.captureStarted && root.annotate ? root.annotationColors : []
                    delegate: Rectangle {
                        required property var modelData
                        required property int index
                        objectName: "regionSelectWindowColor" + index
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                        width: 20
                        height: 20
                        radius: 10
                        color: modelData
                        border.color: "white"
                        border.width: 2
                        opacity: Qt.colorEqual(root.drawColor, modelData) || swatchArea.containsMouse ? 1 : 0.7
                        MouseArea {
                            id: swatchArea
                            anchors.fill: parent
                            hoverEnabled: true
                            onClicked: root.drawColor = modelData
                        }
                    }
                }

                ButtonRoundRegionSelect {
                    objectName: "regionSelectWindowClearButton"
                    visible: root.captureStarted && root.annotate
                    enableTooltipSupport: false
                    icon.source: Icons.iconDelete
                    text: I18n.dTr("regionwindow", "tr_clear_annotation")
                    onClicked: drawOverlay.clear()
                }

                ButtonRoundRegionSelect {
                    objectName: "regionSelectWindowAnnotateButton"
                    visible: root.captureStarted
                    checkable: true
                    checked: root.annotate
                    enableTooltipSupport: false
                    icon.source: Icons.iconModeEdit
                    text: root.annotate ? I18n.dTr("regionwindow", "tr_stop_annotate") : I18n.dTr("regionwindow", "tr_annotate")
                    onClicked: root.annotate = !root.annotate
                }

                Rectangle {
                    visible: root.captureStarted
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: DesignTokens.sizeIconSmall
                    color: "white"
                    opacity: 0.3
                }

                ButtonRoundRegionSelect {
                    objectName: "regionSelectWindowPauseButton"
                    visible: root.captureStarted
                    checkable: true
                    checked: root.captureState === "paused"
                    enableTooltipSupport: false
                    icon.source: Icons.iconPause
                    text: root.captureFrozen ? I18n.dTr("regionwindow", "tr_unpause") : I18n.dTr("regionwindow", "tr_pause")
                    onClicked: root.captureFrozen = !root.captureFrozen
                }

                ButtonRoundRegionSelect {
                    objectName: "regionSelectWindowStopButton"
                    flat: false
                    enableTooltipSupport: false
                    icon.source: root.captureStarted ? Icons.iconStop : Icons.iconClose
                    text: root.captureStarted ? I18n.dTr("regionwindow", "tr_stop") : I18n.dTr("control", "tr_close")
                    onClicked: {
                        if (root.captureStarted)
                            root.stopSharing()
                        else
                            root.close()
                    }
                }
            }
        }
    }

    QQ.Shortcut {
        sequence: "1"
        context: Qt.WindowShortcut
        enabled: root.captureStarted && root.annotate
        onActivated: root.drawColor = root.annotationColors[0]
    }
    QQ.Shortcut {
        sequence: "2"
        context: Qt.WindowShortcut
        enabled: root.captureStarted && root.annotate
        onActivated: root.drawColor = root.annotationColors[1]
    }
    QQ.Shortcut {
        sequence: "3"
        context: Qt.WindowShortcut
        enabled: root.captureStarted && root.annotate
        onActivated: root.drawColor = root.annotationColors[2]
    }
    QQ.Shortcut {
        sequence: "4"
        context: Qt.WindowShortcut
        enabled: root.captureStarted && root.annotate
        onActivated: root.drawColor = root.annotationColors[3]
    }
    QQ.Shortcut {
        sequence: "C"
        context: Qt.WindowShortcut
        enabled: root.captureStarted && root.annotate
        onActivated: drawOverlay.clear()
    }
    QQ.Shortcut {
        sequence: "D"
        context: Qt.WindowShortcut
        enabled: root.captureStarted
        onActivated: root.annotate = !root.annotate
    }
    QQ.Shortcut {
        sequence: "P"
        context: Qt.WindowShortcut
        enabled: root.captureStarted
        onActivated: root.captureFrozen = !root.captureFrozen
    }
}
