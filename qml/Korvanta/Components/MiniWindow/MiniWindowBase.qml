import QtQuick
import QtQuick.Window
import qtvexo
import Quintel
import Quintel.Utils
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import Korvanta.Models
import Korvanta.Components
import Korvanta.Components.Stage.SpeakerView
import Korvanta.Views.Stage
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The floating window that keeps the user in the room while the main window is away: the
// speaker or a small gallery, the room's chips and what the user shares, and on hover the main
// controls. Made small enough it keeps only its title bar with the controls.
QuintelFloatingWindow {
    id: root

    // Set by the loader when the mini-window mode ends: the loader only deletes the window later,
    // and until then it must neither stay on screen nor take the focus back from the main window.
    property bool released: false

    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject settings: mainWindow ? mainWindow.settings : null
    readonly property bool controlOnlyMode: StageArithmetic.miniWindowControlOnly(root.width, root.height)
    // Follows the application's view; left writable so that the window can be shown on the stage
    // without a room.
    property bool onStage: !!App.appState && App.appState.viewState === AppState.Stage
    readonly property bool galleryLayout: !!settings && !!settings.miniWindowStageLayout
                                          && settings.miniWindowStageLayout.value === StageLayout.Layout.GalleryView
    readonly property bool coffeeBreak: !!App.clientService && App.clientService.coffeeBreak === true
    readonly property bool cursorInside: {
        const p = QuintelUtils.cursorPos
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height
    }
    readonly property bool controlsShown: controlOnlyMode
                                          || (!resizing && !internal.resizeSettling
                                              && (cursorInside || hover.hovered || menu.hasOpenDialogs
                                                  || controls.hasOpenDialogs || (active && internal.leaveGrace)
                                                  || coffeeBreak))
    readonly property rect initialGeometry: {
        const screen = windowUtils.targetScreen
        const area = screen && screen.availableGeometry ? screen.availableGeometry : Qt.rect(0, 0, 0, 0)
        const g = StageArithmetic.miniWindowInitialGeometry({ x: area.x, y: area.y }, DesignTokens.sizeSpacingMedium)
        return Qt.rect(g.x, g.y, g.width, g.height)
    }
    readonly property alias windowUtils: windowUtils
    readonly property alias speakerLogic: speakerLogic
    readonly property alias mediaController: mediaController
    readonly property alias mediaView: mediaView
    readonly property bool mediaShown: mediaController.showMedia
    readonly property alias menu: menu
    readonly property alias statusBar: statusBar
    readonly property alias controls: controls

    objectName: "miniWindow"
    title: I18n.dTr("miniwindow", "tr_mini_window_title")
    color: "transparent"
    width: StageArithmetic.miniWindowDefaultSize.width
    height: StageArithmetic.miniWindowDefaultSize.height
    minimumWidth: StageArithmetic.miniWindowMinimumSize.width
    minimumHeight: StageArithmetic.miniWindowMinimumSize.height
    maximumWidth: StageArithmetic.miniWindowMaximumSize.width
    maximumHeight: StageArithmetic.miniWindowMaximumSize.height
    resizeBorderSize: controlOnlyMode ? 10 : 20
    windowFlagStaysOnTop: true
    windowFlagAcceptsFocus: true

    onResizingChanged: {
        internal.heightBeforeMedia = -1
        if (!resizing)
            resizeSettle.arm(200)
    }
    onControlOnlyModeChanged: {
        if (controlOnlyMode)
            mediaController.suspend()
        else
            mediaController.resume()
    }
    // A medium chosen in the control-only window makes room for itself; hiding it gives the room
    // back.
    onMediaShownChanged: {
        if (resizing)
            return
        if (!mediaShown && internal.heightBeforeMedia >= minimumHeight) {
            height = internal.heightBeforeMedia
            internal.heightBeforeMedia = -1
        } else if (mediaShown && controlOnlyMode) {
            internal.heightBeforeMedia = height
            height = Math.round(0.8 * width)
        }
    }
    onCursorInsideChanged: {
        if (!cursorInside)
            leaveGrace.arm(400)
    }

    QtObject {
        id: internal
        property int heightBeforeMedia: -1
        readonly property bool resizeSettling: resizeSettle.running
        readonly property bool leaveGrace: leaveGrace.running
        readonly property bool atInitialGeometry: root.x === root.initialGeometry.x && root.y === root.initialGeometry.y
                                                  && root.width === root.initialGeometry.width
                                                  && root.height === root.initialGeometry.height
    }

    onReleasedChanged: {
        if (!released)
            return
        // Hiding the focused window would hand the focus to the desktop, and a later request of the
        // main window could come too late for the window system: the main window takes it first.
        // Whether this window holds the focus may not be known yet, so a main window that is back
        // from minimised takes it in any case.
        if (root.mainWindow && root.mainWindow.visible
                && (root.active || !root.mainWindow.windowIsMinimized))
            root.mainWindow.requestActivate()
        root.visible = false
    }

    WallClockTimer {
        id: resizeSettle
    }
    WallClockTimer {
        id: leaveGrace
    }

    // A window that never left its first place stores nothing.
    WindowUtils {
        id: windowUtils
        window: root
        targetScreen: root.mainWindow && root.mainWindow.screen ? root.mainWindow.screen : QuintelUtils.primaryScreen
        windowGeometrySetting: root.settings ? root.settings.miniWindowGeometry : null
        windowInitialSize: Qt.size(root.initialGeometry.width, root.initialGeometry.height)
        windowInitialPosition: Qt.point(root.initialGeometry.x, root.initialGeometry.y)
        windowInitialVisiblity: Window.Windowed
        enableSettingUpdates: !internal.atInitialGeometry
        onWindowSettingsRestoredChanged: {
            if (windowSettingsRestored && !root.released)
                root.raiseAndActivateWindow()
        }
    }

    UserProxyModelSpeakerView {
        id: speakerModel
    }

    MiniWindowMediaController {
        id: mediaController
    }

    // The gallery needs no speaker: without a model the logic keeps no bookkeeping.
    SpeakerViewLogic {
        id: speakerLogic
        model: root.galleryLayout ? null : speakerModel
    }

    HoverHandler {
        id: hover
    }

    Item {
        id: content
        objectName: "miniWindowContent"
        anchors.fill: parent
        opacity: 0
        layer.enabled: true

        Component.onCompleted: fadeIn.arm(250)

        WallClockTimer {
            id: fadeIn
            onElapsed: content.opacity = 1
        }

        Behavior on opacity {
            NumberAnimation { duration: DesignTokens.timeDurationFast }
        }

        Rectangle {
            id: background
            anchors.fill: parent
            radius: DesignTokens.sizeRadiusXLarge
            color: DesignTokens.colorBackgroundBase

            BusyIndicator {
                anchors.centerIn: parent
                visible: !root.onStage
            }
        }

        Item {
            id: stageContent
            objectName: "miniWindowStageContent"
            anchors.fill: parent
            visible: root.onStage && !root.controlOnlyMode

            UserVideoElement {
                id: speakerVideo
                objectName: "miniWindowSpeakerVideo"
                anchors.fill: parent
                visible: !root.galleryLayout && !root.mediaShown
                user: speakerLogic.speaker
                enableNameLabel: false
                interactive: false
                radius: DesignTokens.sizeRadiusXLarge
            }

            SpeakerViewThumbRow {
                id: thumbRow
                objectName: "miniWindowThumbRow"
                readonly property real margin: DesignTokens.sizeSpacingXxSmall + 4
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.margins: margin
                y: show ? parent.height - height - margin : parent.height
                height: Math.max(0.15 * parent.height, 48)
                visible: !root.galleryLayout
                show: !root.mediaShown && speakerLogic.modelSize > 2
                opacity: show ? 1 : 0
                model: speakerModel
                speaker: speakerLogic.speaker
                enablePipMode: true
                enableThumbVideoRadiusLayerMask: true
                forceSquareAspectRatio: true
                interactiveThumbs: false
                maxAutoHeight: height
                minHeight: height

                Behavior on y {
                    NumberAnimation { duration: DesignTokens.timeDurationFast }
                }
                Behavior on opacity {
                    NumberAnimation { duration: DesignTokens.timeDurationFast }
                }
            }

            Loader {
                objectName: "miniWindowGalleryLoader"
                active: root.galleryLayout && stageContent.visible
                visible: !root.mediaShown
                anchors.fill: parent
                anchors.margins: DesignTokens.sizeSpacingXSmall
                anchors.topMargin: titleBar.height
                sourceComponent: VideoGrid {
                    interactiveVideos: false
                    gridSpacingMaxUserCount: StageArithmetic.miniWindowGridMaxUsers(root.width, root.height)
                    vipFactor: StageArithmetic.miniWindowVipFactor(root.height, userCount)
                }
            }

            MiniWindowMediaView {
                id: mediaView
                anchors.fill: parent
                selectedUser: mediaController.userMediaSelector.selectedUser
                speaker: root.galleryLayout ? null : speakerLogic.speaker
            }
        }

        // The fade behind the controls, so that they read on any picture.
        Rectangle {
            objectName: "miniWindowFadeOut"
            anchors.fill: parent
            radius: DesignTokens.sizeRadiusXLarge
            visible: root.onStage && !root.controlOnlyMode
            opacity: root.controlsShown ? 0.8 : 0
            gradient: Gradient {
                GradientStop { position: 0; color: DesignTokens.colorBackgroundModalOverlayBase }
                GradientStop { position: 1.2; color: "transparent" }
            }

            Behavior on opacity {
                NumberAnimation { duration: DesignTokens.timeDurationFast }
            }
        }

        Rectangle {
            id: titleBar
            objectName: "miniWindowTitleBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            height: root.controlOnlyMode ? DesignTokens.sizeSpacingMedium
                                         : DesignTokens.sizeSpacingMedium + DesignTokens.sizeSpacingXxSmall
            radius: DesignTokens.sizeRadiusXLarge
            color: root.controlOnlyMode ? DesignTokens.colorBackgroundControlBase : "transparent"
            visible: root.onStage

            MiniWindowStatusBar {
                id: statusBar
                anchors.left: parent.left
                anchors.leftMargin: DesignTokens.sizeSpacingXSmall
                anchors.verticalCenter: parent.verticalCenter
                displayShareStatus: !root.controlOnlyMode
            }

            MiniWindowControls {
                id: controls
                mediaIsShown: root.mediaShown
                mediaController: mediaController
                anchors.right: parent.right
                anchors.rightMargin: DesignTokens.sizeSpacingXSmall
                anchors.verticalCenter: parent.verticalCenter
            }
        }

        MiniWindowMenu {
            id: menu
            anchors.horizontalCenter: parent.horizontalCenter
            y: titleBar.height + Math.max(0, (parent.height - titleBar.height - height) / 2)
            visible: root.onStage && opacity > 0
            opacity: root.controlsShown ? 1 : 0
            onCloseMiniWindow: {
                const settings = root.settings
                if (settings && settings.enablePersistentMiniWindow && settings.enablePersistentMiniWindow.value)
                    settings.enablePersistentMiniWindow.value = false
                else if (root.mainWindow && root.mainWindow.deactivateMiniWindowMode)
                    root.mainWindow.deactivateMiniWindowMode()
            }

            Behavior on opacity {
                NumberAnimation { duration: DesignTokens.timeDurationNormal }
            }
        }

        // The light edge that keeps the window apart from a dark desktop.
        Rectangle {
            anchors.fill: parent
            anchors.margins: 0.5
            visible: !root.controlOnlyMode
            color: "transparent"
            radius: DesignTokens.sizeRadiusXLarge
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, Platform.osMacOS ? 0.3 : 0.45)
        }
        // The dark edge; macOS draws its own shadow around the window.
        Rectangle {
            anchors.fill: parent
            visible: !Platform.osMacOS
            color: "transparent"
            radius: DesignTokens.sizeRadiusXLarge
            border.width: 1
            border.color: Qt.rgba(0, 0, 0, DesignTokens.isDarkTheme ? 0.4 : 0.3)
        }
    }
}
