import QtQuick
import QtTest
import Korvanta

// The stage's side panel: requests, the groups, the panel that stays while animating out, the
// first panel after connecting, and the delayed close of a panel whose right went away.
TestCase {
    id: testCase
    name: "ContentPanelManager"

    // The main window as the manager sees it: only its feature flags.
    QtObject {
        id: app
        property QtObject uiFeatureAccessManager: QtObject {
            id: features
            property bool selfUserIsConnected: false
            property bool featureRoomSubroomsListAvailable: true
            property bool featureWaitingRoomControlAvailable: true
            property bool featureGroupChatAvailable: true
            property bool featurePlatformRoomsAvailable: true
            property bool featureTranscriptionAvailable: true
            property bool featureToolboxAvailable: true
        }
    }

    Component {
        id: managerComponent
        ContentPanelManager {}
    }

    Component {
        id: popoutComponent
        PopoutWindows {}
    }

    readonly property int attendees: ContentPanelManagerTypeGroup.Attendees
    readonly property int transcriptionGroup: ContentPanelManagerTypeGroup.Transcription

    function init() {
        features.selfUserIsConnected = false
        features.featureRoomSubroomsListAvailable = true
        features.featureWaitingRoomControlAvailable = true
        features.featureGroupChatAvailable = true
        features.featurePlatformRoomsAvailable = true
        features.featureTranscriptionAvailable = true
        features.featureToolboxAvailable = true
    }

    function connectedManager() {
        const manager = createTemporaryObject(managerComponent, testCase)
        verify(manager)
        features.selfUserIsConnected = true
        return manager
    }

    function validationTimer(manager) {
        const timer = findChild(manager, "contentPanelValidationTimer")
        verify(timer, "validation timer")
        return timer
    }

    function test_enumerationsAndDefaults() {
        const manager = createTemporaryObject(managerComponent, testCase)
        compare(ContentPanelManager.Hidden, 0)
        compare(ContentPanelManager.Rooms, 8)
        compare(manager.contentType, ContentPanelManager.Hidden)
        compare(manager.initialContentType, ContentPanelManager.Hidden)
        verify(!manager.shouldBeVisible)
        compare(manager.contentTypeOrder, [ContentPanelManager.RoomSubrooms, ContentPanelManager.WaitingRoomControl,
                                           ContentPanelManager.Chat, ContentPanelManager.Transcription,
                                           ContentPanelManager.Translation, ContentPanelManager.Toolbox,
                                           ContentPanelManager.Settings, ContentPanelManager.Rooms])
        compare(manager.groupedContentType[attendees].items,
                [ContentPanelManager.RoomSubrooms, ContentPanelManager.WaitingRoomControl])
        compare(manager.groupedContentType[transcriptionGroup].items,
                [ContentPanelManager.Transcription, ContentPanelManager.Translation])
        compare(manager.groupedContentType[attendees].lastVisibleContentType, -1)
    }

    // The attendees group opens at the participant list, later at the member looked at last, and
    // toggling it while any member is shown hides the panel.
    function test_attendeesGroupToggle() {
        const manager = connectedManager()
        manager.toggleContentTypeGroup(attendees)
        compare(manager.contentType, ContentPanelManager.RoomSubrooms)
        verify(manager.groupItemIsShown(attendees))
        verify(!manager.groupItemIsShown(transcriptionGroup))
        manager.toggleContentTypeGroup(attendees)
        compare(manager.contentType, ContentPanelManager.Hidden)

        manager.showContentType(ContentPanelManager.WaitingRoomControl)
        compare(manager.groupedContentType[attendees].getLastSelectedContentType(),
                ContentPanelManager.WaitingRoomControl)
        manager.toggleContentTypeGroup(attendees)
        compare(manager.contentType, ContentPanelManager.Hidden)
        manager.toggleContentTypeGroup(attendees)
        compare(manager.contentType, ContentPanelManager.WaitingRoomControl)
        verify(manager.shouldBeVisible)

        manager.toggleContentType(ContentPanelManager.Chat)
        compare(manager.contentType, ContentPanelManager.Chat)
        manager.toggleContentType(ContentPanelManager.Chat)
        compare(manager.contentType, ContentPanelManager.Hidden)
    }

    function test_requestsThatDoNothing_data() {
        return [
            { tag: "chat without group chat", flag: "featureGroupChatAvailable",
              request: function (m) { m.showContentType(ContentPanelManager.Chat) } },
            { tag: "toggled chat without group chat", flag: "featureGroupChatAvailable",
              request: function (m) { m.toggleContentType(ContentPanelManager.Chat) } },
            { tag: "rooms without log-in", flag: "featurePlatformRoomsAvailable",
              request: function (m) { m.showContentType(ContentPanelManager.Rooms) } },
            { tag: "toolbox unavailable", flag: "featureToolboxAvailable",
              request: function (m) { m.showContentType(ContentPanelManager.Toolbox) } },
            { tag: "translation without transcription", flag: "featureTranscriptionAvailable",
              request: function (m) { m.showContentType(ContentPanelManager.Translation) } },
            { tag: "hidden", flag: "",
              request: function (m) { m.showContentType(ContentPanelManager.Hidden) } },
        ]
    }

    function test_requestsThatDoNothing(data) {
        const manager = connectedManager()
        if (data.flag)
            features[data.flag] = false
        data.request(manager)
        compare(manager.contentType, ContentPanelManager.Hidden)
        compare(manager.lastVisibleContentType, ContentPanelManager.Hidden)
    }

    function test_groupedRequests_data() {
        return [
            { tag: "available member", group: 0, type: ContentPanelManager.WaitingRoomControl, off: [],
              expected: ContentPanelManager.WaitingRoomControl },
            { tag: "unavailable member falls back to the first", group: 0, type: ContentPanelManager.WaitingRoomControl,
              off: ["featureWaitingRoomControlAvailable"], expected: ContentPanelManager.RoomSubrooms },
            { tag: "no member available", group: 1, type: ContentPanelManager.Translation,
              off: ["featureTranscriptionAvailable"], expected: ContentPanelManager.Hidden },
            { tag: "type outside the group", group: 0, type: ContentPanelManager.Chat, off: [],
              expected: ContentPanelManager.Hidden },
            { tag: "unknown group", group: 7, type: ContentPanelManager.Chat, off: [],
              expected: ContentPanelManager.Hidden },
        ]
    }

    function test_groupedRequests(data) {
        const manager = connectedManager()
        for (const flag of data.off)
            features[flag] = false
        manager.showGroupedContentType(data.group, data.type)
        compare(manager.contentType, data.expected)
    }

    function test_invalidGroups() {
        const manager = connectedManager()
        manager.toggleContentTypeGroup(2)
        compare(manager.contentType, ContentPanelManager.Hidden)
        verify(!manager.groupItemIsShown(-1))
    }

    // Requesting a member records it in every group that holds it, so the group reopens there.
    function test_transcriptionGroupRemembersTranslation() {
        const manager = connectedManager()
        manager.showContentType(ContentPanelManager.Translation)
        verify(manager.groupItemIsShown(transcriptionGroup))
        manager.hideContent()
        manager.toggleContentTypeGroup(transcriptionGroup)
        compare(manager.contentType, ContentPanelManager.Translation)
    }

    // While the panel animates out it keeps its old content; once the stage reports it hidden the
    // visible type follows.
    function test_visibleTypeLagsWhileAnimatingOut() {
        const manager = connectedManager()
        manager.contentPanelVisible = true
        manager.showContentType(ContentPanelManager.Chat)
        compare(manager.visibleContentType, ContentPanelManager.Chat)
        manager.hideContent()
        compare(manager.contentType, ContentPanelManager.Hidden)
        verify(!manager.shouldBeVisible)
        compare(manager.visibleContentType, ContentPanelManager.Chat)
        manager.contentPanelVisible = false
        compare(manager.visibleContentType, ContentPanelManager.Hidden)
        compare(manager.lastVisibleContentType, ContentPanelManager.Chat)

        // A switch while visible shows the new content at once.
        manager.contentPanelVisible = true
        manager.showContentType(ContentPanelManager.Toolbox)
        manager.showContentType(ContentPanelManager.Settings)
        compare(manager.visibleContentType, ContentPanelManager.Settings)
    }

    function test_showLastContentType_data() {
        return [
            { tag: "participant list first", off: [], before: ContentPanelManager.Hidden,
              expected: ContentPanelManager.RoomSubrooms },
            { tag: "next available of the order", off: ["featureRoomSubroomsListAvailable", "featureWaitingRoomControlAvailable"],
              before: ContentPanelManager.Hidden, expected: ContentPanelManager.Chat },
            { tag: "settings when nothing else is available",
              off: ["featureRoomSubroomsListAvailable", "featureWaitingRoomControlAvailable", "featureGroupChatAvailable",
                    "featureTranscriptionAvailable", "featureToolboxAvailable"],
              before: ContentPanelManager.Hidden, expected: ContentPanelManager.Settings },
            { tag: "the panel shown last", off: [], before: ContentPanelManager.Toolbox,
              expected: ContentPanelManager.Toolbox },
        ]
    }

    function test_showLastContentType(data) {
        const manager = connectedManager()
        for (const flag of data.off)
            features[flag] = false
        if (data.before !== ContentPanelManager.Hidden) {
            manager.showContentType(data.before)
            manager.hideContent()
        }
        manager.showLastContentType()
        compare(manager.contentType, data.expected)
    }

    // The first connection resets what was requested before; the panel is hidden then.
    function test_defaultsOnFirstConnection() {
        const manager = createTemporaryObject(managerComponent, testCase)
        manager.contentPanelVisible = true
        manager.showContentType(ContentPanelManager.Chat)
        compare(manager.visibleContentType, ContentPanelManager.Chat)
        features.selfUserIsConnected = true
        compare(manager.contentType, ContentPanelManager.Hidden)
        compare(manager.visibleContentType, ContentPanelManager.Hidden)
        compare(manager.lastVisibleContentType, ContentPanelManager.Hidden)
    }

    function test_lostRightClosesPanelLater_data() {
        return [
            { tag: "waiting room control to participant list", shown: ContentPanelManager.WaitingRoomControl,
              off: ["featureWaitingRoomControlAvailable"], expected: ContentPanelManager.RoomSubrooms },
            { tag: "waiting room control without participant list", shown: ContentPanelManager.WaitingRoomControl,
              off: ["featureRoomSubroomsListAvailable", "featureWaitingRoomControlAvailable"],
              expected: ContentPanelManager.Hidden },
            { tag: "group chat", shown: ContentPanelManager.Chat, off: ["featureGroupChatAvailable"],
              expected: ContentPanelManager.Hidden },
            { tag: "translation", shown: ContentPanelManager.Translation, off: ["featureTranscriptionAvailable"],
              expected: ContentPanelManager.Hidden },
        ]
    }

    function test_lostRightClosesPanelLater(data) {
        const manager = connectedManager()
        manager.showContentType(data.shown)
        const start = Date.now()
        for (const flag of data.off)
            features[flag] = false
        compare(manager.contentType, data.shown)
        tryCompare(manager, "contentType", data.expected, 6000)
        const elapsed = Date.now() - start
        verify(elapsed >= 2000, "closed after " + elapsed + " ms")
    }

    // A right that disappears and returns within the delay, or the right of another panel, leaves
    // the panel as it was.
    function test_panelSurvivesShortLivedChanges_data() {
        return [
            { tag: "lost and regained", flag: "featureGroupChatAvailable", restore: true },
            { tag: "another panel's right", flag: "featureToolboxAvailable", restore: false },
        ]
    }

    function test_panelSurvivesShortLivedChanges(data) {
        const manager = connectedManager()
        const timer = validationTimer(manager)
        manager.showContentType(ContentPanelManager.Chat)
        tryCompare(timer, "running", false, 5000)
        features[data.flag] = false
        if (data.restore) {
            verify(timer.running)
            features[data.flag] = true
            tryCompare(timer, "running", false, 5000)
        } else {
            verify(!timer.running)
        }
        compare(manager.contentType, ContentPanelManager.Chat)
    }

    // Without a connection nothing is validated, so a lost right closes nothing.
    function test_noValidationWhileDisconnected() {
        const manager = createTemporaryObject(managerComponent, testCase)
        manager.showContentType(ContentPanelManager.Chat)
        features.featureGroupChatAvailable = false
        verify(!validationTimer(manager).running)
        compare(manager.contentType, ContentPanelManager.Chat)
    }

    // The pop-out windows' panels have a manager of their own.
    function test_popoutWindowsHaveTheirOwnManager() {
        const stage = connectedManager()
        const popouts = createTemporaryObject(popoutComponent, testCase)
        verify(popouts.contentPanelManager)
        popouts.contentPanelManager.showContentType(ContentPanelManager.Transcription)
        stage.showContentType(ContentPanelManager.Chat)
        compare(popouts.contentPanelManager.contentType, ContentPanelManager.Transcription)
        compare(stage.contentType, ContentPanelManager.Chat)
    }
}
