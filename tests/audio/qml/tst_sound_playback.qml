import QtQuick
import QtTest
import qtvexo 1.0

// The sound element and the microphone test as documents make them: created by QML, played
// through the audio device manager (null engine) once the output is open.
TestCase {
    name: "SoundPlayback"
    when: windowShown

    Component {
        id: soundComponent
        SoundPlayback {}
    }

    function init() {
        testAudioDeviceManager.outputOpen = true
        tryCompare(testAudioDeviceManager, "outputState", AudioDeviceManager.Open)
    }

    function test_creatable_data() {
        return [
            { tag: "SoundPlayback", source: "SoundPlayback {}" },
            { tag: "TestCall", source: "TestCall {}" },
        ]
    }

    function test_creatable(data) {
        const made = Qt.createQmlObject("import qtvexo 1.0; " + data.source, this)
        verify(made !== null)
        made.destroy()
    }

    function test_defaults() {
        const sound = createTemporaryObject(soundComponent, this)
        compare(sound.filename, "")
        compare(sound.manager, null)
        compare(sound.looped, false)
        compare(sound.volume, 1.0)
        compare(sound.isPlaying, false)
    }

    function test_withoutManagerNothingPlays() {
        const sound = createTemporaryObject(soundComponent, this, { filename: testSoundA })
        sound.play()
        compare(sound.isPlaying, false)
    }

    function test_missingFileNothingPlays() {
        const sound = createTemporaryObject(soundComponent, this,
                                            { filename: "/nonexistent/sound.wav", manager: testAudioDeviceManager })
        sound.play()
        compare(sound.isPlaying, false)
    }

    function test_playStopAndFileChange() {
        const sound = createTemporaryObject(soundComponent, this,
                                            { filename: testSoundA, manager: testAudioDeviceManager })
        const changes = createTemporaryObject(signalSpyComponent, this, { target: sound, signalName: "filenameChanged" })
        sound.play()
        verify(sound.isPlaying)
        sound.stop()
        compare(sound.isPlaying, false)
        sound.play()
        verify(sound.isPlaying)
        // A new file stops the sound; the next play plays the new one.
        sound.filename = testSoundB
        compare(changes.count, 1)
        compare(sound.isPlaying, false)
        sound.filename = testSoundB
        compare(changes.count, 1)
        sound.play()
        verify(sound.isPlaying)
        sound.stop()
    }

    function test_changeSignals_data() {
        return [
            { tag: "looped", property: "looped", signal: "loopedChanged", value: true, emits: 1 },
            { tag: "volume", property: "volume", signal: "volumeChanged", value: 0.5, emits: 1 },
            { tag: "volume within the fuzzy step", property: "volume", signal: "volumeChanged", value: 1.000001, emits: 0 },
            { tag: "manager", property: "manager", signal: "managerChanged", value: testAudioDeviceManager, emits: 1 },
        ]
    }

    function test_changeSignals(data) {
        const sound = createTemporaryObject(soundComponent, this)
        const spy = createTemporaryObject(signalSpyComponent, this, { target: sound, signalName: data.signal })
        sound[data.property] = data.value
        compare(spy.count, data.emits)
        sound[data.property] = data.value
        compare(spy.count, data.emits, "the same value again emits nothing")
    }

    function test_loopedAndVolumeKeepThePlayer() {
        const sound = createTemporaryObject(soundComponent, this,
                                            { filename: testSoundA, manager: testAudioDeviceManager, looped: true })
        sound.play()
        verify(sound.isPlaying)
        sound.volume = 0.25
        compare(sound.volume, 0.25)
        sound.looped = false
        verify(sound.isPlaying, "the sound plays on")
        sound.stop()
    }

    function test_testCallStartsAtRest() {
        const call = Qt.createQmlObject("import qtvexo 1.0; TestCall {}", this)
        compare(call.isRecording, false)
        compare(call.isPlaying, false)
        compare(call.recordingProgress, 0)
        call.advance()
        compare(call.isRecording, true)
        call.stop()
        compare(call.isRecording, false)
        compare(TestCall.Playing, 2)
        call.destroy()
    }

    Component {
        id: signalSpyComponent
        SignalSpy {}
    }
}
