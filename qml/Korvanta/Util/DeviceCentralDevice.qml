import QtQuick

// One device that the device central can simulate: a plain record of its names, platform, type,
// portrait screen size in logical pixels and pictures (empty where the device has none).
Item {
    enum DevicePlatform {
        DevicePlatformIOS = 0,
        DevicePlatformAndroid = 1,
        DevicePlatformWasm = 2
    }

    enum DeviceType {
        DeviceTypePhone = 0,
        DeviceTypeTablet = 1,
        DeviceTypeDesktop = 2
    }

    // The label of the gallery card and of the window's corner.
    property string displayName: ""
    // The device name of the component library's safe-area simulator.
    property string name: ""
    property int platform: DeviceCentralDevice.DevicePlatform.DevicePlatformIOS
    property int type: DeviceCentralDevice.DeviceType.DeviceTypePhone
    property size screenSize: Qt.size(0, 0)
    property url previewImage: ""
    property url frameImage0: ""
    property url frameImage90: ""
}
