import QtQuick
import QtQuick.Window
import Quintel
import Korvanta
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Components.Stage

// The stage's resizable panel at the right edge. It shows the one panel the content panel manager
// asks for; a panel loads when first shown and stays loaded. The three most used panels are also
// preloaded a few seconds after the sidebar appears, so opening them is quick without slowing the
// stage's creation. A grip on the left edge resizes it; the flap on that edge closes it.
Item {
    id: root

    objectName: "sidebar"

    property bool floatingSidebar: false
    property bool enableDropShadow: floatingSidebar
    readonly property bool isResizing: internal.resizing

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    property QtObject contentPanelManager: mainWindow ? mainWindow.contentPanelManager : null
    readonly property QtObject widthSetting: mainWindow && mainWindow.settings ? mainWindow.settings.sidebarWidth || null : null
    readonly property real settingWidth: {
        const stored = widthSetting ? Number(widthSetting.value) : NaN
        return isFinite(stored) ? stored : Style.defaultSidebarWidth
    }
    // The window's width minus its safe-area margins and the flap that sticks out to the left.
    readonly property real availableWidth: {
        const window = root.Window.window
        const safeArea = Platform.mobileDeviceUtils ? Platform.mobileDeviceUtils.safeArea : null
        const margins = safeArea ? safeArea.marginLeft + safeArea.marginRight : 0
        return Math.max(0, (window ? window.width : 0) - margins - flap.width)
    }
    // The stored width does not fit into the window.
    readonly property bool squeezed: settingWidth > availableWidth
    readonly property int visibleContentType: contentPanelManager ? contentPanelManager.visibleContentType
                                                                  : ContentPanelManager.ContentPanel.Hidden
    readonly property bool preloaded: internal.preloaded
    readonly property alias flap: flap
    readonly property alias grip: grip

    implicitWidth: Math.min(settingWidth, availableWidth)

    // The first state whose content type is visible wins; without one no panel shows.
    state: {
        switch (visibleContentType) {
        case ContentPanelManager.ContentPanel.RoomSubrooms:
        case ContentPanelManager.ContentPanel.WaitingRoomControl:
            return "multi_panel_sidebar_room"
        case ContentPanelManager.ContentPanel.Chat:
            return "chat"
        case ContentPanelManager.ContentPanel.Transcription:
        case ContentPanelManager.ContentPanel.Translation:
            return "multi_panel_sidebar_transcription"
        case ContentPanelManager.ContentPanel.Toolbox:
            return "toolbox"
        case ContentPanelManager.ContentPanel.Settings:
            return "settings"
        case ContentPanelManager.ContentPanel.Rooms:
            return "rooms"
        default:
            return ""
        }
    }
    states: [
        State { name: "multi_panel_sidebar_room" },
        State { name: "chat" },
        State { name: "multi_panel_sidebar_transcription" },
        State { name: "toolbox" },
        State { name: "settings" },
        State { name: "rooms" }
    ]

    // The new width for a cursor travel from the press, within the style's limits and the window.
    function clampedWidth(startWidth, leftwardTravel) {
        const wanted = Math.min(Math.max(startWidth + leftwardTravel, Style.minimumSidebarWidth),
                                Style.maximumSidebarWidth)
        return Math.round(Math.max(0, Math.min(wanted, availableWidth)))
    }

    QtObject {
        id: internal

        property bool resizing: false
        property real pressCursorX: 0
        property real pressWidth: 0
        property bool preloaded: false

        function writeWidth(value) {
            if (root.widthSetting)
                root.widthSetting.value = value
        }
    }

    Timer {
        objectName: "sidebarPreloadTimer"
        interval: 3000
        running: true
        onTriggered: internal.preloaded = true
    }

    // The whole area takes the clicks, so none reaches the stage behind it.
    MouseArea {
        objectName: "sidebarClickShield"
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
    }

    PanelSidebarResponsiveCurrentRoom {
        id: currentRoomPanel

        objectName: "sidebarPanelCurrentRoom"
        anchors.fill: parent
        sidebarHasDropShadow: root.enableDropShadow
        contentPanelManager: root.contentPanelManager
        show: root.state === "multi_panel_sidebar_room"
        // Once shown, a panel stays loaded.
        property bool keepLoaded: false
        onShowChanged: keepLoaded = keepLoaded || show
        load: keepLoaded || show || internal.preloaded
    }

    PanelSidebarBase {
        id: chatPanel

        objectName: "sidebarPanelChat"
        anchors.fill: parent
        title: I18n.dTr("chat", "tr_group_chat")
        enableDropShadow: root.enableDropShadow
        show: root.state === "chat"
        // Once shown, a panel stays loaded.
        property bool keepLoaded: false
        onShowChanged: keepLoaded = keepLoaded || show
        load: keepLoaded || show || internal.preloaded
        content: PanelSidebarGroupChat {
            objectName: "sidebarGroupChat"
        }
    }

    PanelSidebarResponsiveTranscription {
        id: transcriptionPanel

        objectName: "sidebarPanelTranscription"
        anchors.fill: parent
        sidebarHasDropShadow: root.enableDropShadow
        contentPanelManager: root.contentPanelManager
        show: root.state === "multi_panel_sidebar_transcription"
        // Once shown, a panel stays loaded.
        property bool keepLoaded: false
        onShowChanged: keepLoaded = keepLoaded || show
        load: keepLoaded || show || internal.preloaded
    }

    // Not preloaded: it loads when first shown.
    PanelSidebarBase {
        id: toolboxPanel

        objectName: "sidebarPanelToolbox"
        anchors.fill: parent
        title: I18n.dTr("control", "tr_toolbox")
        enableDropShadow: root.enableDropShadow
        show: root.state === "toolbox"
        property bool keepLoaded: false
        onShowChanged: keepLoaded = keepLoaded || show
        load: keepLoaded || show
        content: PanelSidebarToolbox {}
    }

    // Not preloaded: it loads when first shown. It opens on its first page each time.
    PanelSidebarSettings {
        id: settingsPanel

        objectName: "sidebarPanelSettings"
        anchors.fill: parent
        enableDropShadow: root.enableDropShadow
        show: root.state === "settings"
        property bool keepLoaded: false
        onShowChanged: keepLoaded = keepLoaded || show
        load: keepLoaded || show
        onGoBack: {
            if (root.contentPanelManager)
                root.contentPanelManager.hideContent()
        }
    }

    PanelSidebarRoomList {
        id: roomListPanel

        objectName: "sidebarPanelRooms"
        anchors.fill: parent
        enableDropShadow: root.enableDropShadow
        show: root.state === "rooms"
        property bool keepLoaded: false
        onShowChanged: keepLoaded = keepLoaded || show
        load: keepLoaded || show
    }

    // The grip straddles the left edge. The width follows the system cursor rather than the mouse
    // events, which are relative to the grip that moves with the edge.
    MouseArea {
        id: grip

        objectName: "sidebarResizeGrip"
        x: -width / 2
        width: 8
        height: parent.height
        z: 10
        cursorShape: Qt.SizeHorCursor
        preventStealing: true

        onPressed: {
            internal.pressCursorX = QuintelUtils.cursorPos.x
            internal.pressWidth = root.width
            internal.resizing = true
        }
        onPositionChanged: {
            if (!internal.resizing)
                return
            internal.writeWidth(root.clampedWidth(internal.pressWidth, internal.pressCursorX - QuintelUtils.cursorPos.x))
        }
        onReleased: internal.resizing = false
        onCanceled: internal.resizing = false
        // Cleared here, so a stray move right after the double click does not bring back the old width.
        onDoubleClicked: {
            internal.resizing = false
            if (root.widthSetting)
                internal.writeWidth(root.widthSetting.defaultValue !== undefined ? root.widthSetting.defaultValue
                                                                                 : Style.defaultSidebarWidth)
        }
    }

    // The pointer over the sidebar or just left of it; tracked only while the window is active.
    HoverHandler {
        id: hover

        enabled: !!root.Window.window && root.Window.window.active
    }
    Item {
        objectName: "sidebarHoverMargin"
        x: -width
        width: DesignTokens.sizeHeightButtonXLarge
        height: parent.height

        HoverHandler {
            id: marginHover

            enabled: hover.enabled
        }
    }

    SidebarFlap {
        id: flap

        objectName: "sidebarFlap"
        z: 11
        anchors.right: parent.left
        anchors.rightMargin: -width / 2
        anchors.verticalCenter: parent.verticalCenter
        expandIcon: false
        show: hover.hovered || marginHover.hovered || root.squeezed || root.floatingSidebar
        enabled: !!root.Window.window && root.Window.window.active
        onClicked: {
            if (root.contentPanelManager)
                root.contentPanelManager.hideContent()
        }
    }
}
