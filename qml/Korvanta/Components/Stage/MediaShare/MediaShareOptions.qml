import QtQuick
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The root page of the share menu: one entry per kind of share the platform offers. A region or
// a screen of the flat list is shared at once; applications, screens and second cameras open
// their sub-pages.
Flickable {
    id: root

    property real maxHeight: Number.POSITIVE_INFINITY
    readonly property bool displayingFlatFullScreenShareDeviceList: internal.flatScreens && screenRepeater.count > 0
    readonly property int highlightScreenIndex: internal.highlightScreenIndex

    signal itemSelected()
    signal selectApplicationShareSubview()
    signal selectScreenShareSubview()
    signal selectSecondCameraShareSubview()

    // Every entry hands its device to the video controller and reports a selection: the menu
    // closes whether that started or stopped a share.
    function toggleDevice(device) {
        if (internal.video)
            internal.video.toggleMediaDeviceInput(device)
        itemSelected()
    }

    objectName: "mediaShareOptions"
    Accessible.name: I18n.dTr("accessible", "tr_share_content_options_list")
    Accessible.role: Accessible.List
    width: DesignTokens.sizeWidthContextMenuSmall
    implicitWidth: DesignTokens.sizeWidthContextMenuSmall
    height: Math.min(contentHeight, maxHeight)
    implicitHeight: height
    contentHeight: column.implicitHeight
    contentWidth: width
    clip: true
    boundsBehavior: Flickable.StopAtBounds

    onVisibleChanged: {
        if (visible)
            contentY = 0
    }

    QtObject {
        id: internal
        readonly property var video: typeof app !== "undefined" && app ? app.video : null
        readonly property bool regionWindowOpen: typeof app !== "undefined" && app ? !!app.regionSelectionWindowOpen : false
        readonly property bool flatScreens: !!video && !!video.flatScreenCaptureSupported
        property int highlightScreenIndex: -1
    }

    VideoDeviceFilterProxyModel {
        id: regionModel
        sourceModel: internal.video && internal.video.regionCaptureSupported ? App.videoDeviceManager : null
        allowedTypes: [VideoDeviceInfo.Region]
    }

    Column {
        id: column
        width: root.width
        spacing: DesignTokens.sizeSpacingXxSmall
        topPadding: DesignTokens.sizeSpacingXSmall
        bottomPadding: DesignTokens.sizeSpacingXSmall

        Repeater {
            model: internal.video && internal.video.regionCaptureSupported ? regionModel : null
            delegate: ListItemMediaShareMenu {
                required property var device
                width: column.width
                type: VideoDeviceInfo.Region
                checked: !!internal.video && !!internal.video.enableScreenInput
                         && device === internal.video.selectedScreenCaptureDevice
                highlight: !!internal.video && !internal.video.enableScreenInput && internal.regionWindowOpen
                onClicked: root.toggleDevice(device)
                // After the stack took the focus on its creation.
                Component.onCompleted: Qt.callLater(forceActiveFocus)
            }
        }

        ListItemMediaShareMenu {
            width: column.width
            visible: !!internal.video && !!internal.video.applicationCaptureSupported
            type: VideoDeviceInfo.Application
            checked: !!internal.video && !!internal.video.enableApplicationInput
            enabled: !!internal.video && !!internal.video.screenInputPossible
            onClicked: root.selectApplicationShareSubview()
        }

        Repeater {
            id: screenRepeater
            model: internal.flatScreens ? internal.video.screenCaptureDeviceProxyModel : null
            delegate: ListItemMediaShareMenu {
                required property var device
                required property int index
                width: column.width
                type: device ? device.type : VideoDeviceInfo.Screen
                deviceIndex: StageArithmetic.screenEntryNumber(index, screenRepeater.count)
                isOfferingSubView: false
                checked: !!internal.video && !!internal.video.enableScreenInput
                         && device === internal.video.selectedScreenCaptureDevice
                onClicked: root.toggleDevice(device)
                onIsHoveredChanged: {
                    if (isHovered)
                        internal.highlightScreenIndex = index
                    else if (internal.highlightScreenIndex === index)
                        internal.highlightScreenIndex = -1
                }
            }
        }

        ListItemMediaShareMenu {
            width: column.width
            visible: !!internal.video && !!internal.video.multiScreenCaptureSupported
            type: VideoDeviceInfo.Screen
            isOfferingSubView: true
            checked: !!internal.video && !!internal.video.enableScreenInput
                     && internal.video.selectedScreenCaptureDeviceType === VideoDeviceInfo.Screen
            enabled: !!internal.video && !!internal.video.screenInputPossible
            onClicked: root.selectScreenShareSubview()
        }

        ListItemMediaShareMenu {
            width: column.width
            visible: !!internal.video && !!internal.video.secondCameraCaptureSupported
                     && internal.video.secondCameraCaptureDeviceCount > 0
            type: VideoDeviceInfo.Camera
            checked: !!internal.video && !!internal.video.enableSecondCamInput
            enabled: !!internal.video && !!internal.video.actionCamInputPossible
            onClicked: root.selectSecondCameraShareSubview()
        }
    }
}
