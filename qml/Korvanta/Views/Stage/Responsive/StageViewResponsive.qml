import QtQuick
import Quintel as Q
import qtvexo
import Korvanta.Components
import Korvanta.Components.Reactions
import Korvanta.Shortcuts
import Korvanta.Style.Tokens
import Korvanta.Util
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The stage between its header, sidebar and footer, adapting to the window: the videos
// (`StageContent`) inset by the controls (`StageControls`), a sidebar that floats over narrow
// windows, and no horizontal animation while the window or the sidebar is being resized.
Q.SafeArea {
    id: stage

    objectName: "stageViewResponsive"

    readonly property QtObject mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject contentPanels: mainWindow ? mainWindow.contentPanelManager : null
    readonly property real contentMargin: Q.Platform.devicePhone ? DesignTokens.sizeSpacingXSmall
                                                                 : DesignTokens.sizeSpacingSmall
    readonly property var sideMargins: StageArithmetic.stageSideMargins(contentMargin, {
                                                                            left: anchors.leftMargin,
                                                                            top: anchors.topMargin,
                                                                            right: anchors.rightMargin,
                                                                            bottom: anchors.bottomMargin
                                                                        })
    readonly property var contentMargins: StageArithmetic.stageContentMargins({
        margins: sideMargins,
        headerHeight: controls.headerHeight,
        contentTopMargin: controls.contentTopMargin,
        footerHeight: controls.footerHeight,
        spacingXSmall: DesignTokens.sizeSpacingXSmall,
        displacement: controls.horizontalContentDisplacement
    })
    readonly property bool floatingSidebar: {
        const window = stage.Window.window
        const stored = mainWindow && mainWindow.settings ? mainWindow.settings.sidebarWidth.value : 0
        return StageArithmetic.sidebarFloats(window ? window.width : width, stored,
                                             Q.ScreenBreakpoints.breakpointSM, {
                                                 phone: Q.Platform.devicePhone,
                                                 tablet: Q.Platform.deviceTablet,
                                                 landscape: mainWindow ? mainWindow.tabletDeviceIsInLandscapeOrientation
                                                                       : false
                                             })
    }
    readonly property bool disableHorizontalAnimations: controls.sidebarIsResizing || widthSettle.running
    readonly property alias content: content
    readonly property alias controls: controls
    readonly property alias widthSettleTimer: widthSettle

    // Each width change holds the horizontal animations off for a while, so that a resize does
    // not animate the content.
    onWidthChanged: widthSettle.arm(200)

    WallClockTimer {
        id: widthSettle
        objectName: "stageWidthSettleTimer"
    }

    StageContent {
        id: content

        anchors.fill: parent
        anchors.leftMargin: stage.contentMargins.left
        anchors.topMargin: stage.contentMargins.top
        anchors.bottomMargin: stage.contentMargins.bottom
        anchors.rightMargin: stage.contentMargins.right
        toolMenuSize: controls.toolMenuSize

        Behavior on anchors.rightMargin {
            enabled: !stage.disableHorizontalAnimations
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }
    }

    StageParticleEffects {
        objectName: "stageParticleEffects"
        anchors.fill: parent
    }

    // A floating sidebar closes when the stage beside it is clicked.
    MouseArea {
        objectName: "stageFloatingSidebarDismissArea"
        anchors.fill: parent
        enabled: stage.floatingSidebar && !!stage.contentPanels && stage.contentPanels.shouldBeVisible
        visible: enabled
        onClicked: stage.contentPanels.hideContent()
    }

    StageControls {
        id: controls

        anchors.fill: parent
        anchors.leftMargin: stage.sideMargins.left
        anchors.topMargin: stage.sideMargins.top
        anchors.rightMargin: stage.sideMargins.right
        anchors.bottomMargin: stage.sideMargins.bottom
        floatingSidebar: stage.floatingSidebar
        disableHorizontalAnimationBehaviours: stage.disableHorizontalAnimations
        contentMarginRight: stage.sideMargins.right
    }

    // Where extra windows exist, every participant may have their camera and their shared screen
    // in windows of their own; each window loads only while its user's flag is set.
    Repeater {
        objectName: "stagePopoutWindows"
        model: Q.Platform.osSupportsMultiWindow ? App.userModel : null
        delegate: Item {
            id: popouts

            required property var model
            readonly property QtObject user: model.user !== undefined ? model.user : null
            readonly property alias faceWindow: faceWindow
            readonly property alias mediaWindow: mediaWindow

            objectName: "stagePopoutWindowPair"

            WindowFaceVideo {
                id: faceWindow
                user: popouts.user
            }
            WindowMediaVideo {
                id: mediaWindow
                user: popouts.user
            }
        }
    }

    ShortcutsStage {
        mainWindow: stage.mainWindow
    }

    UserJoinLeaveSound {}
}
