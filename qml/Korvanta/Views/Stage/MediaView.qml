import QtQuick
import qtvexo
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Components.Stage
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The room's shared media: the selected medium large and, while more than one participant shares,
// a selector below it (thumbnails or name buttons) to pick the one to watch. Embedded in the
// gallery, or filling a window of its own (`windowedMode`).
Item {
    id: root

    property bool displayThumbVideosOnSelector: !Platform.osWasm
    property int thumbSize: 88
    property bool windowedMode: false
    readonly property real mediaSelectorFlickableWidth: selectorLoader.item ? selectorLoader.item.flickableWidth : 0

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property QtObject selector: mainWindow ? mainWindow.userMediaSelector : null
    readonly property var selectorModel: selector ? selector.model : null
    readonly property int rowCount: selectorModel ? (selectorModel.size !== undefined ? selectorModel.size
                                                                                       : selectorModel.count || 0) : 0
    readonly property var state_: StageArithmetic.mediaViewState(selector ? selector.mediaAvailable : false, rowCount)
    readonly property bool mediaPresent: state_.present
    readonly property bool severalMedia: state_.several
    readonly property bool multiWindow: Platform.osSupportsMultiWindow
    readonly property real selectorHeight: selectorLoader.item ? selectorLoader.item.height : 0
    readonly property alias mediaVideoElement: mediaLoader.item

    function toggleUserPopout(user) {
        if (user)
            user.mediaVideoPoppedOut = !user.mediaVideoPoppedOut
    }

    objectName: "mediaView"

    MediaViewPopoutArea {
        displayMediaDisplayControls: false
    }

    // Nothing shared: the company's logo and a hint.
    Logo {
        objectName: "mediaViewLogo"
        anchors.left: parent.left
        anchors.top: parent.top
        visible: !root.mediaPresent
        showCustomLogo: !!App.clientService && !!App.clientService.company
                        && App.clientService.company.showCustomLogoInRoom === true
    }

    Column {
        objectName: "mediaViewNoMedia"
        anchors.centerIn: parent
        visible: !root.mediaPresent
        spacing: DesignTokens.sizeSpacingSmall

        Icon {
            anchors.horizontalCenter: parent.horizontalCenter
            size: DesignTokens.sizeIconXxLarge
            color: DesignTokens.colorIconHint
            source: Icons.iconSharedMediaOff
        }

        Text {
            objectName: "mediaViewNoMediaText"
            anchors.horizontalCenter: parent.horizontalCenter
            color: DesignTokens.colorFontHint
            text: I18n.dTr("media", "tr_no_media_active")
        }
    }

    Loader {
        id: mediaLoader

        objectName: "mediaViewVideoLoader"
        anchors.fill: parent
        anchors.bottomMargin: root.windowedMode ? root.selectorHeight
                                                : root.severalMedia ? DesignTokens.sizeSpacingXSmall + root.selectorHeight : 0
        active: root.mediaPresent

        Behavior on anchors.bottomMargin {
            enabled: !(selectorLoader.item && selectorLoader.item.heightAnimating)
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }

        sourceComponent: MediaVideoElement {
            objectName: "mediaViewVideo"
            user: root.selector && root.selector.selectedUser ? root.selector.selectedUser : null
            restrictMaskSize: Platform.osWasm
            wasmMaxFPS: Platform.osWasm ? 10 : 0
            floating: !root.windowedMode && !backgroundPanel.visible
            radius: root.windowedMode || backgroundPanel.visible ? 0 : DesignTokens.sizeRadiusLarge
            restrictControlContainerToMediaSize: !root.windowedMode
            backgroundPanel.visible: !root.windowedMode && !!root.mainWindow && root.mainWindow.mediaViewBackground === true

            MediaDisplayControls {
                parent: controlContainer
                anchors.fill: parent
                anchors.margins: DesignTokens.sizeSpacingXSmall
            }
        }
    }

    Loader {
        id: selectorLoader

        objectName: "mediaViewSelectorLoader"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: root.windowedMode ? DesignTokens.sizeSpacingSmall : 0
        anchors.rightMargin: root.windowedMode ? DesignTokens.sizeSpacingSmall : 0
        anchors.bottomMargin: root.windowedMode ? DesignTokens.sizeSpacingSmall : 0
        active: root.severalMedia
        clip: true

        sourceComponent: Column {
            id: selectorColumn

            readonly property real flickableWidth: root.displayThumbVideosOnSelector ? thumbRow.width : buttonRow.width
            readonly property bool heightAnimating: heightAnimation.running

            objectName: "mediaViewSelector"
            spacing: DesignTokens.sizeSpacingXSmall
            opacity: 0
            Component.onCompleted: opacity = 1

            Behavior on opacity {
                NumberAnimation {
                    duration: DesignTokens.timeDurationNormal
                }
            }
            Behavior on height {
                NumberAnimation {
                    id: heightAnimation
                    duration: DesignTokens.timeDurationNormal
                }
            }

            // The heading: a divider, the label and the switch between thumbnails and names.
            Item {
                width: parent.width
                height: Math.max(headerLabel.implicitHeight, expandButton.height)
                visible: !Platform.osWasm

                Rectangle {
                    anchors.left: parent.left
                    anchors.right: headerRow.left
                    anchors.rightMargin: DesignTokens.sizeSpacingXSmall
                    anchors.verticalCenter: parent.verticalCenter
                    height: 1
                    color: DesignTokens.colorBackgroundDividerBase
                }

                Row {
                    id: headerRow
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: DesignTokens.sizeSpacingXxSmall

                    Text {
                        id: headerLabel
                        objectName: "mediaViewSelectorLabel"
                        anchors.verticalCenter: parent.verticalCenter
                        size: DesignTokens.sizeFontMedium
                        color: labelHover.hovered ? DesignTokens.colorFontSecondary : DesignTokens.colorFontHint
                        text: I18n.dTr("media", "tr_shared_screens")

                        HoverHandler {
                            id: labelHover
                        }
                        TapHandler {
                            onTapped: root.displayThumbVideosOnSelector = !root.displayThumbVideosOnSelector
                        }
                    }

                    ButtonRoundExpand {
                        id: expandButton
                        objectName: "mediaViewSelectorExpand"
                        size: DesignTokens.sizeHeightButtonSmall
                        flat: true
                        upDown: true
                        expanded: root.displayThumbVideosOnSelector
                        onClicked: root.displayThumbVideosOnSelector = !root.displayThumbVideosOnSelector
                    }
                }
            }

            // Thumbnails, of a height fixed in advance so that the view keeps its height while
            // they load.
            Flickable {
                objectName: "mediaViewThumbFlickable"
                visible: root.displayThumbVideosOnSelector
                anchors.right: parent.right
                width: Math.min(thumbRow.width, selectorColumn.width)
                height: visible ? root.thumbSize + DesignTokens.sizeSpacingSmall + DesignTokens.sizeFontSmall : 0
                contentWidth: thumbRow.width
                flickableDirection: Flickable.HorizontalFlick
                clip: true

                Row {
                    id: thumbRow
                    spacing: DesignTokens.sizeSpacingSmall

                    Repeater {
                        model: root.displayThumbVideosOnSelector ? root.selectorModel : null
                        delegate: MediaViewThumb {
                            thumbSize: root.thumbSize
                            mediaView: root
                        }
                    }
                }
            }

            Flickable {
                objectName: "mediaViewButtonFlickable"
                visible: !root.displayThumbVideosOnSelector
                anchors.right: parent.right
                width: Math.min(buttonRow.width, selectorColumn.width)
                height: visible ? buttonRow.height : 0
                contentWidth: buttonRow.width
                flickableDirection: Flickable.HorizontalFlick
                clip: true

                Row {
                    id: buttonRow
                    spacing: DesignTokens.sizeSpacingXSmall

                    Repeater {
                        model: root.displayThumbVideosOnSelector ? null : root.selectorModel
                        delegate: Button {
                            id: nameButton

                            required property int index
                            required property var model
                            readonly property QtObject user: model.user !== undefined ? model.user : null
                            readonly property bool selected: !!root.selector && !!user && root.selector.selectedUser === user

                            objectName: "mediaViewSelectorButton"
                            height: DesignTokens.sizeHeightButtonSmall
                            preferredWidth: 0
                            type: selected ? ComponentStyle.ButtonType.Accent : ComponentStyle.ButtonType.Base
                            text: user ? user.name : ""
                            onClicked: root.selector.selectIndex(index)
                            onDoubleClicked: {
                                if (root.multiWindow)
                                    root.toggleUserPopout(user)
                            }

                            MediaViewPopoutMenuArea {
                                user: nameButton.user
                            }
                        }
                    }
                }
            }
        }
    }

    component MediaViewPopoutMenuArea: MouseArea {
        id: menuArea

        property QtObject user: null

        anchors.fill: parent
        acceptedButtons: Qt.RightButton
        enabled: root.multiWindow
        onClicked: function (mouse) {
            popoutMenu.openAtPoint(menuArea, Qt.point(mouse.x, mouse.y))
        }

        SelectMenuPopoutContent {
            id: popoutMenu
            target: menuArea
            checked: !!menuArea.user && menuArea.user.mediaVideoPoppedOut
            onClicked: root.toggleUserPopout(menuArea.user)
        }
    }

    component MediaViewThumb: Item {
        id: thumb

        required property int index
        required property var model
        property int thumbSize: 88
        property Item mediaView: null
        readonly property QtObject user: model.user !== undefined ? model.user : null
        readonly property bool selected: !!root.selector && !!user && root.selector.selectedUser === user
        readonly property bool framed: selected || thumbHover.hovered

        objectName: "mediaViewThumb"
        width: thumbSize
        height: thumbSize + DesignTokens.sizeSpacingSmall + DesignTokens.sizeFontSmall
        activeFocusOnTab: true
        Keys.onReturnPressed: root.selector.selectIndex(index)
        Keys.onSpacePressed: root.selector.selectIndex(index)

        Rectangle {
            id: square
            width: thumb.thumbSize
            height: thumb.thumbSize
            radius: DesignTokens.sizeRadiusMedium
            color: DesignTokens.colorBackgroundPanelUserMedia

            UserVideoElement {
                objectName: "mediaViewThumbVideo"
                anchors.fill: parent
                user: thumb.user
                type: UserVideoElement.TypeScreen
                style: UserVideoElement.StyleScreenThumb
                interactive: false
                requestStreamQuality: StreamQuality.LowQuality
                radius: DesignTokens.sizeRadiusMedium + (thumb.framed ? 1 : 0)
            }

            Rectangle {
                objectName: "mediaViewThumbFrame"
                anchors.fill: parent
                radius: parent.radius
                color: "transparent"
                border.width: 2
                border.color: DesignTokens.colorFeedbackInfoBase
                visible: thumb.framed || thumb.activeFocus
            }
        }

        Text {
            objectName: "mediaViewThumbName"
            anchors.top: square.bottom
            anchors.topMargin: DesignTokens.sizeSpacingSmall / 2
            width: thumb.width
            size: DesignTokens.sizeFontSmall
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            color: thumb.selected ? DesignTokens.colorFontPrimary : DesignTokens.colorFontSecondary
            font.weight: thumb.selected ? Font.Medium : Font.Normal
            text: thumb.user ? thumb.user.name : ""
        }

        HoverHandler {
            id: thumbHover
            cursorShape: Qt.PointingHandCursor
        }

        MouseArea {
            anchors.fill: parent
            pressAndHoldInterval: Style.pressAndHoldInterval
            onClicked: root.selector.selectIndex(thumb.index)
            onDoubleClicked: {
                if (root.multiWindow)
                    root.toggleUserPopout(thumb.user)
            }
            onPressAndHold: {
                if (root.multiWindow)
                    root.toggleUserPopout(thumb.user)
            }
        }

        MediaViewPopoutMenuArea {
            user: thumb.user
        }
    }
}
