import QtQuick
import QtTest
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The kit's check boxes, radio buttons, switches, slider, busy indicator, notification chip and
// notification badge.
TestCase {
    id: testCase
    name: "Toggles"
    when: windowShown
    visible: true
    width: 600
    height: 400

    function useTheme(theme) {
        DesignTokens.darkTheme = theme === "dark"
        DesignTokens.accessibleTheme = theme === "a11y"
    }

    function cleanup() {
        useTheme("light")
    }

    function sameColor(actual, expected, what) {
        verify(Qt.colorEqual(actual, expected), what + ": " + actual + ", expected " + expected)
    }

    Item {
        id: holder
        width: 600
        height: 400
    }

    Component { id: checkBox; CheckBox { text: "Label" } }
    Component { id: radioButton; RadioButton { text: "Label" } }

    function test_checkables_data() {
        return [
            { tag: "CheckBox", component: checkBox, checked: Icons.iconCheckBox,
              partial: Icons.iconIndeterminateCheckBox, unchecked: Icons.iconCheckBoxOutlineBlank },
            { tag: "RadioButton", component: radioButton, checked: Icons.iconRadioButtonCheckedVariant,
              partial: undefined, unchecked: Icons.iconRadioButtonUnchecked },
        ]
    }

    function test_checkables(data) {
        const control = createTemporaryObject(data.component, holder)
        verify(control)
        sameColor(control.colorIndicatorChecked, "#ff0e9eda", "checked indicator")
        sameColor(control.colorUnchecked, "#b3c3c4c6", "unchecked indicator")
        sameColor(control.colorIndicatorDisabled, "#4dc3c4cb", "disabled indicator")
        sameColor(control.colorText, DesignTokens.colorFontSecondary, "label")
        sameColor(control.colorTextChecked, DesignTokens.colorFontPrimary, "checked label")
        sameColor(control.colorTextDisabled, DesignTokens.colorFontHint, "disabled label")
        sameColor(control.linkColor, DesignTokens.colorFeedbackInfoDark2, "link")
        compare(control.sizeIcon, 24)
        compare(control.sizeText, 16)
        compare(control.spacing, 8)
        compare(control.weightFont, DesignTokens.weightFontNormal)
        compare(String(control.sourceIndicatorChecked), data.checked)
        compare(String(control.sourceIndicatorUnchecked), data.unchecked)
        if (data.partial !== undefined)
            compare(String(control.sourceIndicatorPartiallyChecked), data.partial)
        verify(data.checked !== "" && data.unchecked !== "", "the glyphs exist in the icon table")
        // The colours follow a theme switch.
        useTheme("dark")
        sameColor(control.colorIndicatorChecked, "#ff2aaee2", "dark checked indicator")
    }

    Component { id: indicatorIcon; ControlIndicatorIcon {} }

    // The glyph shown for each check state; a radio button has none for partially checked.
    function test_indicator_icon_glyphs_data() {
        const box = ComponentStyle.Checkable.CheckBox
        const radio = ComponentStyle.Checkable.RadioButton
        return [
            { tag: "check box checked", style: box, state: Qt.Checked, glyph: Icons.iconCheckBox },
            { tag: "check box partially checked", style: box, state: Qt.PartiallyChecked,
              glyph: Icons.iconIndeterminateCheckBox },
            { tag: "check box unchecked", style: box, state: Qt.Unchecked, glyph: Icons.iconCheckBoxOutlineBlank },
            { tag: "radio button checked", style: radio, state: Qt.Checked, glyph: Icons.iconRadioButtonCheckedVariant },
            { tag: "radio button partially checked", style: radio, state: Qt.PartiallyChecked, glyph: "" },
            { tag: "radio button unchecked", style: radio, state: Qt.Unchecked, glyph: Icons.iconRadioButtonUnchecked },
        ]
    }

    function test_indicator_icon_glyphs(data) {
        const icon = createTemporaryObject(indicatorIcon, holder, { style: data.style })
        verify(icon)
        icon.checkState = data.state
        compare(icon.text, data.glyph)
        compare(icon.visible, data.glyph !== "", "a glyph-less state draws nothing")
        compare(icon.size, 24)
        sameColor(icon.color, data.state === Qt.Unchecked ? DesignTokens.colorBackgroundCheckboxBase
                                                          : DesignTokens.colorBackgroundCheckboxCheckedInfo, "colour")
        icon.enabled = false
        sameColor(icon.color, DesignTokens.colorBackgroundCheckboxDisabled, "disabled colour")
    }

    function test_indicator_icon_follows_checked() {
        const icon = createTemporaryObject(indicatorIcon, holder)
        verify(icon)
        compare(icon.text, Icons.iconCheckBoxOutlineBlank)
        icon.checked = true
        compare(icon.text, Icons.iconCheckBox)
        icon.style = ComponentStyle.Checkable.RadioButton
        compare(icon.text, Icons.iconRadioButtonCheckedVariant)
        icon.checked = false
        compare(icon.text, Icons.iconRadioButtonUnchecked)
    }

    Component { id: switchControl; Switch { text: "Label" } }
    Component { id: indicatorSwitch; ControlIndicatorSwitch {} }

    // The radii and the handle follow the exact track height; other heights keep the defaults.
    function test_switch_size_states_data() {
        const rows = []
        const cases = [
            { name: "default", height: undefined, track: 20, radius: 10, handle: 16, handleRadius: 9 },
            { name: "small", height: 24, track: 24, radius: 12, handle: 20, handleRadius: 11 },
            { name: "medium", height: 36, track: 36, radius: 18, handle: 32, handleRadius: 17 },
            { name: "between", height: 30, track: 30, radius: 10, handle: 16, handleRadius: 9 },
            { name: "next to small", height: 25, track: 25, radius: 10, handle: 16, handleRadius: 9 },
        ]
        for (const type of [{ name: "Switch", component: switchControl },
                            { name: "ControlIndicatorSwitch", component: indicatorSwitch }]) {
            for (const c of cases) {
                const row = { tag: type.name + " " + c.name, component: type.component }
                for (const key in c)
                    row[key] = c[key]
                rows.push(row)
            }
        }
        rows.push({ tag: "Switch small, accessible", component: switchControl, theme: "a11y", height: 24, track: 24,
                    radius: 0, handle: 20, handleRadius: 0 })
        return rows
    }

    function test_switch_size_states(data) {
        useTheme(data.theme || "light")
        const control = createTemporaryObject(data.component, holder)
        verify(control)
        if (data.height !== undefined)
            control.indicatorHeight = data.height
        compare(control.indicatorHeight, data.track)
        compare(control.backgroundRadius, data.radius)
        compare(control.handleHeight, data.handle)
        compare(control.handleRadius, data.handleRadius)
        compare(control.indicatorTopMargin, 2)
        compare(control.indicatorBottomMargin, 2)
        // Back to the default height, back to the default radii.
        control.indicatorHeight = DesignTokens.sizeHeightSwitchXSmall
        compare(control.handleHeight, 16)
        compare(control.backgroundRadius, DesignTokens.sizeRadiusSwitchXSmall)
    }

    function test_switch_colours_data() {
        return [
            { tag: "Switch", component: switchControl, easing: Easing.Linear },
            { tag: "ControlIndicatorSwitch", component: indicatorSwitch, easing: Easing.Bezier },
        ]
    }

    function test_switch_colours(data) {
        const control = createTemporaryObject(data.component, holder)
        verify(control)
        sameColor(control.colorBackground, DesignTokens.colorBackgroundSwitchBase, "track")
        sameColor(control.colorBackgroundChecked, DesignTokens.colorBackgroundSwitchCheckedInfo, "checked track")
        sameColor(control.colorBackgroundDisabled, DesignTokens.colorBackgroundSwitchDisabledBase, "disabled track")
        sameColor(control.colorHandle, DesignTokens.colorBackgroundSwitchHandle, "handle")
        sameColor(control.colorHandleChecked, DesignTokens.colorBackgroundSwitchCheckedHandle, "checked handle")
        sameColor(control.colorHandleDisabled, DesignTokens.colorBackgroundSwitchDisabledHandle, "disabled handle")
        // The switch slides its handle plainly, the bare indicator on the standard curve.
        verify(control.animatorHandle, "handle animator")
        compare(control.animatorHandle.duration, 112)
        compare(control.animatorHandle.easing.type, data.easing)
        if (data.tag === "Switch") {
            sameColor(control.colorText, DesignTokens.colorFontSecondary, "label")
            sameColor(control.colorTextChecked, DesignTokens.colorFontPrimary, "checked label")
            sameColor(control.colorTextDisabled, DesignTokens.colorFontHint, "disabled label")
            compare(control.sizeText, 16)
            compare(control.spacing, 8)
            compare(control.weightFont, 400)
        }
    }

    Component { id: slider; Slider { width: 200 } }

    function test_slider_data() {
        return [ { tag: "light", theme: "light", duration: 128 }, { tag: "accessible", theme: "a11y", duration: 75 } ]
    }

    function test_slider(data) {
        useTheme(data.theme)
        const control = createTemporaryObject(slider, holder)
        verify(control)
        sameColor(control.colorHandle, DesignTokens.colorBackgroundSliderHandleInfo, "handle")
        sameColor(control.colorHandleDisabled, DesignTokens.colorBackgroundSliderDisabledHandle, "disabled handle")
        sameColor(control.colorTrack, DesignTokens.colorBackgroundSliderBase, "track")
        sameColor(control.colorTrackDisabled, DesignTokens.colorBackgroundSliderDisabledBase, "disabled track")
        for (const animator of [control.animatorOpacityHalo, control.animatorScaleHalo, control.animatorScaleHandle]) {
            verify(animator)
            compare(animator.duration, data.duration)
            compare(animator.easing.type, Easing.Bezier)
        }
    }

    Component { id: busyIndicator; BusyIndicator {} }

    function test_busy_indicator_data() {
        return [ { tag: "light", theme: "light", border: 1 }, { tag: "accessible", theme: "a11y", border: 3 } ]
    }

    function test_busy_indicator(data) {
        useTheme(data.theme)
        const indicator = createTemporaryObject(busyIndicator, holder)
        verify(indicator)
        sameColor(indicator.color, DesignTokens.colorBackgroundBusyIndicatorBase, "arc")
        sameColor(indicator.backgroundColor, DesignTokens.colorBackgroundBusyIndicatorBackground, "ring")
        compare(indicator.borderWidth, data.border)
        compare(indicator.size, 48)
        compare(indicator.width, 48)
    }

    Component { id: notificationChip; NotificationChip { count: 3; iconSource: Icons.iconChat } }

    function test_notification_chip_data() {
        return [
            { tag: "window light", theme: "light", onPanel: false, background: "#ffffffff" },
            { tag: "panel light", theme: "light", onPanel: true, background: "#fff0f0f1" },
            { tag: "window dark", theme: "dark", onPanel: false,
              background: DesignTokens.colorBackgroundChipNotificationDefaultBase },
            { tag: "panel dark", theme: "dark", onPanel: true,
              background: DesignTokens.colorBackgroundChipNotificationDefaultOnPanel },
        ]
    }

    function test_notification_chip(data) {
        useTheme(data.theme)
        const chip = createTemporaryObject(notificationChip, holder, { onPanel: data.onPanel })
        verify(chip)
        // The dark rows read the tokens after the switch.
        const background = data.theme === "dark" ? (data.onPanel ? DesignTokens.colorBackgroundChipNotificationDefaultOnPanel
                                                               : DesignTokens.colorBackgroundChipNotificationDefaultBase)
                                                 : data.background
        sameColor(chip.colorBackground, background, "background")
        sameColor(chip.colorBorder, DesignTokens.colorBackgroundDividerBase, "border")
        sameColor(chip.colorCutoutBorder, DesignTokens.colorBackgroundBase, "cut-out border")
        sameColor(chip.colorDefault, DesignTokens.colorIconPrimary, "default icon")
        sameColor(chip.colorInfo, DesignTokens.colorIconFeedbackInfo, "info icon")
        sameColor(chip.colorWarning, DesignTokens.colorFeedbackWarningBase, "warning icon")
        sameColor(chip.colorDanger, DesignTokens.colorIconFeedbackDanger, "danger icon")
        compare(chip.displayAccentBorder, false)
        compare(chip.implicitHeight, 24)
        compare(chip.paddingLeft, 8)
        compare(chip.paddingRight, 8)
        compare(chip.sizeIcon, 20)
        sameColor(chip.textItem.color, DesignTokens.colorFontPrimary, "count text")
        compare(chip.textItem.size, 13)
        compare(chip.textItem.weight, 700)
        compare(chip.textItem.text, "3")
        // The icon takes the colour of the chip's kind.
        chip.style = 3
        sameColor(chip.indicationColor, DesignTokens.colorIconFeedbackDanger, "danger kind")
    }

    Component { id: notificationBadge; NotificationBadge {} }

    function pulseOf(badge) {
        const pulse = findChild(badge, "pulse")
        verify(pulse, "pulse animation")
        return pulse
    }

    function test_badge_count_text_data() {
        return [
            { tag: "seven", count: 7, displayCount: true, text: "7", shown: true, circle: true },
            { tag: "ninety-nine", count: 99, displayCount: true, text: "99", shown: true, circle: false },
            { tag: "a hundred", count: 100, displayCount: true, text: "99+", shown: true, circle: false },
            { tag: "dot only", count: 100, displayCount: false, text: "99+", shown: false, circle: true },
            { tag: "nothing", count: 0, displayCount: true, text: "0", shown: false, circle: true },
        ]
    }

    function test_badge_count_text(data) {
        const badge = createTemporaryObject(notificationBadge, holder, { count: data.count,
                                                                         displayCount: data.displayCount })
        verify(badge)
        const label = findChild(badge, "countText")
        verify(label)
        compare(label.text, data.text)
        compare(label.visible, data.shown)
        sameColor(label.color, "#ffffffff", "count colour")
        compare(label.size, 11)
        compare(label.weight, DesignTokens.weightFontMedium)
        compare(label.leftPadding, 4)
        compare(label.rightPadding, 4)
        sameColor(badge.color, DesignTokens.colorFeedbackDangerBase, "badge colour")
        compare(badge.height, 14)
        compare(badge.radius, 7)
        if (data.circle) {
            compare(badge.width, 14)
        } else {
            verify(badge.width > badge.height, "a long number stretches the dot into a pill: " + badge.width)
            compare(badge.width, Math.floor(label.implicitWidth))
        }
    }

    // Which count changes pulse: only those to more than one item.
    function test_badge_pulse_data() {
        return [
            { tag: "0 to 1", from: 0, to: 1, pulses: false, shown: true },
            { tag: "1 to 2", from: 1, to: 2, pulses: true, shown: true },
            { tag: "2 to 3", from: 2, to: 3, pulses: true, shown: true },
            { tag: "5 to 0", from: 5, to: 0, pulses: false, shown: false },
            { tag: "1 to 0", from: 1, to: 0, pulses: false, shown: false },
            { tag: "0 to 5", from: 0, to: 5, pulses: true, shown: true },
        ]
    }

    function test_badge_pulse(data) {
        const badge = createTemporaryObject(notificationBadge, holder, { count: data.from })
        verify(badge)
        const pulse = pulseOf(badge)
        pulse.complete()
        verify(!pulse.running)
        badge.count = data.to
        compare(pulse.running, data.pulses)
        compare(badge.show, data.shown)
        const ring = findChild(badge, "pulseRing")
        if (data.pulses) {
            compare(ring.opacity, 1, "the ring starts over the badge")
            compare(ring.scale, 1)
            compare(pulse.animations[0].duration, 600)
            compare(pulse.animations[0].easing.type, Easing.Bezier, "on the standard curve")
            pulse.complete()
            compare(ring.opacity, 0)
            compare(ring.scale, 2, "the ring grows to twice the size as it fades")
        } else {
            compare(ring.opacity, 0, "no ring without a pulse")
        }
    }

    // A pulse that still runs starts over on the next count.
    function test_badge_pulse_restarts() {
        const badge = createTemporaryObject(notificationBadge, holder, { count: 2 })
        verify(badge)
        const pulse = pulseOf(badge)
        const ring = findChild(badge, "pulseRing")
        badge.count = 3
        verify(pulse.running)
        ring.opacity = 0.3
        badge.count = 4
        verify(pulse.running)
        compare(ring.opacity, 1)
    }

    // 0, 1, 2: fades and grows in at 1, pulses at 2; back to 0 it shrinks to half and fades out.
    function test_badge_appearance() {
        const badge = createTemporaryObject(notificationBadge, holder)
        verify(badge)
        const appearance = findChild(badge, "appearance")
        verify(appearance)
        const fade = appearance.fade
        const grow = appearance.grow
        verify(fade && grow)
        compare(badge.opacity, 0)
        compare(badge.scale, 0.5)
        compare(fade.duration, DesignTokens.timeDurationFast)
        compare(fade.easing.type, Easing.Bezier)
        compare(grow.duration, DesignTokens.timeDurationFast)

        badge.count = 1
        verify(fade.running, "fades in")
        verify(grow.running, "grows in")
        verify(!pulseOf(badge).running, "the first item does not pulse")
        tryCompare(badge, "opacity", 1)
        tryCompare(badge, "scale", 1)

        badge.count = 2
        verify(pulseOf(badge).running, "the second item pulses")
        verify(!fade.running, "already shown")
        pulseOf(badge).complete()

        badge.count = 0
        verify(!pulseOf(badge).running)
        verify(fade.running, "fades out")
        verify(grow.running, "shrinks")
        tryCompare(badge, "opacity", 0)
        tryCompare(badge, "scale", 0.5)
    }

    // A badge made with a count has seen no change of it.
    function test_badge_created_with_count_does_not_pulse() {
        const badge = createTemporaryObject(notificationBadge, holder, { count: 7, displayCount: true })
        verify(badge)
        verify(!pulseOf(badge).running)
        compare(findChild(badge, "pulseRing").opacity, 0)
        badge.count = 8
        verify(pulseOf(badge).running)
    }

    // The badge can be kept hidden while it counts.
    function test_badge_show_overrides_count() {
        const badge = createTemporaryObject(notificationBadge, holder, { count: 3, show: false, displayCount: true })
        verify(badge)
        compare(badge.opacity, 0)
        compare(findChild(badge, "countText").visible, false)
    }

    function test_gallery_page() {
        failOnWarning(/.?/)
        const component = Qt.createComponent(Qt.resolvedUrl("../gallery/pages/Toggles.qml"))
        compare(component.status, Component.Ready, component.errorString())
        const page = createTemporaryObject(component, holder)
        verify(page)
        verify(page.implicitWidth > 0 && page.implicitWidth <= 1600, "width " + page.implicitWidth)
        verify(page.implicitHeight > 0 && page.implicitHeight <= 1200, "height " + page.implicitHeight)
        waitForRendering(page)
    }
}
