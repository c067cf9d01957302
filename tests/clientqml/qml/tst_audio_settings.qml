import QtQuick
import QtTest
import QtQuick.Controls as Controls
import qtvexo 1.0
import Korvanta
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import KorvantaTest

// The audio settings' widgets: the level dots (their count and colours, with the voice activation
// level on the same scale as the input level), the microphone test's lifetime, the speaker
// volume thresholds, the speaker accordion's states, the device lists with no devices and with a
// headset, the test tone that stops with its options and the page on a platform without device
// selection.
TestCase {
    id: testCase
    name: "AudioSettings"
    width: 600
    height: 900
    visible: true
    when: windowShown

    component FakeSetting: QtObject {
        property var value
    }

    // The main window as the audio widgets see it: the per-device settings and the audio
    // controller with stand-in device lists.
    QtObject {
        id: app

        readonly property QtObject settingsAudioInputDevice: QtObject {
            readonly property FakeSetting levelVAD: FakeSetting { id: levelVAD; value: 0.3 }
            readonly property FakeSetting enableDenoiser: FakeSetting { id: enableDenoiser; value: false }
        }
        readonly property QtObject settingsAudioOutputDevice: QtObject {
            readonly property FakeSetting enableAEC: FakeSetting { value: true }
            readonly property FakeSetting levelVolume: FakeSetting { id: levelVolume; value: 1 }
        }
        readonly property QtObject settingsDev: devSettings
        readonly property QtObject audio: QtObject {
            id: audio

            property var inputDeviceProxyModel: inputs
            property var outputDeviceProxyModel: outputs
            property var linkedAudioDeviceProxyModel: linked
            readonly property bool inputDevicesAvailable: inputs.count > 0
            readonly property bool outputDevicesAvailable: outputs.count > 0
            readonly property bool linkedAudioDevicesAvailable: linked.count > 1
            property bool outputDeviceHasCompanion: false
            property var selectedInput: null
            property var selectedOutput: null
            property var selectedHeadset: null
            property int inputRegistrations: 0
            property int decibelRegistrations: 0

            function setInputDevice(device) { selectedInput = device }
            function setOutputDevice(device) { selectedOutput = device }
            function setOutputDeviceWithCompanion(device) { selectedHeadset = device }
            function registerInput() { inputRegistrations += 1 }
            function unregisterInput() { inputRegistrations -= 1 }
            function registerOutput() {}
            function unregisterOutput() {}
            function registerDecibelUpdates() { decibelRegistrations += 1 }
            function unregisterDecibelUpdates() { decibelRegistrations -= 1 }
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
        id: indicatorComponent
        Item {
            width: 200
            height: 20
            property alias indicator: indicator
            IndicatorMicrophoneInputLevel {
                id: indicator
            }
        }
    }

    Component {
        id: microphoneTestComponent
        ListItemMicrophoneTest {
            width: 400
        }
    }

    Component {
        id: sliderComponent
        SliderSpeakerVolume {
            width: 400
        }
    }

    Component {
        id: selectionComponent
        ListItemsAudioDeviceSelection {
            width: 500
        }
    }

    Component {
        id: speakerOptionsComponent
        ListItemsSpeakerOptions {
            width: 400
        }
    }

    Component {
        id: speakerSelectComponent
        SelectDeviceSpeaker {
            width: 380
        }
    }

    Component {
        id: microphoneSelectComponent
        SelectDeviceMicrophone {
            width: 380
        }
    }

    // A participant row with the jitter-buffer bar, its user a stand-in with audio media.
    Component {
        id: jitterRowComponent
        Item {
            property alias indicator: indicator
            property alias user: user
            width: 200
            height: 50
            QtObject {
                id: user
                property bool self: false
                property bool inSameSubroom: true
                property QtObject audioMedia: QtObject {
                    property int jitterBufferDepth: 0
                }
            }
            IndicatorJitterBufferDepth {
                id: indicator
                user: user
            }
        }
    }

    QtObject {
        id: devSettings
        readonly property FakeSetting enableJitterBufferDebugging: FakeSetting { id: jitterDebugging; value: true }
    }

    // A device button with its options area; the menu is a stand-in dialog around a popup.
    Component {
        id: optionsAreaComponent
        Item {
            property alias area: area
            width: 100
            height: 40
            SelectDeviceOptions {
                id: area
                dialogComponent: Component {
                    Item {
                        property alias popup: popup
                        Controls.Popup {
                            id: popup
                            width: 50
                            height: 50
                        }
                    }
                }
            }
        }
    }

    Component {
        id: pageComponent
        ListSubViewAudioSettings {
            width: 500
            height: 800
        }
    }

    function device(name, isDefault) {
        return KorvantaTestHelper.createAudioDevice("id-" + name, name, !!isDefault)
    }

    function init() {
        jitterDebugging.value = true
        levelVAD.value = 0.3
        enableDenoiser.value = false
        levelVolume.value = 1
        inputs.clear()
        outputs.clear()
        linked.clear()
        linked.companions = []
        audio.outputDeviceHasCompanion = false
        audio.selectedInput = null
        audio.selectedOutput = null
        audio.selectedHeadset = null
        const manager = App.audioDeviceManager
        manager.muteOutput = false
        manager.volumeOutputModifier = 1
        manager.playTestSound = false
    }

    function cleanup() {
        Platform.forcedUIMode = Platform.UIMode.UIModeAutomatic
        App.audioDeviceManager.playTestSound = false
    }

    // Waits until `row` of the opened `accordion` has grown into view, so that a click lands on it.
    function waitShown(accordion, row) {
        tryVerify(function () {
            return row.visible && row.height > 0 && row.mapToItem(accordion, 0, row.height).y <= accordion.height
        })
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

    // Level dots

    function test_dot_count_data() {
        // Dots of 16 px (sizeIconXSmall) with 4 px (sizeSpacingXxSmall) between them.
        const step = DesignTokens.sizeIconXSmall + DesignTokens.sizeSpacingXxSmall
        return [
            { tag: "20 px still three", width: 20, count: 3 },
            { tag: "no width still three", width: 0, count: 3 },
            { tag: "room for exactly five", width: 5 * step + DesignTokens.sizeSpacingXxSmall, count: 5 },
            { tag: "a pixel short of five", width: 5 * step + DesignTokens.sizeSpacingXxSmall - 1, count: 4 },
            { tag: "wide row", width: 400, count: Math.floor((400 - DesignTokens.sizeSpacingXxSmall) / step) }
        ]
    }

    function test_dot_count(data) {
        const holder = createTemporaryObject(indicatorComponent, testCase, { width: data.width })
        const indicator = holder.indicator
        compare(indicator.dotCount, data.count)
        compare(findByName(indicator, "indicatorMicrophoneInputLevelDot_0").length, 1)
        compare(findByName(indicator, "indicatorMicrophoneInputLevelDot_" + (data.count - 1)).length, 1)
        compare(findByName(indicator, "indicatorMicrophoneInputLevelDot_" + data.count).length, 0)
        if (data.width > 0) {
            const spacing = DesignTokens.sizeSpacingXxSmall
            fuzzyCompare(indicator.dotWidth * data.count + spacing * (data.count - 1), data.width, 1e-6)
        }
    }

    function test_dot_state_data() {
        // A row 100 wide whose dot at `position` starts at x = position * 90 (ten dots).
        return [
            { tag: "warning just above the activation level", position: 0.6, level: 1, vad: 0.5, state: "warning" },
            { tag: "warning at the buffer's end", position: 0.7, level: 1, vad: 0.5, state: "warning" },
            { tag: "good above the buffer", position: 0.8, level: 1, vad: 0.5, state: "good" },
            { tag: "danger below the activation level", position: 0.4, level: 1, vad: 0.5, state: "danger" },
            { tag: "warning at the activation level", position: 0.5, level: 1, vad: 0.5, state: "warning" },
            { tag: "off beyond the input level", position: 0.8, level: 0.5, vad: 0.5, state: "off" },
            { tag: "first dot off without input", position: 0, level: 0, vad: 0.5, state: "off" },
            { tag: "first dot lit by any input", position: 0, level: 0.01, vad: 0, state: "warning" },
            { tag: "all good with no activation level", position: 0.3, level: 1, vad: 0, state: "good" }
        ]
    }

    function test_dot_state(data) {
        const holder = createTemporaryObject(indicatorComponent, testCase)
        compare(holder.indicator.dotState(data.position, data.position * 90, 100, data.level, data.vad, 0.2), data.state)
    }

    // The setting is on the audio manager's scale (up to 0.85); the dots compare it with the
    // normalised input, so it is normalised too: a setting of 0.425 is half the row.
    function test_voice_activation_level_is_normalised_data() {
        return [
            { tag: "half the maximum", setting: 0.425, level: 0.5 },
            { tag: "the maximum", setting: 0.85, level: 1 },
            { tag: "above the maximum", setting: 1, level: 1 },
            { tag: "zero", setting: 0, level: 0 },
            { tag: "not a number", setting: "x", level: 0 }
        ]
    }

    function test_voice_activation_level_is_normalised(data) {
        compare(App.audioDeviceManager.vadLevelMaximum.toFixed(2), "0.85")
        levelVAD.value = data.setting
        const holder = createTemporaryObject(indicatorComponent, testCase)
        fuzzyCompare(holder.indicator.voiceActivationLevel, data.level, 1e-6)
    }

    function test_indicator_dims_and_stops_metering_when_disabled() {
        const before = audio.decibelRegistrations
        const holder = createTemporaryObject(indicatorComponent, testCase)
        const indicator = holder.indicator
        verify(indicator.isActive)
        compare(audio.decibelRegistrations, before + 1)
        const row = findByName(indicator, "indicatorMicrophoneInputLevelRow")[0]
        indicator.enabled = false
        verify(!indicator.isActive)
        compare(audio.decibelRegistrations, before)
        compare(indicator.inputLevel, 0)
        tryCompare(row, "opacity", 0.5)
    }

    // Microphone test

    function test_microphone_test_call_follows_the_button() {
        const item = createTemporaryObject(microphoneTestComponent, testCase)
        verify(item.testCall !== null)
        compare(item.button.text, "Test mic")
        item.visible = false
        compare(item.testCall, null)
        item.visible = true
        verify(item.testCall !== null)
        verify(!item.isRecording && !item.isPlaying)
        item.button.enabled = false
        compare(item.testCall, null)
    }

    function test_microphone_test_records_and_stops() {
        const inputsBefore = audio.inputRegistrations
        const item = createTemporaryObject(microphoneTestComponent, testCase)
        // The level dots hold the microphone; the recording holds it once more.
        const inputsAtRest = audio.inputRegistrations
        item.advance()
        verify(item.isRecording)
        compare(item.button.text, "Recording")
        compare(item.button.type, ComponentStyle.ButtonType.Danger)
        compare(audio.inputRegistrations, inputsAtRest + 1)
        const bar = findByName(item.button, "buttonTestMicrophoneProgress")[0]
        compare(bar.opacity, 1)
        // Hiding the item forgets the recording; shown again it starts from rest.
        item.visible = false
        compare(audio.inputRegistrations, inputsBefore)
        item.visible = true
        compare(audio.inputRegistrations, inputsAtRest)
        verify(!item.isRecording && !item.isPlaying)
        compare(item.button.text, "Test mic")
        compare(bar.opacity, 0)
    }

    function test_microphone_test_advance_without_test_call() {
        const item = createTemporaryObject(microphoneTestComponent, testCase)
        item.visible = false
        KorvantaTestHelper.recordCriticalMessages()
        item.advance()
        compare(item.testCall, null)
        const messages = KorvantaTestHelper.criticalMessages()
        verify(messages.some(function (m) { return m.indexOf("no test call to advance") >= 0 }), messages.join("; "))
    }

    // Speaker volume

    function test_volume_thresholds_data() {
        return [
            { tag: "just below the low threshold", volume: 0.39, warning: true, icon: Icons.iconVolumeDown,
              iconColor: DesignTokens.colorIconFeedbackWarning },
            { tag: "at the low threshold", volume: 0.4, warning: false, icon: Icons.iconVolumeUp,
              iconColor: DesignTokens.colorIconSecondary },
            { tag: "normal", volume: 1, warning: false, icon: Icons.iconVolumeUp, iconColor: DesignTokens.colorIconSecondary },
            { tag: "at the high threshold", volume: 1.1, warning: false, icon: Icons.iconVolumeUp,
              iconColor: DesignTokens.colorIconSecondary },
            { tag: "just above the high threshold", volume: 1.11, warning: true, icon: Icons.iconVolumeUp,
              iconColor: DesignTokens.colorIconFeedbackWarning },
            { tag: "silent", volume: 0, warning: true, icon: Icons.iconVolumeOff, iconColor: DesignTokens.colorIconFeedbackDanger }
        ]
    }

    function test_volume_thresholds(data) {
        const slider = createTemporaryObject(sliderComponent, testCase)
        App.audioDeviceManager.volumeOutputModifier = 0.55
        App.audioDeviceManager.muteOutput = true
        App.audioDeviceManager.volumeOutputModifier = data.volume
        fuzzyCompare(slider.value, data.volume, 1e-6)
        // A change of the volume lifts the mute and is written to the speaker's setting.
        verify(!App.audioDeviceManager.muteOutput)
        fuzzyCompare(Number(levelVolume.value), data.volume, 1e-6)
        compare(slider.isAboveOrBelowWarningThreshold, data.warning)
        verify(Qt.colorEqual(slider.slider.colorHandle, data.warning ? DesignTokens.colorBackgroundSliderHandleWarning
                                                                     : DesignTokens.colorBackgroundSliderHandleInfo))
        const icon = findByName(slider, "sliderSpeakerVolumeIcon")[0]
        compare(icon.source, data.icon)
        verify(Qt.colorEqual(icon.color, data.iconColor), String(icon.color))
    }

    function test_volume_slider_starts_from_the_setting() {
        levelVolume.value = 0.7
        const slider = createTemporaryObject(sliderComponent, testCase)
        fuzzyCompare(slider.value, 0.7, 1e-6)
        compare(slider.from, App.audioDeviceManager.volumeOutputModifierMin)
        fuzzyCompare(slider.to, 1.2, 1e-6)
        compare(slider.input.text, "70")
    }

    // Device lists

    function test_speaker_accordion_states_data() {
        return [
            { tag: "muted wins", muted: true, volume: 0, icon: Icons.iconVolumeOff, warning: true, description: "Speaker muted" },
            { tag: "zero", muted: false, volume: 0, icon: Icons.iconVolumeOff, warning: false, description: "Speaker A" },
            { tag: "low", muted: false, volume: 0.49, icon: Icons.iconVolumeDown, warning: false, description: "Speaker A" },
            { tag: "normal", muted: false, volume: 0.5, icon: Icons.iconVolumeUp, warning: false, description: "Speaker A" },
            { tag: "very loud", muted: false, volume: 1.01, icon: Icons.iconVolumeUp, warning: true, description: "Speaker A" }
        ]
    }

    function test_speaker_accordion_states(data) {
        const speakerA = device("Speaker A")
        outputs.append({ device: speakerA })
        const manager = App.audioDeviceManager
        const previous = manager.outputDevice
        manager.outputDevice = speakerA
        const selection = createTemporaryObject(selectionComponent, testCase)
        manager.volumeOutputModifier = data.volume
        manager.muteOutput = data.muted
        const accordion = selection.speakerAccordion
        compare(accordion.icon.source, data.icon)
        compare(accordion.description, data.description)
        verify(Qt.colorEqual(accordion.iconColor, data.warning ? DesignTokens.colorFeedbackWarningBase
                                                               : DesignTokens.colorIconSecondary))
        verify(Qt.colorEqual(accordion.iconColorExpanded, data.warning ? DesignTokens.colorFeedbackWarningBase
                                                                       : DesignTokens.colorIconPrimary))
        manager.outputDevice = previous
    }

    function test_device_lists_without_devices() {
        const selection = createTemporaryObject(selectionComponent, testCase)
        verify(selection.visible)
        verify(!selection.headsetAccordion.visible)
        const microphone = selection.microphoneAccordion
        const speaker = selection.speakerAccordion
        verify(microphone.visible && !microphone.enabled)
        compare(microphone.text, "No microphone available")
        compare(microphone.description, "Plug in a microphone")
        verify(speaker.visible && !speaker.enabled)
        compare(speaker.text, "No speaker available")
        compare(speaker.description, "Plug in a speaker")
    }

    function test_device_lists_choose_devices() {
        const micA = device("Mic A")
        const micB = device("Mic B")
        const speakerA = device("Speaker A")
        inputs.append({ device: micA })
        inputs.append({ device: micB })
        outputs.append({ device: speakerA })
        const selection = createTemporaryObject(selectionComponent, testCase)
        const microphone = selection.microphoneAccordion
        verify(microphone.enabled)
        compare(microphone.text, "Microphone")
        microphone.open()
        const rows = findByName(microphone, "listItemMicrophoneDevice")
        compare(rows.length, 2)
        compare(rows.map(function (row) { return row.text }).sort(), ["Mic A", "Mic B"])
        const rowB = rows.filter(function (row) { return row.text === "Mic B" })[0]
        waitShown(microphone, rowB)
        mouseClick(rowB)
        compare(audio.selectedInput, micB)
        compare(findByName(selection.speakerAccordion, "listItemSpeakerDevice").length, 1)
    }

    function test_device_lists_with_a_headset() {
        const headsetOut = device("Speaker (Demo Headset)")
        const headsetIn = device("Microphone (Demo Headset)")
        const laptop = device("Laptop Speaker")
        linked.companions = [[headsetOut, headsetIn]]
        linked.append({ device: headsetOut })
        linked.append({ device: laptop })
        const selection = createTemporaryObject(selectionComponent, testCase)
        const headset = selection.headsetAccordion
        verify(headset.visible)
        compare(headset.text, "Headset")
        compare(headset.description, "No headset selected")
        const customSetup = findByName(headset, "listItemCustomSetup")[0]
        headset.open()
        const rows = findByName(headset, "listItemAccordionLinkedAudioDevice")
        compare(rows.length, 2)
        const headsetRow = rows.filter(function (row) { return row.device === headsetOut })[0]
        compare(headsetRow.text, "Microphone (Demo Headset)")
        compare(headsetRow.description, "Speaker (Demo Headset)")
        waitShown(headset, headsetRow)
        verify(customSetup.visible && customSetup.checked)
        mouseClick(headsetRow)
        compare(audio.selectedHeadset, headsetOut)
        // With the headset chosen the custom setup goes.
        audio.outputDeviceHasCompanion = true
        verify(!customSetup.visible)
        // A single linked device is no choice: the accordion goes.
        linked.remove(1)
        verify(!headset.visible)
    }

    // Speaker options

    function test_test_tone_stops_with_its_options() {
        const options = createTemporaryObject(speakerOptionsComponent, testCase)
        const item = findByName(options, "listItemPlayTestSound")[0]
        compare(item.text, "Test speaker")
        mouseClick(item)
        verify(App.audioDeviceManager.playTestSound)
        compare(item.text, "Stop test tone")
        // The bars move while the tone plays.
        const bars = findByName(options, "soundPlaybackVisualizer")[0]
        tryVerify(function () { return bars.visible && bars.primaryScale > 0 })
        options.visible = false
        verify(!App.audioDeviceManager.playTestSound)
        options.visible = true
        mouseClick(item)
        verify(App.audioDeviceManager.playTestSound)
        mouseClick(item)
        verify(!App.audioDeviceManager.playTestSound)
    }

    function test_sound_bars_follow_the_primary_bar_data() {
        // The third bar's scale p is bent to p + 0.1 * sin(p * pi) before the logistic curve.
        return [
            { tag: "second bar at rest", p: 0, max: 0.8, reverse: false, sharpness: 5, value: 0.8 / (1 + Math.exp(2.25)) },
            { tag: "second bar halfway", p: 0.5, max: 0.8, reverse: false, sharpness: 5, value: 0.8 / (1 + Math.exp(-0.75)) },
            { tag: "first bar at rest, reversed", p: 0, max: 0.8, reverse: true, sharpness: 2,
              value: 0.8 - 0.8 / (1 + Math.exp(0.9)) },
            { tag: "first bar at the top, reversed", p: 1, max: 0.8, reverse: true, sharpness: 2,
              value: 0.8 - 0.8 / (1 + Math.exp(-1.1)) },
            { tag: "fourth bar at the top", p: 1, max: 0.6, reverse: false, sharpness: 6, value: 0.6 / (1 + Math.exp(-3.3)) }
        ]
    }

    function test_sound_bars_follow_the_primary_bar(data) {
        const options = createTemporaryObject(speakerOptionsComponent, testCase)
        const bars = findByName(options, "soundPlaybackVisualizer")[0]
        fuzzyCompare(bars.computeScaleFactor(data.p, data.max, data.reverse, data.sharpness), data.value, 1e-3)
        verify(!bars.visible)
    }

    // The page

    function test_page_without_device_selection_shows_the_microphone_test() {
        const page = createTemporaryObject(pageComponent, testCase)
        page.active = true
        tryVerify(function () { return findByName(page, "listSubViewAudioSettingsColumn").length === 1 })
        const standalone = findByName(page, "listItemMicrophoneTestStandalone")[0]
        verify(!standalone.visible)
        verify(findByName(page, "listItemsAudioDeviceSelection")[0].visible)
        Platform.forcedUIMode = Platform.UIMode.UIModePhone
        verify(!PlatformUIFeatures.audioDeviceSelectionSupport)
        verify(standalone.visible)
        verify(!findByName(page, "listItemsAudioDeviceSelection")[0].visible)
        // Back on the desktop the lists show again (a hidden list must not stay hidden for lack of
        // height) and the test returns into their accordions.
        Platform.forcedUIMode = Platform.UIMode.UIModeDesktop
        verify(findByName(page, "listItemsAudioDeviceSelection")[0].visible)
        verify(!standalone.visible)
    }

    // Device selects

    function test_selects_without_devices_data() {
        return [
            { tag: "microphone", component: microphoneSelectComponent, text: "No microphone connected" },
            { tag: "speaker", component: speakerSelectComponent, text: "No speakers connected" }
        ]
    }

    function test_selects_without_devices(data) {
        const select = createTemporaryObject(data.component, testCase)
        verify(!select.enabled)
        compare(select.primaryText.text, data.text)
        verify(!select.displayError)
        compare(select.selectMenu.preferredWidth, data.tag === "microphone" ? DesignTokens.sizeWidthContextMenuLarge
                                                                             : DesignTokens.sizeWidthContextMenuXLarge)
        verify(!select.selectMenu.closeOnSelect)
    }

    function test_speaker_select_chooses_and_stops_the_tone_on_close() {
        const speakerA = device("Speaker A")
        const speakerB = device("Speaker B")
        outputs.append({ device: speakerA })
        outputs.append({ device: speakerB })
        const select = createTemporaryObject(speakerSelectComponent, testCase)
        verify(select.enabled)
        select.selectMenu.open()
        tryVerify(function () { return select.isOpen })
        const rows = findByName(select.selectMenu.menuItems, "selectDeviceSpeakerItem")
        compare(rows.length, 2)
        const rowB = rows.filter(function (row) { return row.text === "Speaker B" })[0]
        rowB.clicked(null)
        compare(audio.selectedOutput, speakerB)
        App.audioDeviceManager.playTestSound = true
        select.selectMenu.close()
        tryVerify(function () { return !select.isOpen })
        verify(!App.audioDeviceManager.playTestSound)
    }

    // Jitter-buffer bar

    function test_jitter_buffer_bar_data() {
        // Height of the bar in a background 40 high (0.8 of the row), and its red and green shares.
        return [
            { tag: "empty", depth: 0, height: 0, red: 0, green: 1 },
            { tag: "half", depth: 50, height: 20, red: 0.5, green: 0.5 },
            { tag: "full at 100", depth: 100, height: 40, red: 1, green: 0 },
            { tag: "150 stays full and red", depth: 150, height: 40, red: 1, green: 0 },
            { tag: "no media shows no bar", depth: -1, height: 0, red: 0, green: 1 }
        ]
    }

    function test_jitter_buffer_bar(data) {
        const devMode = App.devMode
        App.devMode = true
        const row = createTemporaryObject(jitterRowComponent, testCase)
        row.user.audioMedia.jitterBufferDepth = data.depth
        verify(row.indicator.active)
        compare(row.indicator.height, 40)
        const bar = findByName(row.indicator.item, "indicatorJitterBufferDepthBar")[0]
        fuzzyCompare(bar.height, data.height, 1e-6)
        fuzzyCompare(bar.color.r, data.red, 0.01)
        fuzzyCompare(bar.color.g, data.green, 0.01)
        compare(bar.color.b, 0)
        App.devMode = devMode
    }

    function test_jitter_buffer_bar_only_for_developers_and_peers_data() {
        return [
            { tag: "all given", devMode: true, debugging: true, self: false, sameSubroom: true, active: true },
            { tag: "not in developer mode", devMode: false, debugging: true, self: false, sameSubroom: true, active: false },
            { tag: "debugging off", devMode: true, debugging: false, self: false, sameSubroom: true, active: false },
            { tag: "the self user", devMode: true, debugging: true, self: true, sameSubroom: true, active: false },
            { tag: "another subroom", devMode: true, debugging: true, self: false, sameSubroom: false, active: false }
        ]
    }

    function test_jitter_buffer_bar_only_for_developers_and_peers(data) {
        const devMode = App.devMode
        App.devMode = data.devMode
        jitterDebugging.value = data.debugging
        const row = createTemporaryObject(jitterRowComponent, testCase)
        row.user.self = data.self
        row.user.inSameSubroom = data.sameSubroom
        compare(row.indicator.active, data.active)
        compare(row.indicator.item !== null, data.active)
        App.devMode = devMode
    }

    // Options area of the device buttons

    function test_options_area_toggles_and_closes_when_hidden_or_disabled_data() {
        return [
            { tag: "hidden", property: "visible" },
            { tag: "disabled", property: "enabled" }
        ]
    }

    function test_options_area_toggles_and_closes_when_hidden_or_disabled(data) {
        const holder = createTemporaryObject(optionsAreaComponent, testCase)
        const area = holder.area
        verify(!area.isOpen)
        area.toggle()
        verify(area.isOpen)
        tryVerify(function () { return area.dialogLoader.item.popup.opened })
        area.toggle()
        tryVerify(function () { return !area.isOpen })
        area.toggle()
        tryVerify(function () { return area.isOpen && area.dialogLoader.item.popup.opened })
        area[data.property] = false
        tryVerify(function () { return !area.isOpen })
        // While hidden or disabled the area does not open the menu.
        area.toggle()
        verify(!area.isOpen)
        area[data.property] = true
        area.toggle()
        verify(area.isOpen)
    }
}
