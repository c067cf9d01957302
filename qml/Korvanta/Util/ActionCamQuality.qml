import QtQuick
import Quintel
import qtvexo

// The second camera's encoder settings, straight from the "actioncam" profile for the user's
// chosen quality (no adaptation to the link).
QtObject {
    id: root

    readonly property BandwidthSettingsSelector bandwidthSelector: BandwidthSettingsSelector {
        id: selector
        manager: App.bandwidthManager
        profile: "actioncam"
        quality: typeof app !== "undefined" && app && app.settings ? app.settings.actionCamQuality.value : "medium"
    }
    property alias quality: selector.quality

    readonly property QtObject encoderSettings: selector.encoderSettings
    readonly property int bitrate: root.encoderSettings ? root.encoderSettings.bitrate : 0
    readonly property int codec: root.encoderSettings ? root.encoderSettings.codec : VideoCodec.None
    readonly property int fps: root.encoderSettings ? root.encoderSettings.fps : 0
    readonly property size maxFrameSize: {
        if (Platform.osIOS)
            return Qt.size(1920, 1440)
        if (root.quality === "low")
            return Qt.size(850, 480)
        if (root.quality === "medium")
            return Qt.size(1280, 720)
        return Qt.size(1920, 1080)
    }
}
