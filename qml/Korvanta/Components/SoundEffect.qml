import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Util

// One short sound of the interface on the current output device. A sound asked for again within
// its cool-down is dropped, so that a burst of events plays it once; a sound that counts as a
// notification stays silent while the user has switched notification sounds off.
Object {
    id: effect

    property url filename
    readonly property bool isPlaying: internal.playing
    property bool requiresNotificationSoundsToBeOn: false

    // Emitted each time the sound is started.
    signal played()

    function play() {
        if (coolDown.running)
            return
        if (requiresNotificationSoundsToBeOn && internal.notificationStyle === NotificationLevelModel.Style.Off)
            return
        playback.play()
        coolDown.restart()
        internal.playing = true
        effect.played()
    }

    function stop() {
        playback.stop()
        coolDown.stop()
        internal.playing = false
    }

    readonly property QtObject _internal: QtObject {
        id: internal

        // The notification style setting, Discreet while there is none.
        readonly property int notificationStyle: {
            const settings = typeof app !== "undefined" && app ? app.settings : null
            const setting = settings ? settings.notificationStyle : null
            return setting && setting.value !== undefined ? setting.value : NotificationLevelModel.Style.Discreet
        }
        property bool playing: false
    }

    SoundPlayback {
        id: playback
        filename: effect.filename.toString()
        manager: App.audioDeviceManager
    }

    Timer {
        id: coolDown
        objectName: "soundEffectCoolDown"
        interval: 200
    }

    // The native player reports no change of its playing state, so it is asked while it plays.
    Timer {
        interval: 100
        repeat: true
        running: internal.playing
        onTriggered: internal.playing = playback.isPlaying
    }
}
