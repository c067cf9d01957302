import QtQuick
import QtQuick.Window
import QtTest
import qtvexo
import Quintel
import KorvantaTest 1.0
import Korvanta
import Korvanta.Style.Tokens
import Korvanta.Views.Stage.Responsive

// The stage's short-message feed: loaded only while unread direct messages exist, at the right
// edge or beside a visible sidebar, with its shadow margins.
Item {
    id: root

    Window {
        id: app

        property int activeStageLayout: StageLayout.Layout.GalleryView
        readonly property ContentPanelManager contentPanelManager: ContentPanelManager {}
        readonly property ChatProxyModel directMessageProxyModel: ChatProxyModel {
            acceptedMessageTypes: [ChatMsgType.Direct]
            filterReadMessages: true
            subroomFilterEnabled: false
            sourceModel: App.directMessageModel
        }
        readonly property QtObject selfUser: QtObject {
            property string id: "user-ada"
            property string subroomId: "group-1"
            property bool chatAllowed: true
        }
        readonly property QtObject settings: QtObject {
            readonly property QtObject sidebarWidth: QtObject {
                property real value: 360
            }
        }
        readonly property QtObject analytics: QtObject {
            function trackPageView(name, properties, url) {}
            function trackAppEvent(name, properties) {}
        }

        width: 1280
        height: 800
        visible: true
    }

    Component {
        id: controlsComponent
        StageControls {
            anchors.fill: parent
        }
    }

    TestCase {
        name: "StageDirectMessageFeed"
        when: windowShown

        property var controls: null
        property int messageNumber: 0

        function init() {
            App.directMessageModel.clearMsgs()
            app.contentPanelManager.hideContent()
            controls = createTemporaryObject(controlsComponent, app.contentItem)
            verify(controls)
        }

        function cleanup() {
            App.directMessageModel.clearMsgs()
        }

        function receive() {
            ++messageNumber
            const id = "stage-dm-" + messageNumber
            verify(KorvantaTestHelper.receiveChatMessage(App.directMessageModel, {
                id: id, fromUserId: "user-grace", fromDisplayName: "Grace", text: "hello",
                type: ChatMsgType.Direct, subType: ChatMsgType.ToUser }))
            return id
        }

        function feed() {
            return findChild(controls, "stageDirectMessageFeed")
        }

        function test_loaded_while_messages_exist() {
            const loader = findChild(controls, "stageDirectMessageFeedLoader")
            verify(!loader.active)
            compare(feed(), null)
            const id = receive()
            tryVerify(function () { return feed() !== null })
            tryCompare(loader.item, "opacity", 1)
            App.directMessageModel.deleteMsg(id)
            tryVerify(function () { return !loader.active })
        }

        function test_placement_data() {
            return [
                { tag: "no sidebar: right edge", panel: false },
                { tag: "beside a visible sidebar", panel: true },
            ]
        }

        function test_placement(data) {
            if (data.panel)
                app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Settings)
            receive()
            tryVerify(function () { return feed() !== null })
            const slot = controls.directMessageFeed
            const sidebar = controls.sidebar
            const shadow = DesignTokens.sizeShadowLargeBlur
            compare(slot.width, DesignTokens.sizeWidthMessageCardBase + 2 * shadow)
            compare(slot.y, controls.headerHeight + DesignTokens.sizeSpacingSmall)
            compare(slot.y + slot.height, controls.height)
            tryVerify(function () { return sidebar.visible === data.panel })
            const expectedRight = data.panel ? sidebar.x - DesignTokens.sizeSpacingSmall : controls.width
            tryVerify(function () { return Math.abs(slot.x + slot.width - expectedRight) < 0.5 },
                      3000, "feed right edge " + (slot.x + slot.width) + " expected " + expectedRight)
            // The card column is the card width; the clip reaches a shadow beyond the slot.
            const f = feed()
            compare(f.width, DesignTokens.sizeWidthMessageCardBase)
            const clip = f.parent
            verify(clip.clip)
            const clipInSlot = clip.mapToItem(slot, 0, 0)
            compare(clipInSlot.x, -shadow)
            compare(clip.width, slot.width + 2 * shadow)
            compare(clipInSlot.y + clip.height, slot.height + shadow)
        }

        // In a window narrower than a card and its shadows the card narrows and keeps its left
        // edge and its shadow's room inside the window.
        function test_narrowWindow() {
            app.width = 360
            tryCompare(controls, "width", 360)
            receive()
            tryVerify(function () { return feed() !== null })
            const card = findChild(feed(), "panelDirectMessagePreview")
            tryVerify(function () { return card !== null && card.width > 0 })
            const shadow = DesignTokens.sizeShadowLargeBlur
            const left = card.mapToItem(controls, 0, 0).x
            verify(left >= shadow, "the card starts at " + left)
            verify(left + card.width <= controls.width, "the card ends at " + (left + card.width))
            compare(card.width, 360 - 2 * shadow)
            const slot = controls.directMessageFeed
            verify(slot.x >= 0, "the slot starts at " + slot.x)
            app.width = 1280
            tryCompare(controls, "width", 1280)
            tryCompare(card, "width", DesignTokens.sizeWidthMessageCardBase)
        }
    }
}
