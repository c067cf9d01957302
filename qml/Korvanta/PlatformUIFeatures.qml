pragma Singleton
import QtQml
import Quintel

// What the client supports on the platform it runs on. The flags follow the effective platform,
// so they change only while a developer forces another platform or user-interface mode.
QtObject {
    readonly property bool audioDeviceSelectionSupport: !Platform.deviceMobile
    readonly property bool clipboardSupport: !Platform.osIOS
    readonly property bool faceCameraDeviceSelectionSupport: true
    readonly property bool faceCameraEffectsSelectionSupport: true
    // The one switch for linked audio devices.
    readonly property bool linkedAudioDeviceSupport: true
    readonly property bool responsiveTabsSupport: Platform.deviceDesktop
    readonly property bool settingsResetSupport: Platform.deviceNativeDesktop
    readonly property bool tooltipSupport: Platform.primaryInputDeviceMouse
}
