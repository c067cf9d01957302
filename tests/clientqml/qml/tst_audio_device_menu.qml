import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta
import Quintel
import Korvanta.Components
import Korvanta.Components.MiniWindow
import Korvanta.UIKit
import Korvanta.Util
import Korvanta.Style.Tokens
import Korvanta.Assets.Icons
import KorvantaTest

// The audio device menu against stand-in device lists: the tab it opens on for each mix of
// devices, the headset tab giving way when the last headset goes, the entries' choices, the
// custom-setup entry and the test tone that stops on a tab change and on closing; the quick
// setup's audio select with its texts, icon and menu for each mix of devices; the same menu in
// the mini window's pop-up window.
TestCase {
    id: testCase
    name: "AudioDeviceMenu"
    width: 600
    height: 900
    visible: true
    when: windowShown

    component FakeSetting: QtObject {
        property var value
    }

    // The main window as the menu sees it: the audio controller over the stand-in lists, the
    // microphone options' settings and the helper that opens the advanced settings.
    QtObject {
        id: app

        readonly property int settingsPanelAudio: 1
        readonly property QtObject settingsAudioInputDevice: QtObject {
            readonly property FakeSetting levelVAD: FakeSetting { value: 0.3 }
            readonly property FakeSetting enableDenoiser: FakeSetting { value: false }
            readonly property FakeSetting enableAEC: FakeSetting { value: true }
        }
        readonly property QtObject settingsAudioOutputDevice: QtObject {
            readonly property FakeSetting enableAEC: FakeSetting { value: true }
            readonly property FakeSetting levelVolume: FakeSetting { value: 1 }
        }
        readonly property QtObject settingsDev: QtObject {
            readonly property FakeSetting enableJitterBufferDebugging: FakeSetting { value: false }
        }
        readonly property QtObject helpers: QtObject {
            id: helpers
            property var shownTab: undefined
            function showAdvancedSettings(tab) { shownTab = tab }
        }
        readonly property QtObject audio: QtObject {
            id: audio

            property var inputDeviceProxyModel: inputs
            property var outputDeviceProxyModel: outputs
            property var linkedAudioDeviceProxyModel: linked
            readonly property bool inputDevicesAvailable: inputs.count > 0
            readonly property bool outputDevicesAvailable: outputs.count > 0
            readonly property bool linkedAudioDevicesAvailable: linked.count > 0
            readonly property bool hasAudioDevices: inputDevicesAvailable || outputDevicesAvailable
            readonly property bool hasInputDevicesOnly: inputDevicesAvailable && !outputDevicesAvailable
            readonly property bool hasOutputDevicesOnly: outputDevicesAvailable && !inputDevicesAvailable
            readonly property bool hasInputAndOutputDevices: inputDevicesAvailable && outputDevicesAvailable
            property bool outputDeviceHasCompanion: false
            property bool currentDevicesAreLikelyHeadset: false
            readonly property AudioDeviceNameProcessor deviceNameProcessor: AudioDeviceNameProcessor {}
            property var selectedInput: null
            property var selectedOutput: null
            property var selectedHeadset: null

            function setInputDevice(device) { selectedInput = device }
            function setOutputDevice(device) { selectedOutput = device }
            function setOutputDeviceWithCompanion(device) { selectedHeadset = device }
            function registerInput() {}
            function unregisterInput() {}
            function registerOutput() {}
            function unregisterOutput() {}
            function registerDecibelUpdates() {}
            function unregisterDecibelUpdates() {}
        }
    }

    ListModel {
        id: inputs
        readonly property int size: count
    }
    ListModel {
        id: outputs
        readonly property int size: count
    }
    ListModel {
        id: linked

        readonly property int size: count
        property var companions: []

        function getCompanionInputDevice(output) {
            for (const pair of companions) {
                if (pair[0] === output)
                    return pair[1]
            }
            return null
        }
    }

    Component {
        id: menuComponent
        SelectMenuAudioDevice {}
    }

    Item {
        id: popupTarget
        x: 40
        y: 20
        width: 60
        height: 40
    }

    Component {
        id: popupLoaderComponent
        WindowMenuPopupLoader {
            sourceComponent: WindowMenuPopupSelectAudioDeviceOptions {
                targetItem: popupTarget
            }
        }
    }

    Component {
        id: selectComponent
        Item {
            width: 360
            height: 80
            readonly property alias select: select
            SelectAudioDevice {
                id: select
            }
        }
    }

    property var previousInput: null
    property var previousOutput: null

    function device(name) {
        return KorvantaTestHelper.createAudioDevice("id-" + name, name, false)
    }

    function init() {
        inputs.clear()
        outputs.clear()
        linked.clear()
        linked.companions = []
        audio.outputDeviceHasCompanion = false
        audio.selectedInput = null
        audio.selectedOutput = null
        audio.selectedHeadset = null
        helpers.shownTab = undefined
        previousInput = App.audioDeviceManager.inputDevice
        previousOutput = App.audioDeviceManager.outputDevice
        App.audioDeviceManager.playTestSound = false
    }

    function cleanup() {
        App.audioDeviceManager.playTestSound = false
        App.audioDeviceManager.inputDevice = previousInput
        App.audioDeviceManager.outputDevice = previousOutput
    }

    function findByName(root, name) {
        const found = []
        const walk = function (item) {
            if (!item)
                return
            if (item.objectName === name)
                found.push(item)
            const children = item.children || []
            for (let i = 0; i < children.length; ++i)
                walk(children[i])
        }
        walk(root)
        return found
    }

    function entries(menu) {
        return findByName(menu.menuItems, "audioDeviceEntryInput")
            .concat(findByName(menu.menuItems, "audioDeviceEntryOutput"))
            .concat(findByName(menu.menuItems, "audioDeviceEntryLinked"))
    }

    function addDevices(micNames, speakerNames, headsetNames) {
        for (const name of micNames)
            inputs.append({ device: device(name) })
        for (const name of speakerNames)
            outputs.append({ device: device(name) })
        const pairs = []
        for (const name of headsetNames) {
            const out = device("Speaker (" + name + ")")
            const mic = device("Microphone (" + name + ")")
            pairs.push([out, mic])
            linked.append({ device: out })
        }
        linked.companions = pairs
    }

    // Clicks the item once it shows and has kept its place between two polls: the popup places
    // itself and the list lays out after opening.
    function clickSettled(item) {
        let last = null
        tryVerify(function () {
            if (!item.visible || item.height <= 0 || item.width <= 0)
                return false
            const at = item.mapToItem(null, 0, 0)
            const still = last !== null && last.x === at.x && last.y === at.y
            last = at
            return still
        })
        mouseClick(item)
    }

    function openMenu() {
        const menu = createTemporaryObject(menuComponent, testCase)
        verify(menu)
        menu.open()
        tryVerify(function () { return menu.isOpen })
        return menu
    }

    function test_opens_on_the_tab_that_fits_data() {
        return [
            { tag: "no devices", mics: [], speakers: [], headsets: [], mode: -1, title: "", tabs: false,
              entries: [], feed: "" },
            { tag: "only speakers", mics: [], speakers: ["Speaker A", "Speaker B"], headsets: [],
              mode: UIControllerAudioDeviceSelect.Mode.Speaker, title: "Select a speaker", tabs: false,
              entries: ["audioDeviceEntryOutput", "audioDeviceEntryOutput"],
              feed: "Connect a microphone if you want to be able to speak in the conference room." },
            { tag: "only microphones", mics: ["Mic A"], speakers: [], headsets: [],
              mode: UIControllerAudioDeviceSelect.Mode.Microphone, title: "Select a microphone", tabs: false,
              entries: ["audioDeviceEntryInput"],
              feed: "Connect a speaker if you want to hear participants in the conference room." },
            { tag: "microphones and speakers, no headset", mics: ["Mic A", "Mic B"], speakers: ["Speaker A"], headsets: [],
              mode: UIControllerAudioDeviceSelect.Mode.Microphone, title: "", tabs: true,
              entries: ["audioDeviceEntryInput", "audioDeviceEntryInput"], feed: "" },
            { tag: "with a headset", mics: ["Mic A"], speakers: ["Speaker A"], headsets: ["Demo Headset"],
              mode: UIControllerAudioDeviceSelect.Mode.Linked, title: "", tabs: true,
              entries: ["audioDeviceEntryLinked"], feed: "" }
        ]
    }

    function test_opens_on_the_tab_that_fits(data) {
        addDevices(data.mics, data.speakers, data.headsets)
        const menu = openMenu()
        const header = menu.headerItem
        const none = data.mode === -1
        compare(menu.emptyStateItem.show, none)
        compare(header.visible, !none)
        if (!none)
            compare(menu.controller.selectionMode, data.mode)
        compare(header.title.visible, data.title !== "")
        if (data.title !== "")
            compare(header.title.text, data.title)
        compare(header.tabBar.parent.visible, data.tabs)
        if (data.tabs) {
            compare(header.tabBarButtonLinkedDevices.visible, data.headsets.length > 0)
            compare(header.tabBarButtonLinkedDevices.checked, data.mode === UIControllerAudioDeviceSelect.Mode.Linked)
            compare(header.tabBarButtonMicrophoneDevices.checked, data.mode === UIControllerAudioDeviceSelect.Mode.Microphone)
            compare(header.tabBarButtonSpeakerDevices.checked, data.mode === UIControllerAudioDeviceSelect.Mode.Speaker)
        }
        tryCompare(entries(menu).map(function (entry) { return entry.objectName }), "length", data.entries.length)
        compare(entries(menu).map(function (entry) { return entry.objectName }), data.entries)
        const footer = menu.footerItem
        compare(footer.speakerOptions.visible, data.mode === UIControllerAudioDeviceSelect.Mode.Speaker)
        compare(footer.microphoneOptions.visible, !none && data.mode !== UIControllerAudioDeviceSelect.Mode.Speaker)
        compare(menu.customSetupItem.visible, data.mode === UIControllerAudioDeviceSelect.Mode.Linked)
        const feed = footer.messageFeed
        compare(feed.missingDeviceMessage.visible, data.feed !== "")
        if (data.feed !== "")
            compare(feed.missingDeviceMessage.label.text, data.feed)
        if (none)
            compare(menu.emptyStateItem.primaryText.text, "No audio devices found")
    }

    function test_last_headset_gone_switches_to_microphones() {
        addDevices(["Mic A"], ["Speaker A"], ["Demo Headset"])
        const menu = openMenu()
        compare(menu.controller.selectionMode, UIControllerAudioDeviceSelect.Mode.Linked)
        // A list that empties and fills again at once is no change: the user's tab stays.
        clickSettled(menu.headerItem.tabBarButtonSpeakerDevices)
        const headset = linked.get(0).device
        linked.clear()
        linked.append({ device: headset })
        wait(0) // lets the deferred check run
        compare(menu.controller.selectionMode, UIControllerAudioDeviceSelect.Mode.Speaker)
        // The headset really going replaces the tab.
        linked.clear()
        tryCompare(menu.controller, "selectionMode", UIControllerAudioDeviceSelect.Mode.Microphone)
        tryVerify(function () { return findByName(menu.menuItems, "audioDeviceEntryInput").length === 1 })
        compare(findByName(menu.menuItems, "audioDeviceEntryLinked").length, 0)
        verify(!menu.customSetupItem.visible)
        // The microphones going as well leave only the speakers.
        inputs.clear()
        tryCompare(menu.controller, "selectionMode", UIControllerAudioDeviceSelect.Mode.Speaker)
    }

    function test_choosing_devices_data() {
        return [
            { tag: "microphone", tab: "tabBarButtonMicrophoneDevices", entry: "audioDeviceEntryInput",
              name: "Mic B", selected: "selectedInput", managerProperty: "inputDevice" },
            { tag: "speaker", tab: "tabBarButtonSpeakerDevices", entry: "audioDeviceEntryOutput",
              name: "Speaker B", selected: "selectedOutput", managerProperty: "outputDevice" }
        ]
    }

    function test_choosing_devices(data) {
        addDevices(["Mic A", "Mic B"], ["Speaker A", "Speaker B"], ["Demo Headset"])
        const menu = openMenu()
        const tab = menu.headerItem[data.tab]
        clickSettled(tab)
        tryVerify(function () { return findByName(menu.menuItems, data.entry).length === 2 })
        verify(tab.checked)
        const row = findByName(menu.menuItems, data.entry).filter(function (entry) { return entry.text === data.name })[0]
        verify(row, "an entry named " + data.name)
        verify(!row.checked)
        clickSettled(row)
        compare(audio[data.selected], row.audioDevice)
        verify(menu.isOpen, "the menu stays open on a choice")
        // The entry is checked once the manager uses the device.
        App.audioDeviceManager[data.managerProperty] = row.audioDevice
        verify(row.checked)
    }

    function test_headset_entry_and_custom_setup() {
        addDevices(["Mic A"], ["Speaker A"], ["Demo Headset"])
        const menu = openMenu()
        tryVerify(function () { return findByName(menu.menuItems, "audioDeviceEntryLinked").length === 1 })
        const row = findByName(menu.menuItems, "audioDeviceEntryLinked")[0]
        compare(row.text, "Microphone (Demo Headset)")
        compare(row.description, "Speaker (Demo Headset)")
        // Without a headset in use the custom setup is the checked entry.
        const customSetup = menu.customSetupItem
        verify(customSetup.visible && customSetup.checked)
        compare(customSetup.text, "Custom setup")
        clickSettled(row)
        compare(audio.selectedHeadset, row.audioDevice)
        App.audioDeviceManager.outputDevice = row.audioDevice
        verify(!row.checked, "not checked while the speaker has no companion")
        audio.outputDeviceHasCompanion = true
        verify(row.checked)
        verify(row.headsetIcon.visible)
        verify(!customSetup.visible)
        // Another tab keeps the headset tab outlined.
        clickSettled(menu.headerItem.tabBarButtonMicrophoneDevices)
        verify(findByName(menu.headerItem, "tabAudioDeviceLinkedOutline")[0].visible)
        // The custom setup opens the audio page of the advanced settings and closes the menu.
        audio.outputDeviceHasCompanion = false
        clickSettled(menu.headerItem.tabBarButtonLinkedDevices)
        clickSettled(customSetup)
        compare(helpers.shownTab, app.settingsPanelAudio)
        tryVerify(function () { return !menu.isOpen })
    }

    function test_test_tone_stops_on_tab_change_and_close() {
        addDevices(["Mic A"], ["Speaker A"], [])
        const menu = openMenu()
        clickSettled(menu.headerItem.tabBarButtonSpeakerDevices)
        compare(menu.controller.selectionMode, UIControllerAudioDeviceSelect.Mode.Speaker)
        const play = findByName(menu.footerItem, "listItemPlayTestSound")[0]
        clickSettled(play)
        verify(App.audioDeviceManager.playTestSound)
        clickSettled(menu.headerItem.tabBarButtonMicrophoneDevices)
        verify(!App.audioDeviceManager.playTestSound, "a tab change stops the tone")
        clickSettled(menu.headerItem.tabBarButtonSpeakerDevices)
        clickSettled(play)
        verify(App.audioDeviceManager.playTestSound)
        menu.close()
        tryVerify(function () { return !menu.isOpen })
        verify(!App.audioDeviceManager.playTestSound, "closing the menu stops the tone")
    }

    // The first state that applies wins: a headset whose halves are named alike reads as one
    // line; one named otherwise, or separate devices, as two lines of the labelled names, a
    // missing device in the secondary colour.
    function test_select_states_data() {
        return [
            { tag: "no devices", mics: [], speakers: [], headsets: [], input: "", output: "", companion: false,
              headset: false, enabled: false, lines: ["No audio devices connected", ""], colours: [] },
            { tag: "microphone and speaker", mics: ["Mic A"], speakers: ["Speaker A"], headsets: [],
              input: "Mic A", output: "Speaker A", companion: false, headset: false, enabled: true,
              lines: ["Microphone (Mic A)", "Speaker (Speaker A)"], colours: [true, true] },
            { tag: "speaker alone", mics: [], speakers: ["Speaker A"], headsets: [], input: "", output: "Speaker A",
              companion: false, headset: false, enabled: true,
              lines: ["No microphone connected", "Speaker (Speaker A)"], colours: [false, true] },
            { tag: "microphone alone", mics: ["Mic A"], speakers: [], headsets: [], input: "Mic A", output: "",
              companion: false, headset: false, enabled: true,
              lines: ["Microphone (Mic A)", "No speaker connected"], colours: [true, false] },
            { tag: "headset", mics: ["Microphone (Demo Headset)"], speakers: ["Speaker (Demo Headset)"], headsets: [],
              input: "Microphone (Demo Headset)", output: "Speaker (Demo Headset)", companion: true, headset: true,
              enabled: true, lines: ["Demo Headset", ""], colours: [] },
            { tag: "headset with halves named otherwise", mics: ["2- Mic A"], speakers: ["Speaker (Demo Headset)"],
              headsets: [], input: "2- Mic A", output: "Speaker (Demo Headset)", companion: true, headset: true,
              enabled: true, lines: ["Microphone (Mic A)", "Speaker (Demo Headset)"], colours: [true, true] }
        ]
    }

    function test_select_states(data) {
        addDevices(data.mics, data.speakers, data.headsets)
        const byName = function (model, name) {
            for (let i = 0; i < model.count; ++i) {
                if (model.get(i).device.name === name)
                    return model.get(i).device
            }
            return null
        }
        App.audioDeviceManager.inputDevice = data.input !== "" ? byName(inputs, data.input) : null
        App.audioDeviceManager.outputDevice = data.output !== "" ? byName(outputs, data.output) : null
        audio.outputDeviceHasCompanion = data.companion
        audio.currentDevicesAreLikelyHeadset = data.headset
        const select = createTemporaryObject(selectComponent, testCase).select
        verify(select.visible)
        compare(select.enabled, data.enabled)
        compare(select.primaryText.text, data.lines[0])
        compare(select.secondaryText.text, data.lines[1])
        compare(select.leadingIcon.source, data.headset ? Icons.iconHeadsetMic : Icons.iconMicrophoneSpeaker)
        compare(select.inputVisualizer.iconSource, select.leadingIcon.source)
        if (data.colours.length === 2) {
            compare(select.primaryText.size, DesignTokens.sizeFontSmall)
            compare(select.secondaryText.size, DesignTokens.sizeFontSmall)
            compare(Qt.colorEqual(select.primaryText.color, data.colours[0] ? DesignTokens.colorFontPrimary
                                                                            : DesignTokens.colorFontSecondary), true)
            compare(Qt.colorEqual(select.secondaryText.color, data.colours[1] ? DesignTokens.colorFontPrimary
                                                                              : DesignTokens.colorFontSecondary), true)
        } else {
            compare(select.primaryText.size, DesignTokens.sizeFontMedium)
        }
    }

    // The select opens its menu below it, framed while the menu shows, and follows a device
    // coming and going; without devices it stays shut.
    function test_select_opens_the_menu() {
        const select = createTemporaryObject(selectComponent, testCase).select
        verify(!select.enabled)
        mouseClick(select)
        verify(!select.deviceMenu.isOpen && !select.deviceMenu.isAboutToShow, "a disabled select keeps the menu shut")
        addDevices(["Mic A"], ["Speaker A"], [])
        App.audioDeviceManager.inputDevice = inputs.get(0).device
        App.audioDeviceManager.outputDevice = outputs.get(0).device
        verify(select.enabled)
        compare(select.primaryText.text, "Microphone (Mic A)")
        clickSettled(select)
        tryVerify(function () { return select.deviceMenu.isOpen })
        verify(select.displayFocus, "the open menu frames the select")
        compare(select.deviceMenu.preferredWidth, Math.max(select.width, DesignTokens.sizeWidthContextMenuXLarge))
        compare(select.deviceMenu.controller.selectionMode, UIControllerAudioDeviceSelect.Mode.Microphone)
        tryVerify(function () { return findByName(select.deviceMenu.menuItems, "audioDeviceEntryInput").length === 1 })
        // The last devices going disable the select, which closes its menu.
        App.audioDeviceManager.inputDevice = null
        App.audioDeviceManager.outputDevice = null
        inputs.clear()
        outputs.clear()
        verify(!select.enabled)
        compare(select.primaryText.text, "No audio devices connected")
        tryVerify(function () { return !select.deviceMenu.isOpen })
        verify(!select.displayFocus)
    }

    // The mini window's pop-up holds the same tabs and lists: it opens on the microphones, a tab
    // switch shows the speakers, a choice reaches the audio controller, and closing the window
    // stops the test tone.
    function test_mini_window_popup() {
        addDevices(["Mic A", "Mic B"], ["Speaker A"], [])
        const loader = createTemporaryObject(popupLoaderComponent, testCase)
        verify(loader.open())
        tryVerify(function () { return loader.isOpen && loader.menuPopup !== null })
        const popup = loader.menuPopup
        compare(popup.title.indexOf("Selection for audio devices"), 0)
        compare(popup.controller.selectionMode, UIControllerAudioDeviceSelect.Mode.Microphone)
        tryVerify(function () { return findByName(popup.contentItem, "audioDeviceEntryInput").length === 2 })
        verify(!popup.emptyStateItem.show)
        verify(!popup.customSetupItem.visible)
        popup.headerItem.tabBarButtonSpeakerDevices.clicked()
        compare(popup.controller.selectionMode, UIControllerAudioDeviceSelect.Mode.Speaker)
        tryVerify(function () { return findByName(popup.contentItem, "audioDeviceEntryOutput").length === 1 })
        compare(findByName(popup.contentItem, "audioDeviceEntryInput").length, 0)
        verify(popup.footerItem.speakerOptions.visible)
        const row = findByName(popup.contentItem, "audioDeviceEntryOutput")[0]
        row.clicked(null)
        compare(audio.selectedOutput, outputs.get(0).device)
        App.audioDeviceManager.playTestSound = true
        loader.close()
        tryVerify(function () { return loader.menuPopup === null })
        verify(!App.audioDeviceManager.playTestSound, "closing the pop-up stops the tone")
    }

    function test_mini_window_popup_without_devices() {
        const loader = createTemporaryObject(popupLoaderComponent, testCase)
        verify(loader.open())
        tryVerify(function () { return loader.isOpen && loader.menuPopup !== null })
        const popup = loader.menuPopup
        verify(popup.emptyStateItem.show)
        verify(!popup.headerItem.visible)
        compare(popup.emptyStateItem.primaryText.text, "No audio devices found")
        compare(findByName(popup.contentItem, "audioDeviceEntryInput").length
                + findByName(popup.contentItem, "audioDeviceEntryOutput").length
                + findByName(popup.contentItem, "audioDeviceEntryLinked").length, 0)
    }
}
