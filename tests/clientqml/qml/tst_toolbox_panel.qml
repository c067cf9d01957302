import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Util
import KorvantaTest

// The sidebar's toolbox over real toolbox models filled as the service fills them: the empty
// state, the cards' first action (the same rule for the button and the keyboard), their menus of
// further actions, the texts as the client's main window translates them, and the tool manager's
// footer that leaves together with its menu.
TestCase {
    id: testCase
    name: "ToolboxPanel"
    width: 500
    height: 700
    visible: true
    when: windowShown

    readonly property int typeButton: ToolboxOptionType.Button
    readonly property int typeContext: ToolboxOptionType.Context
    property var mainWindow: null
    property QtObject cardModel: null
    property QtObject controlModel: null

    QtObject {
        id: app
        property QtObject toolboxCardProxyModel: cardProxy
        function getToolboxTranslation(source) {
            return testCase.mainWindow.getToolboxTranslation(source)
        }
    }

    ToolboxCardProxyModel {
        id: cardProxy
        sourceModel: testCase.cardModel
    }

    // Records the actions it is asked to carry out.
    QtObject {
        id: fakeManager
        property QtObject controlModel: testCase.controlModel
        property var actions: []
        function processAction(option) {
            actions = actions.concat([option ? option.id : "null"])
        }
    }

    Component {
        id: panelComponent
        PanelSidebarToolbox {
            width: 400
            height: 600
            toolboxManager: fakeManager
        }
    }

    function initTestCase() {
        const component = Qt.createComponent("qrc:/qt/qml/Korvanta/Main.qml")
        compare(component.status, Component.Ready, component.errorString())
        // Only its translation of toolbox texts is used; its window must not take the focus.
        mainWindow = component.createObject(null, { visible: false })
        verify(mainWindow)
        cardModel = KorvantaTestHelper.createToolboxCardModel()
        controlModel = KorvantaTestHelper.createToolboxOptionModel()
        verify(cardModel && controlModel)
    }

    function cleanupTestCase() {
        if (mainWindow)
            mainWindow.destroy()
    }

    function init() {
        testCase.Window.window.requestActivate()
        tryVerify(() => testCase.Window.window.active, 3000)
        fakeManager.actions = []
        ExternalLink.allowExternalLinks = true
    }

    function cleanup() {
        ExternalLink.allowExternalLinks = true
        KorvantaTestHelper.removeToolboxCards(cardModel, ["a", "plain", "menu"])
        KorvantaTestHelper.removeToolboxOptions(controlModel, ["add", "more", "info"])
    }

    function option(id, type, fields) {
        const result = { id: id, text: "tr_" + id, type: type, sort: 1, enabled: true }
        for (const key in fields)
            result[key] = fields[key]
        return result
    }

    function addCard(id, options, fields) {
        const card = { id: id, type: "whiteboard", icon: "whiteboard", title: "Board " + id,
                       description: "Shared " + id, sort: 1, options: options }
        for (const key in fields)
            card[key] = fields[key]
        verify(KorvantaTestHelper.setToolboxCards(cardModel, [card]))
    }

    function makePanel() {
        const panel = createTemporaryObject(panelComponent, testCase)
        verify(panel)
        return panel
    }

    function cardItem(panel, id) {
        let item = null
        tryVerify(function () {
            item = findChild(panel, "listItemToolboxCard_" + id)
            return item !== null && item.visible && item.width > 0
        })
        return item
    }

    // A button of a card once the card's row has placed it inside the card (a click before that
    // would miss it).
    function placedButton(card, objectName) {
        const button = findChild(card, objectName)
        verify(button, objectName)
        // In its place within the card, and the card no longer sliding in: its window position
        // stays put over a few polls.
        let last = null
        let stablePolls = 0
        tryVerify(function () {
            const x = button.mapToItem(card, 0, 0).x
            const at = button.mapToItem(null, 0, 0)
            stablePolls = last !== null && at.x === last.x && at.y === last.y ? stablePolls + 1 : 0
            last = at
            return button.width > 0 && x >= 0 && x + button.width <= card.width && stablePolls >= 3
        })
        return button
    }

    function test_emptyStateUntilSomethingIsShared() {
        const panel = makePanel()
        const empty = findChild(panel, "toolboxEmptyState")
        verify(empty.visible)
        compare(empty.text, "Toolbox")
        compare(empty.description, "Nothing has been shared yet")
        verify(!panel.cardLoader.active)

        addCard("a", [option("open", typeButton, { url: "https://tools.example/a" })])
        verify(!empty.visible)
        tryCompare(panel.cardLoader, "status", Loader.Ready)
        cardItem(panel, "a")

        KorvantaTestHelper.removeToolboxCards(cardModel, ["a"])
        verify(empty.visible)
        verify(!panel.cardLoader.active)
    }

    // The button and the keyboard follow one rule: an action with an address, while links may
    // be opened.
    function test_firstAction_data() {
        return [
            { tag: "click", url: "https://tools.example/a", links: true, key: false, runs: true },
            { tag: "click, links off", url: "https://tools.example/a", links: false, key: false, runs: false },
            { tag: "click, no address", url: "", links: true, key: false, runs: false },
            { tag: "key", url: "https://tools.example/a", links: true, key: true, runs: true },
            { tag: "key, links off", url: "https://tools.example/a", links: false, key: true, runs: false },
            { tag: "key, no address", url: "", links: true, key: true, runs: false }
        ]
    }

    function test_firstAction(data) {
        addCard("a", [option("open", typeButton, { url: data.url }),
                      option("later", typeButton, { url: "https://tools.example/later", sort: 5 })])
        const panel = makePanel()
        const card = cardItem(panel, "a")
        const button = placedButton(card, "toolboxCardFirstAction")
        verify(button.visible)
        compare(card.firstButton.id, "open")
        compare(button.enabled, data.url !== "")
        ExternalLink.allowExternalLinks = data.links
        if (data.key) {
            card.forceActiveFocus()
            tryVerify(function () { return card.activeFocus })
            keyClick(Qt.Key_Return)
        } else {
            mouseClick(button)
        }
        compare(fakeManager.actions, data.runs ? ["open"] : [])
    }

    function test_cardWithoutFirstAction() {
        addCard("a", [option("edit", typeContext)])
        const panel = makePanel()
        const card = cardItem(panel, "a")
        verify(!findChild(card, "toolboxCardFirstAction").visible)
        card.forceActiveFocus()
        tryVerify(function () { return card.activeFocus })
        keyClick(Qt.Key_Return)
        compare(fakeManager.actions, [])
    }

    function test_moreOptionsOnlyWithContextOptions() {
        addCard("plain", [option("open", typeButton, { url: "https://tools.example/a" })])
        addCard("menu", [option("open", typeButton, { url: "https://tools.example/b" }),
                         option("edit", typeContext), option("delete", typeContext, { enabled: false, sort: 2 })])
        const panel = makePanel()
        verify(!findChild(cardItem(panel, "plain"), "toolboxCardMoreOptions").visible)
        const card = cardItem(panel, "menu")
        const more = placedButton(card, "toolboxCardMoreOptions")
        verify(more.visible)

        mouseClick(more)
        tryVerify(function () { return card.contextMenu.isOpen })
        // Only the context options are listed, with their texts.
        let edit = null
        tryVerify(function () {
            edit = findChild(card.contextMenu.menuItems, "dialogToolboxContextEntry_edit")
            return edit !== null && edit.visible && edit.width > 0
        })
        compare(edit.text, "Edit")
        const remove = findChild(card.contextMenu.menuItems, "dialogToolboxContextEntry_delete")
        compare(remove.text, "Delete")
        verify(!remove.enabled)
        compare(findChild(card.contextMenu.menuItems, "dialogToolboxContextEntry_open"), null)

        // The menu lays its entries out before they are clicked.
        tryVerify(function () { return remove.mapToItem(edit, 0, 0).y >= edit.height })
        mouseClick(remove)
        compare(fakeManager.actions, [])
        mouseClick(edit)
        compare(fakeManager.actions, ["edit"])
        tryVerify(function () { return !card.contextMenu.isOpen })
    }

    function test_menuClosesWhenItsButtonGoes() {
        addCard("menu", [option("edit", typeContext)])
        const panel = makePanel()
        const card = cardItem(panel, "menu")
        mouseClick(placedButton(card, "toolboxCardMoreOptions"))
        tryVerify(function () { return card.contextMenu.isOpen })
        addCard("menu", [option("open", typeButton, { url: "https://tools.example/a" })])
        verify(!findChild(card, "toolboxCardMoreOptions").visible)
        tryVerify(function () { return !card.contextMenu.isOpen })
    }

    // Keys of the toolbox catalogue read as translated; unknown keys as their words, marked
    // outside production builds; anything else as it came.
    function test_texts_data() {
        const production = App.appInfo && App.appInfo.isProductionBuild
        return [
            { tag: "known key", title: "tr_whiteboard", text: "Whiteboard" },
            { tag: "known key with a slash", title: "tr_poll", text: "Poll / Vote" },
            { tag: "unknown key", title: "tr_shared_board",
              text: production ? "Shared Board" : "[dev] Shared Board" },
            { tag: "plain title", title: "Team notes", text: "Team notes" }
        ]
    }

    function test_texts(data) {
        addCard("a", [option("open", typeButton, { url: "https://tools.example/a" })], { title: data.title })
        const panel = makePanel()
        const card = cardItem(panel, "a")
        compare(card.text, data.text)
        compare(card.description, "Shared a")
        compare(findChild(card, "toolboxCardFirstAction").text, "Open")
    }

    function test_toolManagerFooter() {
        const panel = makePanel()
        const footer = findChild(panel, "toolboxFooter")
        verify(!footer.visible)
        // Only room-wide buttons count.
        verify(KorvantaTestHelper.setToolboxOptions(controlModel, [option("info", typeContext)]))
        verify(!footer.visible)
        verify(KorvantaTestHelper.setToolboxOptions(controlModel,
                                                    [option("add", typeButton), option("info", typeContext)]))
        verify(footer.visible)

        const button = findChild(panel, "toolboxToolManager")
        compare(button.text, "Tool manager")
        mouseClick(button)
        tryVerify(function () { return panel.toolManagerMenu.isOpen })
        let add = null
        tryVerify(function () {
            add = findChild(panel.toolManagerMenu.menuItems, "dialogToolboxContextEntry_add")
            return add !== null && add.visible && add.width > 0
        })
        compare(findChild(panel.toolManagerMenu.menuItems, "dialogToolboxContextEntry_info"), null)
        mouseClick(add)
        compare(fakeManager.actions, ["add"])
        tryVerify(function () { return !panel.toolManagerMenu.isOpen })

        // The last room-wide button withdrawn while its menu is open: both go.
        mouseClick(button)
        tryVerify(function () { return panel.toolManagerMenu.isOpen })
        verify(KorvantaTestHelper.removeToolboxOptions(controlModel, ["add"]))
        verify(!footer.visible)
        tryVerify(function () { return !panel.toolManagerMenu.isOpen })
    }
}
