import QtQuick
import QtQuick.Templates as T
import QtTest
import Quintel
import Quintel.Controls
import KorvantaGallery

// One sheet per type: its states side by side, each reached as a user reaches it (the pointer for
// hover, a held button for pressed, Tab for keyboard focus), captioned, over a palette of the
// gallery's own (the library's colours are unset by design).
Item {
    id: root
    width: 1400
    height: 900

    readonly property color paper: "#f4f4f4"
    readonly property color ink: "#202020"
    readonly property color accent: "#2f6fdb"

    Rectangle {
        anchors.fill: parent
        color: root.paper
    }

    Rectangle {
        id: tabStart
        width: 4
        height: 4
        activeFocusOnTab: true
    }

    // Where each state is staged before it is photographed.
    Item {
        id: studio
        x: 20
        y: 20
        width: 600
        height: 300
    }

    // Sheets are put together once their states are photographed and gone, over the whole
    // window; a wide sheet wraps its states onto more rows.
    Item {
        id: sheetArea
        width: root.width
        height: root.height
    }

    Component {
        id: sheetComponent
        Rectangle {
            property string title
            property var shots: []
            color: root.paper
            width: Math.max(titleText.width, cells.childrenRect.width) + 24
            height: titleText.height + cells.childrenRect.height + 36

            Text {
                id: titleText
                x: 12
                y: 8
                text: parent.title
                color: root.ink
                size: 18
                weight: 700
            }

            Flow {
                id: cells
                x: 12
                y: titleText.height + 20
                width: root.width - 24
                spacing: 16
                Repeater {
                    model: shots
                    Column {
                        spacing: 4
                        Rectangle {
                            width: shot.width + 8
                            height: shot.height + 8
                            color: "white"
                            border.color: "#c8c8c8"
                            Image {
                                id: shot
                                x: 4
                                y: 4
                                source: modelData.url
                            }
                        }
                        Text {
                            text: modelData.caption
                            color: root.ink
                            size: 12
                        }
                    }
                }
            }
        }
    }

    // Palette: a distinct colour per state.
    Component {
        id: buttonComponent
        Button {
            text: "Join room"
            sizeFont: 14
            width: 140
            height: 40
            radius: 6
            colorBackground.up: "#2f6fdb"
            colorBackground.hover: "#4a86f0"
            colorBackground.pressed: "#1d4fa8"
            colorBackground.flat: "transparent"
            colorBackgroundChecked.up: "#2e9e5b"
            colorBackgroundChecked.hover: "#3dbb70"
            colorBackgroundChecked.pressed: "#227a45"
            colorBackgroundDisabled: "#b0b0b0"
            colorContent: "white"
            colorContentChecked: "white"
            colorContentDisabled: "#606060"
            Component.onCompleted: T.ToolTip.delay = 0
        }
    }
    Component {
        id: checkBoxComponent
        CheckBox {
            text: "Mute on join"
            sizeText: 14
            spacing: 6
            sourceIndicatorUnchecked: "\u2610"
            sourceIndicatorChecked: "\u2611"
            sourceIndicatorPartiallyChecked: "\u229f"
            colorUnchecked: "#505050"
            colorIndicatorChecked: "#2f6fdb"
            colorIndicatorDisabled: "#b0b0b0"
            colorText: root.ink
            colorTextChecked: "#1d4fa8"
            colorTextDisabled: "#a0a0a0"
        }
    }
    Component {
        id: switchComponent
        Switch {
            text: "Camera"
            sizeText: 14
            spacing: 8
            indicatorHeight: 20
            handleHeight: 16
            backgroundRadius: 10
            handleRadius: 8
            colorBackground: "#c0c0c0"
            colorBackgroundChecked: "#2e9e5b"
            colorBackgroundDisabled: "#e0e0e0"
            colorHandle: "white"
            colorHandleChecked: "white"
            colorHandleDisabled: "#f4f4f4"
            colorText: root.ink
            colorTextChecked: "#227a45"
            colorTextDisabled: "#a0a0a0"
        }
    }
    Component {
        id: radioComponent
        RadioButton {
            text: "Speaker view"
            sizeText: 14
            spacing: 6
            sourceIndicatorUnchecked: "\u25cb"
            sourceIndicatorChecked: "\u25c9"
            colorUnchecked: "#505050"
            colorIndicatorChecked: "#2f6fdb"
            colorIndicatorDisabled: "#b0b0b0"
            colorText: root.ink
            colorTextChecked: "#1d4fa8"
            colorTextDisabled: "#a0a0a0"
        }
    }
    Component {
        id: sliderComponent
        Slider {
            width: 200
            height: 30
            value: 0.4
            colorHandle: "#2f6fdb"
            colorTrack: "#c8c8c8"
            colorHandleDisabled: "#909090"
            colorTrackDisabled: "#e0e0e0"
        }
    }
    Component {
        id: fieldComponent
        TextField {
            width: 220
            targetHeight: 40
            spacing: 12
            supplementaryTextMargin: 4
            widthBorderUp: 1
            widthBorderFocused: 2
            colorBorder.up: "#909090"
            colorBorder.hover: "#505050"
            colorBorder.focused: "#2f6fdb"
            colorBorderDisabled: "#d0d0d0"
            colorError: "#c62828"
            colorSupplementaryText: "#c62828"
            colorInputText: root.ink
            colorPlaceholder: "#909090"
            colorPlaceholderDisabled: "#c0c0c0"
            placeholder.text: "Display name"
        }
    }
    Component {
        id: chipComponent
        NotificationChip {
            count: 3
            colorBackground: "white"
            colorBorder: "#909090"
            colorDefault: "#505050"
            colorInfo: "#2f6fdb"
            colorWarning: "#e69a00"
            colorDanger: "#c62828"
            textItem.color: root.ink
            iconSource: "\u2605"
            displayBorder: true
        }
    }
    Component {
        id: busyComponent
        BusyIndicator {
            size: 40
            borderWidth: 4
            color: "#2f6fdb"
        }
    }
    Component {
        id: crtComponent
        Item {
            width: 160
            height: 120
            property alias effect: effect
            Rectangle {
                id: picture
                anchors.fill: parent
                color: "#3fb950"
                visible: false
                Text { anchors.centerIn: parent; text: "korvanta"; color: "white"; size: 20 }
            }
            CRTShaderEffect {
                id: effect
                anchors.fill: parent
                source: ShaderEffectSource { sourceItem: picture; hideSource: true }
            }
        }
    }
    Component {
        id: overlayComponent
        Item {
            width: 80
            height: 80
            Rectangle { id: shape; anchors.fill: parent; radius: 40; color: "black"; visible: false }
            ColorOverlay { anchors.fill: parent; source: shape; color: "#c62828" }
        }
    }
    Component {
        id: opacityMaskComponent
        Item {
            width: 80
            height: 80
            Rectangle { id: fill; anchors.fill: parent; color: "#2f6fdb"; visible: false }
            Item {
                id: maskShape
                anchors.fill: parent
                visible: false
                Rectangle { width: 40; height: 80; color: "black" }
            }
            OpacityMask { anchors.fill: parent; source: fill; maskSource: maskShape }
        }
    }


    Component {
        id: busyIndicatorComponent
        Item {
            width: 60
            height: 60
            BusyIndicator { anchors.centerIn: parent; size: 40; borderWidth: 4; color: "#2f6fdb" }
        }
    }
    Component {
        id: listItemComponent
        ListItemTwoLine {
            width: 240
            interactive: true
            hoverEnabled: true
            text: "Ada Lovelace"
            description: "In the lobby"
            colorBackground.up: "white"
            colorBackground.hover: "#dbe7fb"
            colorBackground.pressed: "#b7cdf5"
            colorBackground.highlight: "#fff3c4"
            primaryText.color: root.ink
            secondaryText.color: "#707070"
        }
    }
    Component {
        id: accordionComponent
        ListItemAccordion {
            width: 240
            text: "Microphone"
            description: "Built-in"
            backgroundColorExpanded: "#e8eefb"
            iconIndicator.name: "\u25bc"
            iconIndicatorColor: "#505050"
            iconIndicatorColorExpanded: "#2f6fdb"
            primaryTextColor: root.ink
            secondaryTextColor: "#707070"
            titleListItem.colorBackground.up: "white"
            Rectangle { width: 240; height: 30; color: "#f8f8f8"; Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "Headset"; color: root.ink } }
            Rectangle { width: 240; height: 30; color: "#f8f8f8"; Text { x: 12; anchors.verticalCenter: parent.verticalCenter; text: "USB microphone"; color: root.ink } }
        }
    }
    Component {
        id: panelComponent
        Item {
            width: 220
            height: 140
            property alias panel: panel
            Panel {
                id: panel
                x: 20
                y: 20
                width: 180
                height: 100
                title: "Participants"
                radius: 8
                background.color: "white"
                borderColor: "#c0c0c0"
                borderWidth: 1
                Text { x: 12; text: "Panel content"; color: root.ink }
            }
        }
    }
    Component {
        id: selectComponent
        Select {
            width: 220
            targetHeight: 44
            spacing: 12
            widthBorderUp: 1
            widthBorderFocused: 2
            colorBorder.up: "#909090"
            colorBorder.hover: "#505050"
            colorBorder.focused: "#2f6fdb"
            colorText: root.ink
            colorTextFocused: "#2f6fdb"
            colorTextDisabled: "#a0a0a0"
            colorDropDownIcon: "#505050"
            colorDropDownIconFocused: "#2f6fdb"
            colorDropDownIconDisabled: "#c0c0c0"
            primaryText.text: "Speaker view"
            secondaryText.text: "Layout"
            dropDownIcon.name: "\u25bc"
        }
    }
    Component {
        id: scrollBarHost
        Item {
            width: 40
            height: 120
            ScrollBar {
                anchors.right: parent.right
                height: parent.height
                size: 0.3
                position: 0.2
                colorUp: "#909090"
                colorPressed: "#2f6fdb"
            }
        }
    }
    Component {
        id: linkComponent
        TextLink {
            linkText: "Privacy policy"
            color: "#2f6fdb"
            colorDisabled: "#a0a0a0"
        }
    }
    // Dialogs live in their window's overlay: each gets a window of its own.
    Component {
        id: dialogHost
        QuintelWindow {
            width: 520
            height: 300
            visible: true
            color: "#e8e8e8"
            property alias dialog: dialog
            DialogAlert {
                id: dialog
                preferredWidth: 320
                leftRightMargin: 16
                colorOverlay: Qt.rgba(0, 0, 0, 0.4)
                // Dimmed at once, so the picture does not catch the fade half way.
                animatorOverlayOpacity: NumberAnimation { duration: 0 }
                panel.background.color: "white"
                panel.radius: 8
                panel.topPadding: 12
                panel.bottomPadding: 12
                title.text: "Leave the room?"
                title.color: root.ink
                description.text: "You can come back at any time."
                description.color: "#505050"
                dialogActions.topPadding: 12
                // The library leaves the side margins to its users; the sheet gives the kit's 16.
                headerColumn.anchors.leftMargin: 16
                headerColumn.anchors.rightMargin: 16
                description.anchors.leftMargin: 16
                description.anchors.rightMargin: 16
                dialogActions.anchors.leftMargin: 16
                dialogActions.anchors.rightMargin: 16
                dialogActions.primaryRow.spacing: 8
                dialogActions.primary: Rectangle { width: 90; height: 32; radius: 4; color: "#c62828"; Text { anchors.centerIn: parent; text: "Leave"; color: "white" } }
                dialogActions.secondary: Rectangle { width: 90; height: 32; radius: 4; color: "#e0e0e0"; Text { anchors.centerIn: parent; text: "Stay"; color: root.ink } }
            }
        }
    }
    Component {
        id: videoComponent
        Item {
            width: 160
            height: 120
            property alias effect: effect
            Item {
                id: source
                anchors.fill: parent
                visible: false
                Rectangle { anchors.fill: parent; color: "#c62828" }
                Rectangle { anchors.centerIn: parent; width: 80; height: 60; color: "#2f6fdb" }
            }
            VideoShaderEffect {
                id: effect
                anchors.fill: parent
                sourceSize: Qt.size(160, 120)
                sharpness: 0
                vibrance: 0
                bilinearFilterAlpha: 0
                source: ShaderEffectSource { sourceItem: source; hideSource: true }
            }
        }
    }

    // Tool tips live in their window's overlay: each stage is a window whose anchor item opens
    // the tool tip while the pointer is over it.
    Component {
        id: tooltipHost
        QuintelWindow {
            id: tooltipWindow
            property real anchorX: 190
            property real anchorY: 30
            property string tipText: "Share your screen"
            property alias anchorItem: anchorItem
            property alias tip: tip
            width: 480
            height: 150
            visible: true
            color: "#e8e8e8"
            Rectangle {
                id: anchorItem
                x: tooltipWindow.anchorX
                y: tooltipWindow.anchorY
                width: 100
                height: 30
                radius: 4
                color: "#2f6fdb"
                Text { anchors.centerIn: parent; text: "Share"; color: "white"; size: 14 }
                HoverHandler { id: anchorHover }
                Tooltip {
                    id: tip
                    visible: anchorHover.hovered
                    delayInterval: 50
                    text: tooltipWindow.tipText
                    verticalMargin: 6
                    padding: 6
                    radius: 4
                    widthBorder: 1
                    colorBackground: "#303030"
                    colorBorder: "#101010"
                    colorFont: "white"
                    sizeFont: 13
                }
            }
        }
    }
    Component {
        id: menuHost
        QuintelWindow {
            property alias menu: menu
            width: 420
            height: 300
            visible: true
            color: "#e8e8e8"
            SelectMenu {
                id: menu
                preferredWidth: 260
                leftRightMargin: 16
                colorOverlay: Qt.rgba(0, 0, 0, 0.3)
                panel.background.color: "white"
                panel.radius: 8
                panel.topPadding: 6
                panel.bottomPadding: 6
                model: ["Speaker view", "Gallery view", "Presentation", "Side by side"]
                delegate: ListItemSingleLine {
                    interactive: true
                    checkable: true
                    checked: index === 1
                    highlightWhenChecked: true
                    preferredHeight: 36
                    leftPadding: 12
                    text: modelData
                    primaryText.color: root.ink
                    colorBackground.up: "white"
                    colorBackground.hover: "#dbe7fb"
                    colorBackground.pressed: "#b7cdf5"
                    colorBackground.highlight: "#fff3c4"
                }
            }
        }
    }
    Component {
        id: declaredMenuHost
        QuintelWindow {
            property alias menu: menu
            width: 420
            height: 300
            visible: true
            color: "#e8e8e8"
            SelectMenu {
                id: menu
                preferredWidth: 200
                colorOverlay: Qt.rgba(0, 0, 0, 0.3)
                panel.background.color: "white"
                panel.radius: 8
                panel.topPadding: 6
                panel.bottomPadding: 6
                ListItemSingleLine {
                    interactive: true; preferredHeight: 36; leftPadding: 12; text: "Mute"
                    primaryText.color: root.ink; colorBackground.up: "white"; colorBackground.hover: "#dbe7fb"
                    colorBackground.pressed: "#b7cdf5"
                }
                ListItemSingleLine {
                    interactive: true; preferredHeight: 36; leftPadding: 12; text: "Pin"
                    checkable: true; checked: true; highlightWhenChecked: true
                    primaryText.color: root.ink; colorBackground.up: "white"; colorBackground.hover: "#dbe7fb"
                    colorBackground.pressed: "#b7cdf5"; colorBackground.highlight: "#fff3c4"
                }
                ListItemSingleLine {
                    interactive: true; preferredHeight: 36; leftPadding: 12; text: "Remove from room"
                    primaryText.color: "#c62828"; colorBackground.up: "white"; colorBackground.hover: "#fbdcdc"
                    colorBackground.pressed: "#f5b7b7"
                }
            }
        }
    }
    Component {
        id: multilineComponent
        TextFieldMultiline {
            width: 240
            targetHeight: 80
            spacing: 12
            supplementaryTextMargin: 4
            widthBorderUp: 1
            widthBorderFocused: 2
            colorBorder.up: "#909090"
            colorBorder.hover: "#505050"
            colorBorder.focused: "#2f6fdb"
            colorBorderDisabled: "#d0d0d0"
            colorError: "#c62828"
            colorSupplementaryText: "#c62828"
            colorInputText: root.ink
            colorInputTextDisabled: "#a0a0a0"
            colorPlaceholder: "#909090"
            colorPlaceholderDisabled: "#c0c0c0"
            placeholder.text: "Write a message"
        }
    }
    Component {
        id: listItemSliderComponent
        ListItemSlider {
            width: 320
            text: "Volume"
            leftPadding: 12
            rightPadding: 12
            contentLeftMargin: 40
            contentRightMargin: 12
            from: 0
            to: 1
            stepSize: 0.05
            labelMultiplier: 100
            initialValue: 0.4
            primaryText.color: root.ink
            input.color: root.ink
            suffix.text: "%"
            suffix.color: "#505050"
            errorIndicator.color: "#c62828"
            errorIndicator.height: 2
            colorBackground.up: "white"
            slider.colorHandle: "#2f6fdb"
            slider.colorTrack: "#c8c8c8"
            slider.colorHandleDisabled: "#909090"
            slider.colorTrackDisabled: "#e0e0e0"
        }
    }
    Component {
        id: maskComponent
        Item {
            width: 120
            height: 120
            property alias mask: mask
            Rectangle {
                id: picture
                anchors.fill: parent
                color: "#2f6fdb"
                visible: false
                Rectangle { x: 0; y: 0; width: 60; height: 60; color: "#3fb950" }
            }
            Rectangle { id: circle; anchors.fill: parent; radius: 60; color: "black"; visible: false }
            Mask {
                id: mask
                anchors.fill: parent
                source: picture
                mask: circle
            }
        }
    }
    Component {
        id: fpsComponent
        Item {
            width: 80
            height: 30
            property alias fps: fps
            FPS { id: fps }
        }
    }

    // A plain dialog, in a window of its own like the alert.
    Component {
        id: plainDialogHost
        QuintelWindow {
            width: 520
            height: 300
            visible: true
            color: "#e8e8e8"
            property alias dialog: dialog
            Text { x: 16; y: 16; text: "Room lobby"; color: root.ink; size: 16 }
            Dialog {
                id: dialog
                preferredWidth: 320
                leftRightMargin: 16
                colorOverlay: Qt.rgba(0, 0, 0, 0.4)
                // Dimmed at once, so the picture does not catch the fade half way.
                animatorOverlayOpacity: NumberAnimation { duration: 0 }
                title: "Settings"
                panel.background.color: "white"
                panel.radius: 8
                panel.topPadding: 12
                panel.bottomPadding: 12
                Text { x: 16; text: "Settings"; color: root.ink; size: 16; weight: 700 }
                Text { x: 16; width: dialog.popup.width - 32; text: "Choose a camera and a microphone before you join."; wrapMode: Text.Wrap; color: root.ink; size: 14 }
                Rectangle { x: 16; width: 120; height: 28; radius: 4; color: "#2f6fdb"; Text { anchors.centerIn: parent; text: "Done"; color: "white" } }
            }
        }
    }
    Component {
        id: singleLineComponent
        ListItemSingleLine {
            width: 260
            interactive: true
            hoverEnabled: true
            text: "Ada Lovelace"
            description: "Host"
            textSpacing: 8
            contentLeftMargin: 12
            contentRightMargin: 12
            colorBackground.up: "white"
            colorBackground.hover: "#dbe7fb"
            colorBackground.pressed: "#b7cdf5"
            colorBackground.highlight: "#fff3c4"
            primaryText.color: root.ink
            secondaryText.color: "#707070"
        }
    }
    // Three check states and a switch in one row, each in a cell that takes the keyboard focus.
    Component {
        id: controlRowComponent
        ControlRow {
            id: controlRow
            property int checkState: Qt.Unchecked
            readonly property alias firstCell: firstCell
            readonly property alias secondCell: secondCell
            spacing: 8
            background.color: "#e8eefb"
            background.radius: 6
            Rectangle {
                id: firstCell
                width: 44; height: 36; radius: 4; activeFocusOnTab: true
                color: activeFocus ? "#dbe7fb" : "white"
                border.color: activeFocus ? root.accent : "#c8c8c8"
                border.width: activeFocus ? 2 : 1
                ControlIndicatorIcon {
                    anchors.centerIn: parent
                    enabled: controlRow.enabled
                    size: 22
                    checkState: controlRow.checkState
                    sourceUnchecked: "\u2610"
                    sourceChecked: "\u2611"
                    sourcePartiallyChecked: "\u229f"
                    colorUnchecked: "#505050"
                    colorChecked: "#2f6fdb"
                    colorDisabled: "#b0b0b0"
                }
            }
            Rectangle {
                id: secondCell
                width: 44; height: 36; radius: 4; activeFocusOnTab: true
                color: activeFocus ? "#dbe7fb" : "white"
                border.color: activeFocus ? root.accent : "#c8c8c8"
                border.width: activeFocus ? 2 : 1
                ControlIndicatorIcon {
                    anchors.centerIn: parent
                    enabled: controlRow.enabled
                    size: 22
                    checked: controlRow.checkState !== Qt.Unchecked
                    sourceUnchecked: "\u25cb"
                    sourceChecked: "\u25c9"
                    colorUnchecked: "#505050"
                    colorChecked: "#2f6fdb"
                    colorDisabled: "#b0b0b0"
                }
            }
            Rectangle {
                width: 60; height: 36; radius: 4; activeFocusOnTab: true
                color: activeFocus ? "#dbe7fb" : "white"
                border.color: activeFocus ? root.accent : "#c8c8c8"
                border.width: activeFocus ? 2 : 1
                ControlIndicatorSwitch {
                    anchors.centerIn: parent
                    enabled: controlRow.enabled
                    checked: controlRow.checkState !== Qt.Unchecked
                    indicatorHeight: 20
                    handleHeight: 16
                    backgroundRadius: 10
                    handleRadius: 8
                    colorBackground: "#c0c0c0"
                    colorBackgroundChecked: "#2e9e5b"
                    colorBackgroundDisabled: "#e0e0e0"
                    colorHandle: "white"
                    colorHandleChecked: "white"
                    colorHandleDisabled: "#f4f4f4"
                }
            }
        }
    }
    Component {
        id: dividerComponent
        Column {
            property alias divider: divider
            width: 200
            spacing: 6
            Text { text: "Microphone"; color: root.ink; size: 14 }
            Divider { id: divider; color: "#c8c8c8" }
            Text { text: "Speaker"; color: root.ink; size: 14 }
        }
    }
    Component {
        id: dropShadowComponent
        Item {
            property alias shadow: shadow
            width: 200
            height: 140
            Rectangle { id: card; x: 40; y: 30; width: 120; height: 70; radius: 8; color: "white"; border.color: "#e0e0e0" }
            DropShadow {
                id: shadow
                anchors.fill: card
                source: card
                z: -1
                color: Qt.rgba(0, 0, 0, 0.5)
                horizontalOffset: 0
                verticalOffset: 6
                blur: 0
            }
        }
    }
    Component {
        id: gradientComponent
        Rectangle {
            property alias background: background
            width: 200
            height: 48
            radius: 6
            gradient: GradientControlBackground { id: background; color: "#2f6fdb" }
            Text { anchors.centerIn: parent; text: "Join room"; color: "white"; size: 14 }
        }
    }
    Component {
        id: debugRectangleComponent
        Item {
            property alias tint: tint
            width: 200
            height: 100
            Rectangle { id: target; x: 30; y: 20; width: 140; height: 60; color: "white"; border.color: "#c8c8c8"
                        Text { anchors.centerIn: parent; text: "Video tile"; color: root.ink } }
            DebugRectangle { id: tint; target: target }
        }
    }
    Component {
        id: geometryOverlayComponent
        Row {
            width: 240
            height: 60
            spacing: 10
            Rectangle { width: 70; height: 60; color: "white"; GeometryDebugOverlay {} }
            Rectangle { width: 70; height: 40; color: "white"; GeometryDebugOverlay { index: 1 } }
            Rectangle { width: 70; height: 50; color: "white"; GeometryDebugOverlay { index: 2; showSize: true } }
        }
    }
    Component {
        id: crosshairComponent
        Item {
            property alias crosshair: crosshair
            width: 160
            height: 110
            Crosshair { id: crosshair; x: 30; y: 25; width: 101; height: 61 }
        }
    }
    // The window's own overlays, switched on as the developer settings do.
    Component {
        id: overlayWindowHost
        QuintelWindowBase {
            width: 360
            height: 200
            visible: true
            color: "#e8e8e8"
            readonly property alias focusTarget: focusTarget
            readonly property Item overlay: T.Overlay.overlay
            // The frame-rate label, once the overlay has loaded it.
            readonly property Item fpsLabel: {
                var items = overlay ? overlay.children : []
                for (var i = 0; i < items.length; ++i) {
                    if (items[i].item && items[i].item.value !== undefined)
                        return items[i].item
                }
                return null
            }
            Rectangle {
                id: focusTarget
                x: 60
                y: 50
                width: 140
                height: 40
                radius: 4
                color: "white"
                activeFocusOnTab: true
                Text { anchors.centerIn: parent; text: "Share screen"; color: root.ink }
            }
        }
    }
    Component {
        id: selectableTextComponent
        SelectableText {
            width: 260
            color: root.ink
            selectionColor: "#b7cdf5"
            selectedTextColor: root.ink
            linkColor: root.accent
            font.pixelSize: 14
            htmlText: "The meeting starts at <b>10:00</b>. Agenda: <a href='https://example.com/agenda'>shared notes</a>."
        }
    }
    Component {
        id: richTextComponent
        RichText {
            width: 260
            color: root.ink
            linkColor: root.accent
            size: 14
            richText: "Recording is <i>on</i>. Read the <a href='https://example.com/policy'>recording policy</a>."
        }
    }

    TestCase {
        id: gallery
        name: "Gallery"
        when: windowShown

        // Stages one state, photographs it and keeps the picture for the sheet.
        function shoot(type, state, component, properties, arrange) {
            var item = createTemporaryObject(component, studio, properties || {})
            // A window is photographed through its content.
            var target = item.contentItem !== undefined && item.visibility !== undefined ? item.contentItem : item
            waitForItemPolished(target)
            if (arrange)
                arrange(item)
            waitForRendering(target)
            verify(GalleryWriter.save(target, type + "/" + state, type + " " + state))
            mouseRelease(root, 1399, 899)
            mouseMove(root, 1399, 899)
            tabStart.forceActiveFocus()
            var shot = { caption: state, url: "file://" + GalleryWriter.folder + "/" + type + "/" + state + ".png" }
            item.destroy()
            wait(0)
            // A stage window of its own took the activation: the gallery's window gets it back.
            var window = root.Window.window
            if (!window.active) {
                window.requestActivate()
                tryVerify(function () { return window.active })
            }
            return shot
        }

        function saveSheet(type, module, shots) {
            for (var i = 1; i < shots.length; ++i)
                verify(!GalleryWriter.identical(type + "/" + shots[i].caption, type + "/" + shots[0].caption),
                       type + " " + shots[i].caption + " looks like its resting state")
            var sheet = createTemporaryObject(sheetComponent, sheetArea, { title: type + "  (" + module + ")", shots: shots })
            waitForItemPolished(sheet)
            waitForRendering(sheet)
            verify(GalleryWriter.save(sheet, type, module + ": " + shots.map(function (s) { return s.caption }).join(", ")))
            sheet.destroy()
        }

        function hover(item) { mouseMove(item, item.width / 2, item.height / 2) }
        function press(item) { mousePress(item, item.width / 2, item.height / 2) }
        function typeText(text) {
            for (var i = 0; i < text.length; ++i)
                keyClick(text[i])
        }
        function tabTo(item) {
            tabStart.forceActiveFocus()
            keyClick(Qt.Key_Tab)
        }

        function test_buttons() {
            saveSheet("Button", "Quintel.Controls", [
                shoot("Button", "rest", buttonComponent),
                shoot("Button", "hover", buttonComponent, {}, hover),
                shoot("Button", "pressed", buttonComponent, {}, press),
                shoot("Button", "keyboard focus", buttonComponent, {}, tabTo),
                shoot("Button", "checked", buttonComponent, { checkable: true, remoteChecked: true }),
                shoot("Button", "disabled", buttonComponent, { enabled: false }),
                shoot("Button", "busy", buttonComponent, { busy: true })
            ])
        }

        function test_checkables() {
            saveSheet("CheckBox", "Quintel.Controls", [
                shoot("CheckBox", "unchecked", checkBoxComponent),
                shoot("CheckBox", "checked", checkBoxComponent, { remoteChecked: true }),
                shoot("CheckBox", "partial", checkBoxComponent, { tristate: true, checkState: Qt.PartiallyChecked }),
                shoot("CheckBox", "keyboard focus", checkBoxComponent, {}, tabTo),
                shoot("CheckBox", "disabled", checkBoxComponent, { enabled: false })
            ])
            saveSheet("Switch", "Quintel.Controls", [
                shoot("Switch", "off", switchComponent),
                shoot("Switch", "on", switchComponent, { remoteChecked: true }),
                shoot("Switch", "keyboard focus", switchComponent, {}, tabTo),
                shoot("Switch", "disabled on", switchComponent, { remoteChecked: true, enabled: false })
            ])
            saveSheet("RadioButton", "Quintel.Controls", [
                shoot("RadioButton", "unchecked", radioComponent),
                shoot("RadioButton", "checked", radioComponent, { remoteChecked: true }),
                shoot("RadioButton", "keyboard focus", radioComponent, {}, tabTo),
                shoot("RadioButton", "disabled", radioComponent, { enabled: false })
            ])
        }

        function test_inputs() {
            saveSheet("Slider", "Quintel.Controls", [
                shoot("Slider", "rest", sliderComponent),
                shoot("Slider", "minimum", sliderComponent, { value: 0 }),
                shoot("Slider", "input level", sliderComponent, { inputLevelMode: true, inputLevelValue: 0.7 }),
                shoot("Slider", "disabled", sliderComponent, { enabled: false })
            ])
            saveSheet("TextField", "Quintel.Controls", [
                shoot("TextField", "rest", fieldComponent),
                shoot("TextField", "hover", fieldComponent, {}, hover),
                shoot("TextField", "focused", fieldComponent, {}, function (field) { field.input.forceActiveFocus(Qt.TabFocusReason) }),
                shoot("TextField", "error", fieldComponent, { displayError: true }, function (field) { field.error.text = "Name taken" }),
                shoot("TextField", "disabled", fieldComponent, { enabled: false, text: "Ada" })
            ])
        }

        function test_indicators() {
            saveSheet("NotificationChip", "Quintel", [
                shoot("NotificationChip", "3", chipComponent),
                shoot("NotificationChip", "99+", chipComponent, { count: 120 }),
                shoot("NotificationChip", "info accent", chipComponent, { style: NotificationChip.Style.Info, displayAccentBorder: true }),
                shoot("NotificationChip", "danger", chipComponent, { style: NotificationChip.Style.Danger })
            ])
        }


        function test_lists() {
            saveSheet("BusyIndicator", "Quintel.Controls", [shoot("BusyIndicator", "spinning", busyIndicatorComponent)])
            saveSheet("ListItemTwoLine", "Quintel", [
                shoot("ListItemTwoLine", "rest", listItemComponent),
                shoot("ListItemTwoLine", "hover", listItemComponent, {}, hover),
                shoot("ListItemTwoLine", "pressed", listItemComponent, {}, press),
                shoot("ListItemTwoLine", "highlight", listItemComponent, { highlight: true }),
                shoot("ListItemTwoLine", "keyboard focus", listItemComponent, {}, tabTo)
            ])
            saveSheet("ListItemAccordion", "Quintel.Controls", [
                shoot("ListItemAccordion", "collapsed", accordionComponent),
                shoot("ListItemAccordion", "expanded", accordionComponent, {}, function (item) { item.open() }),
                shoot("ListItemAccordion", "disabled", accordionComponent, { enabled: false })
            ])
            saveSheet("Select", "Quintel.Controls", [
                shoot("Select", "rest", selectComponent),
                shoot("Select", "open", selectComponent, { isOpen: true }),
                shoot("Select", "keyboard focus", selectComponent, {}, tabTo),
                shoot("Select", "disabled", selectComponent, { enabled: false })
            ])
            saveSheet("ScrollBar", "Quintel.Controls", [
                shoot("ScrollBar", "slim", scrollBarHost),
                shoot("ScrollBar", "hover", scrollBarHost, {}, function (item) { mouseMove(item, 36, 50) })
            ])
            saveSheet("TextLink", "Quintel.Controls", [
                shoot("TextLink", "rest", linkComponent),
                shoot("TextLink", "hover", linkComponent, {}, hover),
                shoot("TextLink", "disabled", linkComponent, { enabled: false })
            ])
        }

        function test_panelAndDialog() {
            var plain = shoot("Panel", "plain", panelComponent)
            var shadowed = shoot("Panel", "shadow", panelComponent, {}, function (item) {
                item.panel.dropShadowColor = Qt.rgba(0, 0, 0, 0.6)
                item.panel.dropShadowBlur = 12
                item.panel.dropShadowVerticalOffset = 6
                item.panel.enableDropShadow = true
            })
            saveSheet("Panel", "Quintel", [plain, shadowed])
            // The shadow lies outside the panel, below it.
            var below = GalleryWriter.pixel("Panel/shadow", 110, 126)
            var farBelow = GalleryWriter.pixel("Panel/plain", 110, 126)
            verify(below.r < farBelow.r - 0.05, "shadow below the panel: " + below + " against " + farBelow)

            saveSheet("DialogAlert", "Quintel.Controls", [
                shoot("DialogAlert", "open wide", dialogHost, {}, function (item) {
                    item.dialog.popup.open()
                    tryVerify(function () { return item.dialog.isOpen })
                }),
                shoot("DialogAlert", "open squeezed", dialogHost, { width: 300 }, function (item) {
                    item.dialog.popup.open()
                    tryVerify(function () { return item.dialog.isOpen })
                })
            ])
        }

        function test_videoZoom() {
            saveSheet("VideoShaderEffect", "Quintel", [
                shoot("VideoShaderEffect", "zoom 0", videoComponent),
                shoot("VideoShaderEffect", "zoom 0.5", videoComponent, {}, function (item) { item.effect.zoomFactor = 0.5 })
            ])
            // At zoom 0.5 the corner shows what lay halfway to the centre: the blue middle.
            var corner = GalleryWriter.pixel("VideoShaderEffect/zoom 0.5", 2, 2)
            verify(corner.b > 0.6 && corner.r < 0.4, "centre of the source: " + corner)
        }

        function hoverTooltipAnchor(host) {
            // Near the item's lower edge, which a tool tip moved over the item leaves free.
            mouseMove(host.contentItem, host.anchorItem.x + 50, host.anchorItem.y + 28)
            tryVerify(function () { return host.tip.opacity === 1 }, 3000,
                      "tool tip at " + host.anchorX + ", " + host.anchorY + " opaque after its delay: "
                      + host.tip.visible + " " + host.tip.opacity)
            waitForRendering(host.contentItem)
        }

        function test_tooltip() {
            var rest = shoot("Tooltip", "rest", tooltipHost)
            var shown = shoot("Tooltip", "after delay", tooltipHost, {}, function (host) {
                hoverTooltipAnchor(host)
                compare(host.tip.x, (host.anchorItem.width - host.tip.width) / 2)
                verify(host.tip.y > 0)
            })
            // No room below: it moves up by its margin, over its item.
            var flipped = shoot("Tooltip", "bottom edge", tooltipHost, { anchorY: 118 }, function (host) {
                hoverTooltipAnchor(host)
                compare(host.tip.y, -6)
            })
            var right = shoot("Tooltip", "right edge", tooltipHost, { anchorX: 380 }, function (host) {
                hoverTooltipAnchor(host)
                compare(host.tip.x, host.anchorItem.width - host.tip.width)
            })
            var left = shoot("Tooltip", "left edge", tooltipHost, { anchorX: 0 }, function (host) {
                hoverTooltipAnchor(host)
                compare(host.tip.x, 0)
            })
            var wrapped = shoot("Tooltip", "wrapped", tooltipHost, {
                anchorX: 40,
                tipText: "Everyone in the room sees what you share, until you stop sharing or leave the room"
            }, function (host) {
                hoverTooltipAnchor(host)
                compare(host.tip.contentItem.implicitWidth, host.tip.maximumWidth)
            })
            saveSheet("Tooltip", "Quintel.Controls", [rest, shown, flipped, right, left, wrapped])
        }

        function openMenu(host) {
            host.requestActivate()
            tryVerify(function () { return host.active })
            host.menu.open()
            tryVerify(function () { return host.menu.isOpen })
            waitForRendering(host.contentItem)
        }

        function test_menus() {
            saveSheet("SelectMenu", "Quintel.Controls", [
                shoot("SelectMenu", "closed", menuHost),
                shoot("SelectMenu", "open wide", menuHost, {}, function (host) {
                    openMenu(host)
                    verify(host.menu.selectedDelegateItem.activeFocus)
                }),
                shoot("SelectMenu", "open squeezed", menuHost, { width: 220 }, function (host) {
                    openMenu(host)
                    verify(host.menu.squeezedHorizontally)
                }),
                shoot("SelectMenu", "declared items", declaredMenuHost, {}, openMenu),
                shoot("SelectMenu", "declared squeezed", declaredMenuHost, { width: 160 }, openMenu)
            ])
        }

        function test_multilineField() {
            saveSheet("TextFieldMultiline", "Quintel.Controls", [
                shoot("TextFieldMultiline", "rest", multilineComponent),
                shoot("TextFieldMultiline", "hover", multilineComponent, {}, hover),
                shoot("TextFieldMultiline", "keyboard focus", multilineComponent, {}, tabTo),
                shoot("TextFieldMultiline", "several lines", multilineComponent, {}, function (field) {
                    tabTo(field)
                    typeText("Hello everyone")
                    keyClick(Qt.Key_Return, Qt.ShiftModifier)
                    typeText("the slides follow after the break")
                    verify(field.input.lineCount >= 2)
                }),
                shoot("TextFieldMultiline", "error", multilineComponent, { displayError: true }, function (field) {
                    field.error.text = "Message too long"
                }),
                shoot("TextFieldMultiline", "disabled", multilineComponent, { enabled: false })
            ])
        }

        function test_listItemSlider() {
            saveSheet("ListItemSlider", "Quintel.Controls", [
                shoot("ListItemSlider", "rest", listItemSliderComponent),
                shoot("ListItemSlider", "keyboard focus", listItemSliderComponent, {}, tabTo),
                shoot("ListItemSlider", "right key", listItemSliderComponent, {}, function (item) {
                    tabTo(item)
                    keyClick(Qt.Key_Right)
                    keyClick(Qt.Key_Right)
                    compare(item.input.text, "50")
                }),
                shoot("ListItemSlider", "typed value", listItemSliderComponent, {}, function (item) {
                    mouseClick(item.input)
                    typeText("85")
                    keyClick(Qt.Key_Return)
                    fuzzyCompare(item.value, 0.85, 1e-9)
                }),
                shoot("ListItemSlider", "out of range", listItemSliderComponent, {}, function (item) {
                    mouseClick(item.input)
                    typeText("150")
                    tryVerify(function () { return item.errorIndicator.opacity === 1 })
                }),
                shoot("ListItemSlider", "disabled", listItemSliderComponent, { enabled: false })
            ])
        }

        function test_mask() {
            saveSheet("Mask", "Quintel", [
                shoot("Mask", "circle", maskComponent),
                shoot("Mask", "opacity 0.5", maskComponent, {}, function (item) { item.mask.opacity = 0.5 })
            ])
            // Kept inside the circle, transparent outside it.
            var inside = GalleryWriter.pixel("Mask/circle", 90, 60)
            verify(inside.b > 0.6 && inside.r < 0.4 && inside.a > 0.9, "kept inside the mask: " + inside)
            var corner = GalleryWriter.pixel("Mask/circle", 3, 3)
            verify(corner.a < 0.1 || (corner.r > 0.9 && corner.g > 0.9 && corner.b > 0.9),
                   "transparent where the mask is transparent: " + corner)
            var half = GalleryWriter.pixel("Mask/opacity 0.5", 90, 60)
            verify(half.r > 0.45 && half.r < 0.7 && half.b > 0.8, "the item's opacity applies: " + half)
        }

        function test_fps() {
            // Frames this many milliseconds apart: the meter counts the frames of the last half
            // second, twice, and its smoothed value settles on that after some 60 frames.
            var shots = []
            var steps = [100, 40, 25, 20, 17, 16]
            for (var i = 0; i < steps.length; ++i) {
                var rate = 2 * (Math.floor(500 / steps[i]) + 1)
                shots.push(shoot("FPS", rate + " FPS", fpsComponent, {}, function (item) {
                    verify(FrameClock.drive(item, steps[i]))
                    tryCompare(item.fps, "value", rate, 20000)
                    compare(item.fps.color, item.fps.colorFor(rate))
                }))
            }
            saveSheet("FPS", "Quintel", shots)
        }

        // Probes of the GPU-drawn types.
        function test_effects() {
            var crt = shoot("CRTShaderEffect", "plain", crtComponent)
            var corner = GalleryWriter.pixel("CRTShaderEffect/plain", 0, 0)
            compare([corner.r, corner.g, corner.b], [0, 0, 0])
            var centre = GalleryWriter.pixel("CRTShaderEffect/plain", 80, 60)
            verify(centre.g > 0.3, "the picture shows through: " + centre)
            saveSheet("CRTShaderEffect", "Quintel", [crt,
                shoot("CRTShaderEffect", "power off", crtComponent, {}, function (item) {
                    item.effect.startShutdownFx = 1
                    for (var i = 1; i <= 20; ++i)
                        item.effect.time = i
                })
            ])

            saveSheet("ColorOverlay", "Quintel", [shoot("ColorOverlay", "red", overlayComponent)])
            var inside = GalleryWriter.pixel("ColorOverlay/red", 40, 40)
            verify(inside.r > 0.7 && inside.g < 0.3 && inside.b < 0.3, "overlay colour: " + inside)

            saveSheet("OpacityMask", "Quintel", [shoot("OpacityMask", "left half", opacityMaskComponent)])
            var masked = GalleryWriter.pixel("OpacityMask/left half", 20, 40)
            var cut = GalleryWriter.pixel("OpacityMask/left half", 60, 40)
            verify(masked.b > 0.6, "kept where the mask is: " + masked)
            verify(cut.a < 0.1 || (cut.r > 0.9 && cut.g > 0.9 && cut.b > 0.9), "gone where it is not: " + cut)
        }

        function openDialog(host) {
            host.dialog.popup.open()
            tryVerify(function () { return host.dialog.isOpen })
        }

        function test_plainDialog() {
            saveSheet("Dialog", "Quintel.Controls", [
                shoot("Dialog", "closed", plainDialogHost),
                shoot("Dialog", "open wide", plainDialogHost, {}, function (host) {
                    openDialog(host)
                    verify(!host.dialog.squeezedHorizontally)
                    compare(host.dialog.popup.width, 320)
                }),
                shoot("Dialog", "open squeezed", plainDialogHost, { width: 300 }, function (host) {
                    openDialog(host)
                    verify(host.dialog.squeezedHorizontally)
                    compare(host.dialog.popup.width, host.dialog.popupMaxWidth)
                })
            ])
        }

        function test_singleLineAndRow() {
            saveSheet("ListItemSingleLine", "Quintel", [
                shoot("ListItemSingleLine", "rest", singleLineComponent),
                shoot("ListItemSingleLine", "hover", singleLineComponent, {}, hover),
                shoot("ListItemSingleLine", "pressed", singleLineComponent, {}, press),
                shoot("ListItemSingleLine", "highlight", singleLineComponent, { highlight: true }),
                shoot("ListItemSingleLine", "keyboard focus", singleLineComponent, {}, tabTo),
                shoot("ListItemSingleLine", "long text elided", singleLineComponent, {
                    text: "Augusta Ada King, Countess of Lovelace", description: "Presenting the analytical engine"
                }, function (item) { verify(item.secondaryText.truncated) })
            ])
            saveSheet("ControlRow", "Quintel", [
                shoot("ControlRow", "unchecked", controlRowComponent),
                shoot("ControlRow", "checked", controlRowComponent, { checkState: Qt.Checked }),
                shoot("ControlRow", "partially checked", controlRowComponent, { checkState: Qt.PartiallyChecked }),
                shoot("ControlRow", "disabled checked", controlRowComponent, { checkState: Qt.Checked, enabled: false }),
                shoot("ControlRow", "background", controlRowComponent, {}, function (row) { row.background.visible = true }),
                shoot("ControlRow", "right key", controlRowComponent, {}, function (row) {
                    tabTo(row)
                    verify(row.activeFocus || row.firstCell.activeFocus)
                    keyClick(Qt.Key_Right)
                    tryVerify(function () { return row.secondCell.activeFocus })
                })
            ])
            saveSheet("Divider", "Quintel", [
                shoot("Divider", "1 px", dividerComponent),
                shoot("Divider", "2 px accent", dividerComponent, {}, function (item) {
                    item.divider.implicitHeight = 2
                    item.divider.color = root.accent
                })
            ])
        }

        function test_shadowAndGradient() {
            saveSheet("DropShadow", "Quintel", [
                shoot("DropShadow", "blur 0", dropShadowComponent),
                shoot("DropShadow", "blur 8", dropShadowComponent, {}, function (item) { item.shadow.blur = 8 }),
                shoot("DropShadow", "blur 20", dropShadowComponent, {}, function (item) { item.shadow.blur = 20 })
            ])
            // Below the card, inside the offset: the shadow; beside the card: the paper. Without a
            // blur the shadow ends with the offset, a blurred one reaches further.
            var paper = GalleryWriter.pixel("DropShadow/blur 0", 5, 60)
            var under = GalleryWriter.pixel("DropShadow/blur 0", 100, 103)
            verify(under.r < paper.r - 0.2, "shadow under the card: " + under + " on " + paper)
            var sharpEdge = GalleryWriter.pixel("DropShadow/blur 0", 100, 116)
            verify(Math.abs(sharpEdge.r - paper.r) < 0.01, "no shadow past the offset: " + sharpEdge)
            var soft = GalleryWriter.pixel("DropShadow/blur 20", 100, 116)
            verify(soft.r < paper.r - 0.02, "a blurred shadow reaches further: " + soft + " on " + paper)

            saveSheet("GradientControlBackground", "Quintel", [
                shoot("GradientControlBackground", "strength 1.06", gradientComponent),
                shoot("GradientControlBackground", "strength 1.6", gradientComponent, {}, function (item) { item.background.strength = 1.6 }),
                shoot("GradientControlBackground", "gradients off", gradientComponent, {}, function (item) {
                    item.background.strength = 1.6
                    QuintelConfig.disableGradientEffects = true
                })
            ])
            QuintelConfig.disableGradientEffects = false
            var left = GalleryWriter.pixel("GradientControlBackground/strength 1.6", 6, 24)
            var right = GalleryWriter.pixel("GradientControlBackground/strength 1.6", 193, 24)
            verify(right.b > left.b + 0.1, "lighter towards the right: " + left + " " + right)
            var flatLeft = GalleryWriter.pixel("GradientControlBackground/gradients off", 6, 24)
            var flatRight = GalleryWriter.pixel("GradientControlBackground/gradients off", 193, 24)
            verify(Math.abs(flatRight.b - flatLeft.b) < 0.02, "one colour without gradients: " + flatLeft + " " + flatRight)
        }

        function focusOverlayTarget(host) {
            host.requestActivate()
            tryVerify(function () { return host.active })
            host.focusTarget.forceActiveFocus()
            tryCompare(host, "activeFocusItem", host.focusTarget)
            waitForRendering(host.contentItem)
        }

        function test_debugOverlays() {
            saveSheet("DebugRectangle", "Quintel", [
                shoot("DebugRectangle", "index 0", debugRectangleComponent),
                shoot("DebugRectangle", "index 4", debugRectangleComponent, {}, function (item) { item.tint.index = 4 }),
                shoot("DebugRectangle", "own colour", debugRectangleComponent, {}, function (item) {
                    item.tint.color = "#ff8c00"
                    item.tint.index = -1
                }),
                shoot("DebugRectangle", "size", debugRectangleComponent, {}, function (item) { item.tint.showSize = true }),
                shoot("DebugRectangle", "opacity 0.7", debugRectangleComponent, {}, function (item) { QuintelDebug.debugOverlayOpacity = 0.7 }),
                shoot("DebugRectangle", "maxOpacity 0.1", debugRectangleComponent, {}, function (item) {
                    QuintelDebug.debugOverlayOpacity = 0.7
                    item.tint.maxOpacity = 0.1
                })
            ])
            QuintelDebug.debugOverlayOpacity = 0.3
            saveSheet("GeometryDebugOverlay", "Quintel", [
                shoot("GeometryDebugOverlay", "layout bounds off", geometryOverlayComponent),
                shoot("GeometryDebugOverlay", "layout bounds on", geometryOverlayComponent, {}, function () {
                    QuintelDebug.debugLayoutBounds = true
                })
            ])
            QuintelDebug.debugLayoutBounds = false
            saveSheet("Crosshair", "Quintel", [
                shoot("Crosshair", "default", crosshairComponent),
                shoot("Crosshair", "line 3, length 30, red", crosshairComponent, {}, function (item) {
                    item.crosshair.lineWidth = 3
                    item.crosshair.length = 30
                    item.crosshair.crosshairColor = "red"
                })
            ])
            // The tick on the top edge crosses it: magenta just above the frame, in the middle.
            var tick = GalleryWriter.pixel("Crosshair/default", 80, 20)
            verify(tick.r > 0.8 && tick.g < 0.2 && tick.b > 0.8, "tick across the top edge: " + tick)

            saveSheet("OverlayAFI", "Quintel", [
                shoot("OverlayAFI", "off", overlayWindowHost, {}, focusOverlayTarget),
                shoot("OverlayAFI", "on a control", overlayWindowHost, { showAFIOverlay: true }, focusOverlayTarget)
            ])
            saveSheet("OverlayFPS", "Quintel", [
                shoot("OverlayFPS", "off", overlayWindowHost),
                // The redraw enforcer keeps the window drawing, so the meter has frames to count.
                shoot("OverlayFPS", "on, redraw enforcer", overlayWindowHost, { showFPSOverlay: true, enableRedrawEnforcer: true }, function (host) {
                    tryVerify(function () { return host.fpsLabel !== null && host.fpsLabel.value >= 20 }, 5000,
                              "frames counted: " + (host.fpsLabel ? host.fpsLabel.value : "no label"))
                    waitForRendering(host.contentItem)
                })
            ])
        }

        function test_texts() {
            saveSheet("SelectableText", "Quintel", [
                shoot("SelectableText", "rest", selectableTextComponent),
                shoot("SelectableText", "selected", selectableTextComponent, {}, function (item) {
                    item.forceActiveFocus()
                    item.selectAll()
                    verify(item.selectedText.length > 0)
                }),
                shoot("SelectableText", "disabled", selectableTextComponent, { enabled: false, color: "#a0a0a0" })
            ])
            saveSheet("RichText", "Quintel", [
                shoot("RichText", "rest", richTextComponent),
                shoot("RichText", "external css", richTextComponent, { externalCss: "i { color: #c62828; }" })
            ])
        }
    }
}
