import QtQuick
import qtvexo
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// One device as an entry of the share menu shows it: whether it is the device of the share
// capture, and whether it is being shared (only 100 ms after it became selected, so that the
// entry does not flash to its shared colours while the menu closes).
QtObject {
    id: root

    property var device: null

    readonly property var __video: typeof app !== "undefined" && app ? app.video : null
    readonly property bool isSelectedDevice: !!device && !!__video && !!__video.screenCapture
                                             && __video.screenCapture.device === device
    readonly property bool isActivelySharedDevice: StageArithmetic.activelyShared(
                                                       isSelectedDevice,
                                                       __video ? __video.mediaShareInputEnabled : false,
                                                       __selectedSettled ? 100 : 0)
    readonly property string name: !device ? ""
                                   : device.type === VideoDeviceInfo.Screen
                                     ? I18n.dTr("mediashare", "tr_media_share_multiscreen_title").arg(device.index + 1)
                                     : device.name

    property bool __selectedSettled: false
    property Timer __settle: Timer {
        interval: 100
        onTriggered: root.__selectedSettled = root.isSelectedDevice
    }

    onIsSelectedDeviceChanged: {
        __selectedSettled = false
        if (isSelectedDevice)
            __settle.restart()
    }
    Component.onCompleted: __selectedSettled = isSelectedDevice
}
