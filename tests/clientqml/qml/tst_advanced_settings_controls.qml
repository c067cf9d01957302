import QtQuick
import QtTest
import Korvanta.Components.AdvancedSettings
import Korvanta.Style.Tokens

// The two small controls of the settings pages: the help card (its accessible texts without
// markup, its hover and pressed look, left button only) and the miniature of the client (its
// proportions, its colours from the token set it is given, and its selection frame).
TestCase {
    id: testCase
    name: "AdvancedSettingsControls"
    width: 800
    height: 600
    visible: true
    when: windowShown

    KorvantaDesignTokensLight { id: lightTokens }
    KorvantaDesignTokensDark { id: darkTokens }

    Component {
        id: cardComponent
        HelpCard {
            width: 300
            text: "<b>First</b> steps"
            desc: "Everything <i>you</i> need &amp; more"
        }
    }

    Component {
        id: mockComponent
        ClientAppearanceMock {}
    }

    SignalSpy {
        id: clickSpy
        signalName: "clicked"
    }

    function test_helpCard() {
        const card = createTemporaryObject(cardComponent, testCase)
        verify(card)
        compare(card.implicitHeight, 120)
        compare(card.height, 120)
        compare(card.Accessible.name, "First steps")
        compare(card.Accessible.description, "Everything you need & more")

        const background = findChild(card, "helpCardBackground")
        verify(background)
        verify(Qt.colorEqual(background.color, DesignTokens.colorBackgroundBase))
        compare(background.border.width, 0)

        clickSpy.target = card
        clickSpy.clear()
        mouseMove(card, 20, 20)
        tryVerify(() => card.hovered)
        compare(background.border.width, DesignTokens.sizeBorderInputFocused)
        verify(Qt.colorEqual(background.border.color, DesignTokens.colorBackgroundButtonAccentBase))

        mousePress(card, 20, 20)
        verify(card.pressed)
        verify(Qt.colorEqual(background.color, DesignTokens.colorBackgroundPanelListItemPressed))
        mouseRelease(card, 20, 20)
        verify(!card.pressed)
        verify(Qt.colorEqual(background.color, DesignTokens.colorBackgroundBase))
        compare(clickSpy.count, 1)

        // The right button does nothing.
        mouseClick(card, 20, 20, Qt.RightButton)
        compare(clickSpy.count, 1)
        verify(!card.pressed)
    }

    function test_mockProportions_data() {
        return [
            { tag: "240", width: 240 },
            { tag: "327", width: 327 },
            { tag: "401", width: 401 }
        ]
    }

    function test_mockProportions(data) {
        const mock = createTemporaryObject(mockComponent, testCase, { width: data.width, style: lightTokens })
        verify(mock)
        compare(mock.height, Math.round(data.width * 0.6180339887))
        const sidebar = findChild(mock, "clientAppearanceMockSidebar")
        compare(sidebar.width, Math.round(0.18 * data.width))
        compare(sidebar.height, mock.height - 2 * DesignTokens.sizeSpacingXSmall)
        const grid = findChild(mock, "clientAppearanceMockGrid")
        let tiles = 0
        for (let i = 0; i < grid.children.length; ++i) {
            const tile = grid.children[i]
            if (tile.objectName !== "clientAppearanceMockTile")
                continue
            ++tiles
            compare(tile.width, Math.round(0.2 * data.width))
            compare(tile.height, 0.75 * Math.round(0.2 * data.width))
        }
        compare(tiles, 9)
        // The grid stays inside the miniature, left of the sidebar.
        const gridBox = grid.mapToItem(mock, 0, 0, grid.width, grid.height)
        verify(gridBox.x > 0 && gridBox.y > 0)
        verify(gridBox.x + gridBox.width < sidebar.mapToItem(mock, 0, 0).x)
        verify(gridBox.y + gridBox.height < mock.height)
    }

    function test_mockColoursFollowItsTokenSet_data() {
        return [
            { tag: "light", tokens: lightTokens },
            { tag: "dark", tokens: darkTokens }
        ]
    }

    function test_mockColoursFollowItsTokenSet(data) {
        const mock = createTemporaryObject(mockComponent, testCase, { width: 240, style: data.tokens })
        verify(mock)
        verify(Qt.colorEqual(findChild(mock, "clientAppearanceMockBackground").color, data.tokens.colorBackgroundBase))
        verify(Qt.colorEqual(findChild(mock, "clientAppearanceMockSidebar").color, data.tokens.colorBackgroundPanelBase))
        verify(Qt.colorEqual(findChild(mock, "clientAppearanceMockTile").color, data.tokens.colorBackgroundPanelBase))
        verify(lightTokens.colorBackgroundBase !== darkTokens.colorBackgroundBase)
    }

    function test_mockFrame() {
        const mock = createTemporaryObject(mockComponent, testCase, { x: 50, y: 50, width: 240, style: darkTokens })
        verify(mock)
        const frame = findChild(mock, "clientAppearanceMockFrame")
        verify(frame)
        verify(Qt.colorEqual(frame.border.color, DesignTokens.colorFeedbackInfoBase))
        compare(frame.border.width, DesignTokens.sizeBorderInputFocused)
        // One pixel outside the edge.
        compare(frame.x, -(DesignTokens.sizeBorderInputFocused + 1))
        compare(frame.width, mock.width + 2 * (DesignTokens.sizeBorderInputFocused + 1))
        mouseMove(testCase, 5, 5)
        tryCompare(frame, "opacity", 0)

        mock.selected = true
        tryCompare(frame, "opacity", 1)
        mock.selected = false
        tryCompare(frame, "opacity", 0)

        mouseMove(mock, 30, 30)
        tryVerify(() => mock.hovered)
        tryCompare(frame, "opacity", 1)
        mouseMove(testCase, 5, 5)
        tryCompare(frame, "opacity", 0)

        clickSpy.target = mock
        clickSpy.clear()
        mouseClick(mock, 30, 30)
        compare(clickSpy.count, 1)
    }
}
