import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta
import Korvanta.UIKit
import Korvanta.Style.Tokens
import Korvanta.Components
import Korvanta.Components.Stage

// The stage header's buttons against a stand-in main window: their states, texts and actions, the
// sidebar menu's overflow into its "more" dialog, the camera switch's half-second guard and the
// camera mode menu's options.
TestCase {
    id: testCase
    name: "StageHeader"
    width: 1200
    height: 400
    visible: true
    when: windowShown

    QtObject {
        id: cameraFront
        property string name: "Front"
        property int position: CameraPosition.FrontFace
    }
    QtObject {
        id: cameraOther
        property string name: "Other"
        property int position: CameraPosition.Unspecified
    }
    QtObject {
        id: cameraBack
        property string name: "Back"
        property int position: CameraPosition.BackFace
    }

    QtObject {
        id: features
        property bool selfUserIsConnected: true
        property bool featureRoomSubroomsListAvailable: true
        property bool featureWaitingRoomControlAvailable: false
        property bool featureGroupChatAvailable: true
        property bool featurePlatformRoomsAvailable: true
        property bool featureTranscriptionAvailable: true
        property bool featureToolboxAvailable: true
        property bool featureMediaShareAvailable: true
        property bool featureCoffeeBreakAvailable: true
        property bool featureHandRaiseAvailable: true
        property bool featureCameraFrontBackSwitchControlAvailable: true
    }

    QtObject {
        id: app
        property QtObject uiFeatureAccessManager: features
        property ContentPanelManager contentPanelManager: ContentPanelManager {}
        property QtObject stageNotificationManager: QtObject {
            id: notifications
            property int participantNotificationCount: 0
            property int chatNotificationCount: 0
            property int settingsNotificationCount: 0
            property bool dismissSettingsNotificationBadge: false
        }
        property QtObject audio: QtObject {
            id: fakeAudio
            property bool inputEnabled: false
            property bool inputIsDisabled: false
            property bool inputIsPTT: false
            property bool isMediaSharingWithAudio: false
            property bool selfUserTalking: false
            property bool voiceActivityDetected: false
        }
        property QtObject video: QtObject {
            id: fakeVideo
            property bool mediaShareInputEnabled: false
            property bool screenInputPossible: true
            property bool hasVideoInputDevices: true
            property int stopCount: 0
            property var selectedFaceVideoCameraCaptureDevice: cameraFront
            property ListModel cameraDeviceProxyModel: ListModel {
                id: cameras
            }
            property var switches: []
            property QtObject faceCameraModeHandler: QtObject {
                id: fakeHandler
                property bool canTurnOnCamera: true
                property bool selectedFaceCameraModeOff: false
                property var calls: []
                function turnCameraOn() { calls.push("on"); App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Normal }
                function turnCameraToVIPOnly() { calls.push("vip"); App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Reduced }
                function turnCameraOff() { calls.push("off"); App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Minimum }
            }
            function stopMediaInput() { ++stopCount; mediaShareInputEnabled = false }
            function setFaceCameraDevice(device) {
                switches.push({ device: device, at: Date.now() })
                selectedFaceVideoCameraCaptureDevice = device
            }
        }
        property QtObject selfUser: QtObject {
            id: self
            property bool canScreenshare: true
        }
        property QtObject currentRoom: QtObject {
            id: room
            property bool hideCameraOffOption: false
        }
        signal toggleMediaShareContextMenu()
    }

    Component {
        id: microphoneComponent
        ButtonMenuMicrophone {}
    }
    Component {
        id: cameraComponent
        ButtonMenuCameraBase {}
    }
    Component {
        id: mediaShareComponent
        ButtonMenuMediaShare {}
    }
    Component {
        id: switchComponent
        ButtonMenuSwitchCamera {}
    }
    Component {
        id: secondaryComponent
        MenuStageSecondary {}
    }
    Component {
        id: optionsComponent
        ColumnFaceCameraShareOptions {
            width: 300
        }
    }
    Component {
        id: fakeMenuComponent
        QtObject {
            property bool isOpen: false
            property bool isAboutToShow: false
            function toggle() { isOpen = !isOpen }
            function close() { isOpen = false }
        }
    }

    property int savedMode: BandwidthManager.Normal

    function initTestCase() {
        savedMode = App.bandwidthManager.bandwidthSavingMode
    }

    function cleanupTestCase() {
        App.bandwidthManager.bandwidthSavingMode = savedMode
    }

    function init() {
        fakeAudio.inputEnabled = false
        fakeAudio.inputIsDisabled = false
        fakeAudio.inputIsPTT = false
        fakeAudio.voiceActivityDetected = false
        fakeVideo.mediaShareInputEnabled = false
        fakeVideo.screenInputPossible = true
        fakeVideo.stopCount = 0
        fakeVideo.switches = []
        fakeVideo.selectedFaceVideoCameraCaptureDevice = cameraFront
        fakeHandler.canTurnOnCamera = true
        fakeHandler.selectedFaceCameraModeOff = false
        fakeHandler.calls = []
        room.hideCameraOffOption = false
        app.currentRoom = room
        cameras.clear()
        cameras.append({ device: cameraFront })
        cameras.append({ device: cameraOther })
        cameras.append({ device: cameraBack })
        features.featureTranscriptionAvailable = true
        features.featureToolboxAvailable = true
        notifications.participantNotificationCount = 0
        notifications.chatNotificationCount = 0
        notifications.settingsNotificationCount = 0
        App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Normal
    }

    function test_microphone_data() {
        return [
            { tag: "off", enabled: false, checked: false, buttonEnabled: true, style: ButtonMenu.Style.Accent,
              tooltip: "Turn on microphone" },
            { tag: "on", enabled: true, checked: true, buttonEnabled: true, style: ButtonMenu.Style.Accent,
              tooltip: "Turn off microphone" },
            { tag: "disabled wins over push-to-talk", disabled: true, ptt: true, enabled: false, checked: false,
              buttonEnabled: false, style: ButtonMenu.Style.Accent, tooltip: "Turn on microphone" },
            { tag: "push-to-talk waiting for its key", ptt: true, enabled: true, checked: true, buttonEnabled: true,
              style: ButtonMenu.Style.Warning, tooltip: "Turn off microphone" },
        ]
    }

    function test_microphone(data) {
        fakeAudio.inputEnabled = data.enabled
        fakeAudio.inputIsDisabled = data.disabled === true
        fakeAudio.inputIsPTT = data.ptt === true
        const button = createTemporaryObject(microphoneComponent, testCase)
        verify(button)
        compare(button.remoteChecked, data.checked)
        compare(button.buttonEnabled, data.buttonEnabled)
        compare(button.style, data.style)
        compare(button.tooltipText, data.tooltip)
        compare(button.accessibleName, "Microphone")
        compare(button.activityIndicator.active, data.enabled)
        if (data.buttonEnabled) {
            mouseClick(button.button)
            compare(fakeAudio.inputEnabled, !data.enabled)
        }
    }

    function test_camera_data() {
        return [
            { tag: "everyone", mode: BandwidthManager.Normal, state: "normal", checked: true,
              style: ButtonMenu.Style.Accent, enabled: true },
            { tag: "VIPs only", mode: BandwidthManager.Reduced, state: "reduced", checked: true,
              style: ButtonMenu.Style.Accent, enabled: true },
            { tag: "off", mode: BandwidthManager.Minimum, state: "", checked: false, style: ButtonMenu.Style.Default,
              enabled: true },
            { tag: "off, menu open", mode: BandwidthManager.Minimum, menuOpen: true, state: "", checked: true,
              style: ButtonMenu.Style.Default, enabled: true },
            { tag: "no camera may be turned on", mode: BandwidthManager.Normal, cannot: true, state: "disabled",
              checked: false, style: ButtonMenu.Style.Default, enabled: false },
        ]
    }

    function test_camera(data) {
        App.bandwidthManager.bandwidthSavingMode = data.mode
        fakeHandler.canTurnOnCamera = data.cannot !== true
        const button = createTemporaryObject(cameraComponent, testCase, { menuOpen: data.menuOpen === true })
        compare(button.state, data.state)
        compare(button.remoteChecked, data.checked)
        compare(button.style, data.style)
        compare(button.buttonEnabled, data.enabled)
        compare(button.tooltipText, data.menuOpen ? "Close camera menu" : "Open camera menu")
    }

    // Losing the possibility to share ends the share and closes the share menu.
    function test_mediaShareStopsWhenDisabled() {
        const menu = createTemporaryObject(fakeMenuComponent, testCase)
        const button = createTemporaryObject(mediaShareComponent, testCase, { contextMenu: menu })
        verify(button.visible)
        fakeVideo.mediaShareInputEnabled = true
        compare(button.style, ButtonMenu.Style.Accent)
        verify(button.remoteChecked)
        mouseClick(button.button)
        verify(menu.isOpen)
        app.toggleMediaShareContextMenu()
        verify(!menu.isOpen)
        app.toggleMediaShareContextMenu()
        verify(menu.isOpen)
        fakeVideo.screenInputPossible = false
        verify(!button.buttonEnabled)
        compare(fakeVideo.stopCount, 1)
        verify(!menu.isOpen)
        verify(!button.remoteChecked)
        // Without the right to share it is not offered at all.
        self.canScreenshare = false
        verify(!button.visible)
        self.canScreenshare = true
    }

    // Two clicks within half a second switch once; the next switch comes no sooner than that.
    function test_switchCameraGuard() {
        const button = createTemporaryObject(switchComponent, testCase, { anyCameraQualifies: false })
        verify(button.visible)
        verify(button.buttonEnabled)
        mouseClick(button.button)
        mouseClick(button.button)
        compare(fakeVideo.switches.length, 1)
        // The phone rule: front to back, past the camera of unknown position.
        compare(fakeVideo.switches[0].device, cameraBack)
        // Not before half a second of the wall clock has passed.
        verify(!button.switchCamera())
        const first = fakeVideo.switches[0].at
        tryVerify(function () { return Date.now() - first >= 500 }, 5000)
        verify(button.switchCamera())
        compare(fakeVideo.switches.length, 2)
        compare(fakeVideo.switches[1].device, cameraFront)
        verify(fakeVideo.switches[1].at - fakeVideo.switches[0].at >= 500)
    }

    function test_switchCameraStates() {
        const button = createTemporaryObject(switchComponent, testCase, { anyCameraQualifies: true })
        mouseClick(button.button)
        // On a desktop the next camera in the list will do.
        compare(fakeVideo.switches.length, 1)
        compare(fakeVideo.switches[0].device, cameraOther)
        fakeHandler.selectedFaceCameraModeOff = true
        verify(!button.buttonEnabled)
        fakeHandler.selectedFaceCameraModeOff = false
        fakeHandler.canTurnOnCamera = false
        verify(!button.buttonEnabled)
        compare(button.remoteChecked, false)
    }

    function test_secondaryOverflow_data() {
        // Seven buttons of 48 px, 4 px apart, with leave room: 412 px for all.
        return [
            { tag: "wide", width: 412, row: [1, 1, 1, 1, 1, 1, 0], leave: true, dialog: [0, 0, 0, 0, 0, 0, 0] },
            { tag: "H = 1", width: 400, row: [1, 1, 1, 1, 1, 1, 0], leave: true, dialog: [0, 0, 0, 0, 0, 0, 0] },
            { tag: "H = 2", width: 360, row: [1, 1, 1, 1, 0, 0, 1], leave: true, dialog: [0, 0, 0, 0, 1, 1, 0] },
            { tag: "H >= n", width: 90, row: [0, 0, 0, 0, 0, 0, 1], leave: false, dialog: [1, 1, 1, 1, 1, 1, 1] },
        ]
    }

    function test_secondaryOverflow(data) {
        const menu = createTemporaryObject(secondaryComponent, testCase, { availableWidth: data.width })
        verify(menu)
        compare(menu.itemSize, 48)
        const rowNames = ["buttonMenuParticipants", "buttonMenuRoomChat", "buttonMenuTranscription", "buttonMenuToolbox",
                          "buttonMenuSettings", "buttonMenuStructuredRoomList", "buttonMenuSecondaryMenuDialog"]
        for (let i = 0; i < rowNames.length; ++i)
            compare(findChild(menu.menuRow, rowNames[i]).visible, data.row[i] === 1, rowNames[i])
        compare(findChild(menu, "buttonMenuLeaveRoom").visible, data.leave)
        const dialogNames = ["dialogButtonMenuParticipants", "dialogButtonMenuRoomChat", "dialogButtonMenuTranscription",
                             "dialogButtonMenuToolbox", "dialogButtonMenuSettings",
                             "dialogButtonMenuStructuredRoomList", "dialogButtonMenuLeaveRoom"]
        for (let j = 0; j < dialogNames.length; ++j)
        {
            const inDialog = findChild(menu.dialog.flow, dialogNames[j])
            compare(inDialog.show && inDialog.actionAvailable, data.dialog[j] === 1, dialogNames[j])
        }
    }

    // Chat and settings carry their counts; the share button its loudspeaker while sound is shared.
    function test_badges() {
        const menu = createTemporaryObject(secondaryComponent, testCase, { availableWidth: 1000 })
        const chatBadge = findChild(menu.menuRow, "buttonMenuRoomChatBadge")
        const settingsBadge = findChild(menu.menuRow, "buttonMenuSettingsBadge")
        verify(chatBadge && settingsBadge)
        verify(!chatBadge.show)
        notifications.chatNotificationCount = 4
        notifications.settingsNotificationCount = 1
        compare(chatBadge.count, 4)
        verify(chatBadge.show)
        compare(settingsBadge.count, 1)
        // Nothing has moved into the dialog: the "more" button counts nothing.
        compare(findChild(menu.menuRow, "buttonMenuSecondaryMenuDialog").notificationCount, 0)
        const share = createTemporaryObject(mediaShareComponent, testCase)
        const audioBadge = findChild(share, "mediaShareAudioBadge")
        verify(!audioBadge.visible)
        fakeAudio.isMediaSharingWithAudio = true
        verify(audioBadge.visible)
        fakeAudio.isMediaSharingWithAudio = false
    }

    // A button whose panel is not available leaves the count, so the others keep their places.
    function test_secondaryOverflowWithoutToolbox() {
        features.featureToolboxAvailable = false
        const menu = createTemporaryObject(secondaryComponent, testCase, { availableWidth: 360 })
        verify(!findChild(menu.menuRow, "buttonMenuToolbox").visible)
        const toolboxInDialog = findChild(menu.dialog.flow, "dialogButtonMenuToolbox")
        verify(!(toolboxInDialog.show && toolboxInDialog.actionAvailable))
        // Six offered row buttons and leave room fit into 360 px.
        verify(findChild(menu.menuRow, "buttonMenuStructuredRoomList").visible)
        verify(!findChild(menu.menuRow, "buttonMenuSecondaryMenuDialog").visible)
    }

    // The "more" button counts the notifications of the buttons that sit in its dialog only.
    function test_secondaryBadge() {
        notifications.participantNotificationCount = 2
        notifications.chatNotificationCount = 3
        notifications.settingsNotificationCount = 1
        const menu = createTemporaryObject(secondaryComponent, testCase, { availableWidth: 360 })
        const more = findChild(menu.menuRow, "buttonMenuSecondaryMenuDialog")
        compare(more.notificationCount, 1)
        menu.availableWidth = 90
        compare(more.notificationCount, 6)
    }

    function test_sidebarButtonsToggle() {
        const menu = createTemporaryObject(secondaryComponent, testCase, { availableWidth: 800 })
        const chat = findChild(menu.menuRow, "buttonMenuRoomChat")
        compare(chat.tooltipText, "Open group chat")
        mouseClick(chat.button)
        compare(app.contentPanelManager.contentType, ContentPanelManager.ContentPanel.Chat)
        verify(chat.remoteChecked)
        compare(chat.tooltipText, "Close group chat")
        const settings = findChild(menu.menuRow, "buttonMenuSettings")
        mouseClick(settings.button)
        compare(app.contentPanelManager.contentType, ContentPanelManager.ContentPanel.Settings)
        verify(notifications.dismissSettingsNotificationBadge)
        verify(!chat.remoteChecked)
        mouseClick(settings.button)
        compare(app.contentPanelManager.contentType, ContentPanelManager.ContentPanel.Hidden)
    }

    function test_cameraOptions_data() {
        return [
            { tag: "everyone", mode: BandwidthManager.Normal, checked: [true, false, false], offOffered: true },
            { tag: "VIPs", mode: BandwidthManager.Reduced, checked: [false, true, false], offOffered: true },
            { tag: "off", mode: BandwidthManager.Minimum, checked: [false, false, true], offOffered: true },
            { tag: "menu closing: nothing checked", mode: BandwidthManager.Normal, closing: true,
              checked: [false, false, false], offOffered: true },
            { tag: "room hides the off option", mode: BandwidthManager.Normal, hideOff: true,
              checked: [true, false, false], offOffered: false },
            { tag: "outside a room no off option", mode: BandwidthManager.Normal, noRoom: true,
              checked: [true, false, false], offOffered: false },
        ]
    }

    function test_cameraOptions(data) {
        App.bandwidthManager.bandwidthSavingMode = data.mode
        room.hideCameraOffOption = data.hideOff === true
        if (data.noRoom)
            app.currentRoom = null
        const options = createTemporaryObject(optionsComponent, testCase, { parentMenuIsOpen: data.closing !== true })
        const names = ["cameraOptionOn", "cameraOptionVip", "cameraOptionOff"]
        for (let i = 0; i < 3; ++i)
            compare(findChild(options, names[i]).checked, data.checked[i], names[i])
        compare(findChild(options, "cameraOptionOff").visible, data.offOffered)
        compare(findChild(options, "cameraOptionVip").text, "Camera to VIP only")
    }

    function test_cameraOptionsChoose() {
        const options = createTemporaryObject(optionsComponent, testCase)
        const selected = createTemporaryObject(spyComponent, testCase, { target: options })
        mouseClick(findChild(options, "cameraOptionVip"))
        compare(fakeHandler.calls, ["vip"])
        compare(selected.count, 1)
        verify(findChild(options, "cameraOptionVip").checked)
        mouseClick(findChild(options, "cameraOptionOff"))
        compare(fakeHandler.calls, ["vip", "off"])
        compare(selected.count, 2)
        verify(findChild(options, "cameraOptionOff").checked)
        verify(!findChild(options, "cameraOptionVip").checked)
    }

    Component {
        id: cameraMenuComponent
        ButtonMenuCamera {}
    }
    Component {
        id: headerComponent
        HeaderStage {}
    }

    // The camera button opens the mode menu, a chosen mode closes it, and so does losing the
    // possibility to turn a camera on.
    function test_cameraMenu() {
        App.bandwidthManager.bandwidthSavingMode = BandwidthManager.Minimum
        const button = createTemporaryObject(cameraMenuComponent, testCase)
        verify(!button.remoteChecked)
        mouseClick(button.button)
        tryVerify(function () { return button.contextMenu.isOpen })
        verify(button.remoteChecked)
        compare(button.tooltipText, "Close camera menu")
        const vip = findChild(button.contextMenu.options, "cameraOptionVip")
        const off = findChild(button.contextMenu.options, "cameraOptionOff")
        // The options stand one below the other once the menu has laid them out.
        tryVerify(function () { return vip.visible && vip.width > 0 && vip.y > 0 && off.y > vip.y })
        mouseClick(vip)
        compare(fakeHandler.calls, ["vip"])
        tryVerify(function () { return !button.contextMenu.isOpen })
        compare(button.state, "reduced")
        verify(button.remoteChecked)
        mouseClick(button.button)
        tryVerify(function () { return button.contextMenu.isOpen })
        fakeHandler.canTurnOnCamera = false
        tryVerify(function () { return !button.contextMenu.isOpen })
        verify(!button.buttonEnabled)
    }

    function deviceEntries(item) {
        let found = []
        if (!item)
            return found
        if (item.objectName === "faceVideoDeviceEntry" && item.visible && item.height > 0)
            found.push(item)
        for (let i = 0; i < item.children.length; ++i)
            found = found.concat(deviceEntries(item.children[i]))
        return found
    }

    // A right click opens the camera device menu: one entry per camera, the one in use checked;
    // choosing another switches to it and leaves the menu open.
    function test_cameraDeviceMenu() {
        const button = createTemporaryObject(cameraMenuComponent, testCase)
        verify(button.deviceMenuOffered)
        mouseClick(button.button, button.button.width / 2, button.button.height / 2, Qt.RightButton)
        tryVerify(function () { return button.deviceMenu.isOpen })
        verify(!button.contextMenu.isOpen)
        let entries = []
        tryVerify(function () {
            entries = deviceEntries(button.deviceMenu.menuFlickable)
            return entries.length === 3 && entries[2].mapToItem(null, 0, 0).y > entries[1].mapToItem(null, 0, 0).y
        })
        compare(entries.map(function (e) { return e.text }), ["Front", "Other", "Back"])
        compare(entries.map(function (e) { return e.checked }), [true, false, false])
        mouseClick(entries[2])
        compare(fakeVideo.switches.length, 1)
        compare(fakeVideo.switches[0].device, cameraBack)
        verify(entries[2].checked)
        verify(!entries[0].checked)
        verify(button.deviceMenu.isOpen)
        // Without device options there is nothing to right-click.
        button.enableInputDeviceOptions = false
        verify(!button.deviceMenuOffered)
    }

    // The middle row is centred in the header, the logo fills what lies left of it less the
    // spacing, and hides when that is narrower than the logo.
    function test_headerLayout() {
        const header = createTemporaryObject(headerComponent, testCase, { width: 1200 })
        const left = header.leftItem
        const centre = header.hCenterItem
        const right = header.rightItem
        tryVerify(function () { return centre.width > 0 })
        const leftX = Math.trunc((1200 - centre.width) / 2)
        compare(left.width, Math.round(leftX - header.defaultSpacing))
        verify(left.visible)
        verify(!header.leftContentHidden)
        compare(centre.x, leftX)
        compare(right.width, Math.round(Math.max(Math.trunc(1200 - (centre.x + centre.width)) - header.spacing,
                                                 header.rightContentMinimumWidth)))
        // Too narrow for the logo: the left part takes no room and the middle row starts the header.
        header.maximumWidth = centre.width + 2 * header.defaultSpacing
        verify(!left.visible)
        verify(header.leftContentHidden)
        tryCompare(centre, "x", 0)
        compare(right.width, header.rightContentMinimumWidth)
    }

    // The microphone's glow follows the voice outside the stage and fades with the microphone.
    function test_microphoneActivity() {
        fakeAudio.inputEnabled = true
        fakeAudio.voiceActivityDetected = false
        const button = createTemporaryObject(microphoneComponent, testCase)
        const indicator = button.activityIndicator
        tryVerify(function () { return indicator.item !== null })
        const fill = findChild(indicator.item, "indicatorMicrophoneActivityFill")
        verify(!indicator.shown)
        compare(fill.opacity, 0)
        fakeAudio.voiceActivityDetected = true
        verify(indicator.shown)
        tryCompare(fill, "opacity", 1)
        // The border grows with its own animation, which may end a frame after the fade.
        tryCompare(fill.border, "width", indicator.borderWidth)
        fakeAudio.voiceActivityDetected = false
        tryCompare(fill, "opacity", 0)
        const pulse = findChild(indicator.item, "indicatorMicrophoneActivityPulse")
        compare(pulse.scale, 0)
        fakeAudio.inputEnabled = false
        verify(!indicator.active)
    }

    Component {
        id: primaryComponent
        MenuStagePrimary {}
    }
    Component {
        id: panelButtonComponent
        ButtonPanelMenu {
            text: "Panel"
        }
    }

    // Names, tooltips and shortcuts of every button of both menus.
    function test_buttonTexts() {
        const primary = createTemporaryObject(primaryComponent, testCase)
        const secondary = createTemporaryObject(secondaryComponent, testCase, { availableWidth: 1000 })
        const rows = [
            [primary, "buttonMenuMicrophone", "Microphone", "Turn on microphone", UserShortcuts.microphoneMuteToggle],
            [primary, "buttonMenuCamera", "Camera", "Open camera menu", UserShortcuts.cameraMenuToggle],
            [primary, "buttonMenuMediaShare", "Share content", "Share content", UserShortcuts.mediaShareMenuToggle],
            [primary, "buttonMenuReact", "Raise hand", "Raise hand", UserShortcuts.raiseHandToggle],
            [primary, "buttonMenuCoffeeBreak", "Take a break", "Take a break", UserShortcuts.coffeeBreakToggle],
            [primary, "buttonMenuSwitchCamera", "Switch cameras", "Switch cameras", []],
            [secondary, "buttonMenuParticipants", "Participant list", "Open participant list",
             UserShortcuts.sidebarParticipantToggle],
            [secondary, "buttonMenuRoomChat", "Group chat", "Open group chat", UserShortcuts.sidebarGroupChatToggle],
            [secondary, "buttonMenuTranscription", "Live transcription", "Open live transcription",
             UserShortcuts.sidebarTranscriptionToggle],
            [secondary, "buttonMenuToolbox", "Toolbox", "Open toolbox", UserShortcuts.sidebarToolboxToggle],
            [secondary, "buttonMenuSettings", "Settings", "Open settings", UserShortcuts.sidebarSettingsToggle],
            [secondary, "buttonMenuStructuredRoomList", "Room list", "Open room list",
             UserShortcuts.sidebarRoomlistToggle],
            [secondary, "buttonMenuLeaveRoom", "Leave room", "Leave room", UserShortcuts.exitRoom],
            [secondary, "buttonMenuSecondaryMenuDialog", "Secondary menu", "Open secondary menu", []],
        ]
        for (let i = 0; i < rows.length; ++i) {
            const button = findChild(rows[i][0], rows[i][1])
            verify(button, rows[i][1])
            compare(button.accessibleName, rows[i][2], rows[i][1])
            compare(button.tooltipText, rows[i][3], rows[i][1])
            compare(button.shortcut, rows[i][4], rows[i][1])
            compare(button.lastUsageError, "", rows[i][1])
        }
        compare(primary.Accessible.name, "Main menu")
        compare(secondary.menuRow.Accessible.name, "Sidebar menu")
    }

    // The break button: its tooltip follows the break, and it is checked only while enabled; the
    // hand cannot be raised during a break.
    function test_coffeeBreakAndHand() {
        const primary = createTemporaryObject(primaryComponent, testCase)
        const coffee = primary.coffeeBreakButton
        const hand = primary.reactButton
        verify(!coffee.remoteChecked)
        verify(hand.buttonEnabled)
        mouseClick(coffee.button)
        tryVerify(function () { return App.clientService.coffeeBreak })
        verify(coffee.remoteChecked)
        compare(coffee.tooltipText, "End break")
        verify(!hand.buttonEnabled)
        mouseClick(coffee.button)
        tryVerify(function () { return !App.clientService.coffeeBreak })
        compare(coffee.tooltipText, "Take a break")
        verify(hand.buttonEnabled)
        // The hand button needs the setting that puts it into the menu, which this stand-in lacks.
        verify(!hand.visible)
    }

    function test_panelButton() {
        const button = createTemporaryObject(panelButtonComponent, testCase)
        compare(button.height, DesignTokens.sizeHeightButtonXLarge)
        verify(button.flat)
        compare(button.colorContentFlat, DesignTokens.colorFontSecondary)
        button.selected = true
        verify(!button.flat)
        compare(button.weightFont, DesignTokens.weightFontMedium)
        button.flattened = true
        verify(button.flat)
        verify(!button.interactive)
        compare(button.height, DesignTokens.sizeHeightButtonXxLarge)
    }

    Component {
        id: spyComponent
        SignalSpy {
            signalName: "itemSelected"
        }
    }
}
