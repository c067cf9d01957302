import QtQuick
import Quintel

// Which side panel the stage shows next to the videos: the one requested, the one on screen while
// it animates out, the last one requested, and the two groups of related panels. A panel whose
// feature the user loses is closed, but only after a delay, so that a right that disappears for a
// moment (while moving between subrooms) leaves the panel alone.
Object {
    id: manager

    enum ContentPanel {
        Hidden = 0,
        RoomSubrooms = 1,
        WaitingRoomControl = 2,
        Chat = 3,
        Transcription = 4,
        Translation = 5,
        Toolbox = 6,
        Settings = 7,
        Rooms = 8
    }

    // Written by the stage: true while the panel is on screen, also while it animates in or out.
    property bool contentPanelVisible: false
    readonly property int contentType: internal.contentType
    readonly property int visibleContentType: internal.visibleContentType
    readonly property int lastVisibleContentType: internal.lastVisibleContentType
    readonly property bool shouldBeVisible: contentType !== ContentPanelManager.ContentPanel.Hidden
    property int initialContentType: ContentPanelManager.ContentPanel.Hidden
    // The order in which a first available panel is sought.
    property var contentTypeOrder: [
        ContentPanelManager.ContentPanel.RoomSubrooms,
        ContentPanelManager.ContentPanel.WaitingRoomControl,
        ContentPanelManager.ContentPanel.Chat,
        ContentPanelManager.ContentPanel.Transcription,
        ContentPanelManager.ContentPanel.Translation,
        ContentPanelManager.ContentPanel.Toolbox,
        ContentPanelManager.ContentPanel.Settings,
        ContentPanelManager.ContentPanel.Rooms
    ]
    // Indexed by ContentPanelManagerTypeGroup.ContentPanelGroups.
    readonly property list<ContentPanelManagerTypeGroup> groupedContentType: [
        ContentPanelManagerTypeGroup {
            items: [ContentPanelManager.ContentPanel.RoomSubrooms, ContentPanelManager.ContentPanel.WaitingRoomControl]
        },
        ContentPanelManagerTypeGroup {
            items: [ContentPanelManager.ContentPanel.Transcription, ContentPanelManager.ContentPanel.Translation]
        }
    ]

    function isContentTypeAvailable(type) {
        const features = internal.features
        switch (type) {
        case ContentPanelManager.ContentPanel.RoomSubrooms:
            return !!features && features.featureRoomSubroomsListAvailable
        case ContentPanelManager.ContentPanel.WaitingRoomControl:
            return !!features && features.featureWaitingRoomControlAvailable
        case ContentPanelManager.ContentPanel.Chat:
            return !!features && features.featureGroupChatAvailable
        case ContentPanelManager.ContentPanel.Rooms:
            return !!features && features.featurePlatformRoomsAvailable
        case ContentPanelManager.ContentPanel.Transcription:
        case ContentPanelManager.ContentPanel.Translation:
            return !!features && features.featureTranscriptionAvailable
        case ContentPanelManager.ContentPanel.Toolbox:
            return !!features && features.featureToolboxAvailable
        default:
            return true
        }
    }

    function showContentType(newType) {
        if (newType === ContentPanelManager.ContentPanel.Hidden || newType === internal.contentType
                || !isContentTypeAvailable(newType))
            return
        internal.contentType = newType
        for (let i = 0; i < groupedContentType.length; ++i) {
            if (groupedContentType[i].containsContentType(newType))
                groupedContentType[i].lastVisibleContentType = newType
        }
    }

    function hideContent() {
        internal.contentType = ContentPanelManager.ContentPanel.Hidden
    }

    function toggleContentType(newType) {
        if (newType === internal.contentType)
            hideContent()
        else
            showContentType(newType)
    }

    function showGroupedContentType(group, newType) {
        const typeGroup = internal.group(group)
        if (!typeGroup || !typeGroup.containsContentType(newType)) {
            console.error("given group does not contain the given content type! group:", group, "; newType:", newType)
            return
        }
        let type = newType
        if (!isContentTypeAvailable(type))
            type = typeGroup.getFirstContentType()
        if (!isContentTypeAvailable(type)) {
            console.error("no type of given group is available! group:", group)
            return
        }
        showContentType(type)
    }

    function toggleContentTypeGroup(group) {
        const typeGroup = internal.group(group)
        if (!typeGroup) {
            console.error("invalid group:", group)
            return
        }
        if (typeGroup.containsContentType(internal.contentType))
            hideContent()
        else
            showGroupedContentType(group, typeGroup.getLastSelectedContentType())
    }

    function groupItemIsShown(group) {
        const typeGroup = internal.group(group)
        if (!typeGroup) {
            console.error("invalid group:", group)
            return false
        }
        return typeGroup.containsContentType(internal.contentType)
    }

    function showLastContentType() {
        if (internal.lastVisibleContentType !== ContentPanelManager.ContentPanel.Hidden) {
            showContentType(internal.lastVisibleContentType)
            return
        }
        showContentType(internal.firstAvailableContentType())
    }

    onContentPanelVisibleChanged: internal.updateVisibleContentType()

    readonly property QtObject _internal: QtObject {
        id: internal

        property int contentType: ContentPanelManager.ContentPanel.Hidden
        property int visibleContentType: ContentPanelManager.ContentPanel.Hidden
        property int lastVisibleContentType: ContentPanelManager.ContentPanel.Hidden
        property bool defaultsApplied: false

        readonly property QtObject features: (typeof app !== "undefined" && app && app.uiFeatureAccessManager) || null
        readonly property bool connected: !!features && features.selfUserIsConnected

        function group(index) {
            if (typeof index !== "number" || index < 0 || index >= manager.groupedContentType.length)
                return null
            return manager.groupedContentType[index]
        }

        function firstAvailableContentType() {
            const order = manager.contentTypeOrder
            for (let i = 0; i < order.length; ++i) {
                if (manager.isContentTypeAvailable(order[i]))
                    return order[i]
            }
            return ContentPanelManager.ContentPanel.Hidden
        }

        // The panel keeps its old content while it animates out.
        function updateVisibleContentType() {
            if (contentType !== ContentPanelManager.ContentPanel.Hidden)
                lastVisibleContentType = contentType
            if (manager.contentPanelVisible && contentType === ContentPanelManager.ContentPanel.Hidden)
                return
            visibleContentType = contentType
        }

        // The panel that was open when the user left a room is not reopened in the next one: the
        // defaults apply on the first connection only.
        function handleConnected() {
            if (!connected)
                return
            if (!defaultsApplied) {
                defaultsApplied = true
                lastVisibleContentType = ContentPanelManager.ContentPanel.Hidden
                if (manager.isContentTypeAvailable(manager.initialContentType)) {
                    contentType = manager.initialContentType
                    visibleContentType = manager.initialContentType
                }
            }
            requestValidation()
        }

        function requestValidation() {
            if (connected)
                validationTimer.restart()
        }

        function validate() {
            if (!connected || manager.isContentTypeAvailable(contentType))
                return
            if (contentType === ContentPanelManager.ContentPanel.WaitingRoomControl
                    && manager.isContentTypeAvailable(ContentPanelManager.ContentPanel.RoomSubrooms))
                manager.showContentType(ContentPanelManager.ContentPanel.RoomSubrooms)
            else
                manager.hideContent()
        }

        function availabilityChanged(types) {
            if (types.indexOf(contentType) !== -1)
                requestValidation()
        }

        onContentTypeChanged: updateVisibleContentType()
        onConnectedChanged: handleConnected()
    }

    Timer {
        id: validationTimer
        objectName: "contentPanelValidationTimer"
        interval: 2000
        repeat: false
        onTriggered: internal.validate()
    }

    Connections {
        target: internal.features
        ignoreUnknownSignals: true

        function onFeatureGroupChatAvailableChanged() {
            internal.availabilityChanged([ContentPanelManager.ContentPanel.Chat])
        }
        function onFeaturePlatformRoomsAvailableChanged() {
            internal.availabilityChanged([ContentPanelManager.ContentPanel.Rooms])
        }
        function onFeatureRoomSubroomsListAvailableChanged() {
            internal.availabilityChanged([ContentPanelManager.ContentPanel.RoomSubrooms])
        }
        function onFeatureToolboxAvailableChanged() {
            internal.availabilityChanged([ContentPanelManager.ContentPanel.Toolbox])
        }
        function onFeatureTranscriptionAvailableChanged() {
            internal.availabilityChanged([ContentPanelManager.ContentPanel.Transcription,
                                          ContentPanelManager.ContentPanel.Translation])
        }
        function onFeatureWaitingRoomControlAvailableChanged() {
            internal.availabilityChanged([ContentPanelManager.ContentPanel.WaitingRoomControl])
        }
    }

    Component.onCompleted: internal.handleConnected()
}
