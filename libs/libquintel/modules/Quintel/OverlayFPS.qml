import QtQuick
import Quintel

// The frame-rate overlay at the top-left corner of the safe area.
OverlayItemLoader {
    x: Platform.mobileDeviceUtils.safeArea.marginLeft
    y: Platform.mobileDeviceUtils.safeArea.marginTop
    sourceComponent: FPS {}
}
