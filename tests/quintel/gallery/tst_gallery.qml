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

    Item {
        id: sheetArea
        x: 20
        y: 360
        width: 1360
        height: 520
    }

    Component {
        id: sheetComponent
        Rectangle {
            property string title
            property var shots: []
            color: root.paper
            width: Math.max(titleText.width, cells.width) + 24
            height: titleText.height + cells.height + 36

            Text {
                id: titleText
                x: 12
                y: 8
                text: parent.title
                color: root.ink
                size: 18
                weight: 700
            }

            Row {
                id: cells
                x: 12
                y: titleText.height + 20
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

    TestCase {
        id: gallery
        name: "Gallery"
        when: windowShown

        // Stages one state, photographs it and keeps the picture for the sheet.
        function shoot(type, state, component, properties, arrange) {
            var item = createTemporaryObject(component, studio, properties || {})
            waitForItemPolished(item)
            if (arrange)
                arrange(item)
            waitForRendering(item)
            verify(GalleryWriter.save(item, type + "/" + state, type + " " + state))
            mouseRelease(root, 1399, 899)
            mouseMove(root, 1399, 899)
            tabStart.forceActiveFocus()
            var shot = { caption: state, url: "file://" + GalleryWriter.folder + "/" + type + "/" + state + ".png" }
            item.destroy()
            wait(0)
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
    }
}
