import QtQuick
import Korvanta.UIKit

// The pages of the share menu: the kinds of share at the root, the application, screen and
// second-camera pages pushed on request. A sub-page is loaded only while it is the current page.
StackView {
    id: root

    property real maxHeight: Number.POSITIVE_INFINITY
    property real maximumAutoHeight: maxHeight
    readonly property real preferredWidth: atRoot ? options.implicitWidth
                                                  : (currentView && currentView.implicitContentWidth !== undefined
                                                     ? currentView.implicitContentWidth : options.implicitWidth)
    readonly property int highlightScreenIndex: currentView === screens ? screens.highlightScreenIndex
                                                                        : options.highlightScreenIndex
    readonly property bool showScreenIndexInfo: currentView === screens
                                                || (atRoot && options.visible && options.displayingFlatFullScreenShareDeviceList)
    readonly property alias options: options
    readonly property alias applicationPage: applications
    readonly property alias screenPage: screens
    readonly property alias secondCameraPage: secondCameras

    signal itemSelected()

    objectName: "stackViewMediaShare"
    rootView: options
    implicitWidth: preferredWidth
    width: preferredWidth
    focus: true

    Component.onCompleted: forceActiveFocus()

    MediaShareOptions {
        id: options
        maxHeight: root.maxHeight
        onItemSelected: root.itemSelected()
        onSelectApplicationShareSubview: root.push(applications)
        onSelectScreenShareSubview: root.push(screens)
        onSelectSecondCameraShareSubview: root.push(secondCameras)
    }

    MediaShareAppSelection {
        id: applications
        maximumAutoHeight: root.maximumAutoHeight
        onGoBack: root.pop()
        onItemSelected: root.itemSelected()
    }

    MediaShareScreenSelection {
        id: screens
        maximumAutoHeight: root.maximumAutoHeight
        onGoBack: root.pop()
        onItemSelected: root.itemSelected()
    }

    MediaShareSecondCamSelection {
        id: secondCameras
        maximumAutoHeight: root.maximumAutoHeight
        onGoBack: root.pop()
        onItemSelected: root.itemSelected()
    }
}
