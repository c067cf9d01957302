import QtQuick
import QtQuick.Controls.Basic as QQC
import QtTest
import Quintel
import Quintel.Controls as QC
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Select fields and menus, context menus, dialogs, panels, fade-outs and the tooltip.
TestCase {
    id: testCase
    name: "MenusDialogs"
    when: windowShown
    visible: true
    width: 800
    height: 600

    function useTheme(theme) {
        DesignTokens.darkTheme = theme === "dark"
        DesignTokens.accessibleTheme = theme === "a11y"
    }

    function useDevice(device) {
        Platform.forcedUIMode = device === "phone" ? Platform.UIMode.UIModePhone
                              : device === "tablet" ? Platform.UIMode.UIModeTablet
                              : device === "desktop" ? Platform.UIMode.UIModeDesktop
                              : Platform.UIMode.UIModeAutomatic
    }

    function cleanup() {
        useTheme("light")
        useDevice("")
    }

    Item {
        id: holder
        width: 800
        height: 600
    }

    Item {
        id: anchorItem
        x: 100
        y: 100
        width: 200
        height: 48
    }

    Component {
        id: selectMenu
        SelectMenu {}
    }

    // The select menu's style by device class: attached without dimming where it has a target,
    // a dimming bottom sheet on phones, a centred popup on a tablet without a target.
    function test_select_menu_style_by_device_data() {
        const attached = QC.DialogBehavior.DialogStyle.Attached
        return [
            { tag: "desktop", device: "desktop", target: true, style: attached, dims: false },
            { tag: "desktop without target", device: "desktop", target: false, style: attached, dims: false },
            { tag: "tablet with target", device: "tablet", target: true, style: attached, dims: false },
            { tag: "tablet without target", device: "tablet", target: false,
              style: QC.DialogBehavior.DialogStyle.PopupCentered, dims: true },
            { tag: "phone", device: "phone", target: true, style: QC.DialogBehavior.DialogStyle.BottomSheet, dims: true },
        ]
    }

    function test_select_menu_style_by_device(data) {
        useDevice(data.device)
        const menu = createTemporaryObject(selectMenu, holder)
        verify(menu)
        if (data.target)
            menu.behavior.attached.target = anchorItem
        compare(menu.behavior.currentStyle, data.style)
        if (data.dims)
            verify(Qt.colorEqual(menu.colorOverlay, DesignTokens.colorBackgroundModalOverlayBase), String(menu.colorOverlay))
        else
            compare(menu.colorOverlay.a, 0)
        compare(menu.bottomSheetPadding, 8)
        compare(menu.leftRightMargin, 16)
        compare(menu.menuFlickable.topMargin, 8)
        verify(Qt.colorEqual(menu.panel.background.color, DesignTokens.colorBackgroundPanelSelectMenu))
        compare(menu.panel.radius, 16)
        compare(menu.panel.borderWidth, DesignTokens.sizeBorderPanelMenu)
        compare(menu.panel.enableDropShadow, true)
        compare(menu.panel.dropShadowBlur, DesignTokens.sizeShadowLargeBlur)
        verify(Qt.colorEqual(menu.scrollBar.colorUp, menu.scrollBar.colorPressed))
        compare(menu.scrollBar.widthSlim, menu.scrollBar.widthDefault)
    }

    Component {
        id: select
        Select {
            width: 300
            ListItemSelectMenuSingleLine { text: "One" }
            ListItemSelectMenuSingleLine { text: "Two" }
        }
    }

    // A select's own menu: attached on desktops and tablets, a centred popup on phones and while
    // the window is narrower than the small breakpoint.
    function test_select_style_by_device_data() {
        return [
            { tag: "desktop", device: "desktop", narrow: false, style: QC.DialogBehavior.DialogStyle.Attached },
            { tag: "tablet", device: "tablet", narrow: false, style: QC.DialogBehavior.DialogStyle.Attached },
            { tag: "phone", device: "phone", narrow: false, style: QC.DialogBehavior.DialogStyle.PopupCentered },
            { tag: "narrow desktop", device: "desktop", narrow: true, style: QC.DialogBehavior.DialogStyle.PopupCentered },
        ]
    }

    function test_select_style_by_device(data) {
        useDevice(data.device)
        const field = createTemporaryObject(select, holder)
        verify(field)
        const window = field.Window.window
        verify(window)
        const width = window.width
        if (data.narrow)
            window.width = ScreenBreakpoints.breakpointSM - 1
        tryCompare(field.screenBreakpointHelper, "widthBelowSM", data.narrow)
        compare(field.selectMenu.behavior.currentStyle, data.style)
        window.width = width
        tryCompare(field.screenBreakpointHelper, "widthBelowSM", false)
        // The declared entries are the menu's items.
        const texts = []
        const children = field.selectMenu.menuItems.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].text !== undefined)
                texts.push(children[i].text)
        }
        compare(texts, ["One", "Two"])
        compare(field.selectMenu.preferredWidth, 300)
        verify(field.selectMenu.behavior.attached.target === field.background)
        compare(field.selectMenu.behavior.attached.verticalMargin, field.background.height)
        compare(field.background.radius, 12)
        compare(field.targetHeight, 48)
    }

    // Mouse clicks, interaction keys and the arrows drive the menu; disabling closes it.
    function test_select_drives_its_menu() {
        useDevice("desktop")
        const field = createTemporaryObject(select, holder)
        const menu = field.selectMenu
        compare(field.isOpen, false)
        field.clicked(null)
        compare(menu.isAboutToShow || menu.isOpen, false, "keyboard-made click")
        mouseClick(field)
        tryCompare(field, "isOpen", true)
        compare(field.displayFocus, true)
        menu.close()
        tryCompare(field, "isOpen", false)
        field.forceActiveFocus()
        keyClick(Qt.Key_Space)
        tryCompare(field, "isOpen", true)
        menu.close()
        tryCompare(menu, "isOpen", false)
        field.forceActiveFocus()
        keyClick(Qt.Key_Right)
        tryCompare(menu, "isOpen", true)
        field.forceActiveFocus()
        keyClick(Qt.Key_Left)
        tryCompare(field, "isOpen", false)
        menu.open()
        tryCompare(menu, "isOpen", true)
        field.enabled = false
        tryCompare(field, "isOpen", false)
    }

    Component {
        id: longMenu
        SelectMenu {
            behavior.attached.target: anchorItem
            Repeater {
                model: 30
                ListItemSelectMenuSingleLine { text: "Entry " + index }
            }
        }
    }

    // Fade-outs show where there is more to scroll to, and hide while the keyboard moves focus.
    function test_select_menu_fadeouts() {
        useDevice("desktop")
        const menu = createTemporaryObject(longMenu, holder)
        menu.open()
        tryCompare(menu, "isOpen", true)
        const flick = menu.menuFlickable
        tryVerify(function () { return flick.contentHeight > flick.height && flick.height > 0 }, 2000, "scrollable")
        // The menu puts the focus on an entry when it opens; a pointer focus leaves fade-outs shown.
        flick.forceActiveFocus(Qt.MouseFocusReason)
        tryCompare(menu.topFadeout, "visible", false)
        compare(menu.bottomFadeout.show, true)
        compare(menu.bottomFadeout.visible, true)
        compare(menu.bottomFadeout.invert, true)
        flick.contentY = flick.contentHeight - flick.height + flick.bottomMargin
        tryCompare(menu.bottomFadeout, "visible", false)
        compare(menu.topFadeout.visible, true)
        flick.contentY = (flick.contentHeight - flick.height) / 2
        tryCompare(menu.bottomFadeout, "visible", true)
        compare(menu.topFadeout.visible, true)
        FocusTool.setLastFocusReasonAsKeyboard()
        compare(menu.topFadeout.visible, false)
        compare(menu.bottomFadeout.visible, false)
        compare(menu.bottomFadeout.show, true)
        menu.close()
        tryCompare(menu, "isOpen", false)
    }

    Component { id: fadeout; PanelFadeout {} }

    function test_fadeout_gradient_data() {
        return [
            { tag: "top", invert: false, first: 1, second: 0 },
            { tag: "bottom", invert: true, first: 0, second: 1 },
        ]
    }

    function test_fadeout_gradient(data) {
        const strip = createTemporaryObject(fadeout, holder, { invert: data.invert, show: true })
        compare(strip.height, 32)
        compare(strip.width, holder.width)
        compare(strip.radius, 16)
        const stops = strip.gradient.stops
        compare(stops.length, 2)
        compare(stops[0].position, 0)
        fuzzyCompare(stops[1].position, 0.8, 1e-6)
        compare(stops[0].color.a, data.first)
        compare(stops[1].color.a, data.second)
        verify(Qt.colorEqual(strip.fadeoutColor, DesignTokens.colorBackgroundPanelBase))
        strip.show = false
        compare(strip.opacity, 0)
        compare(strip.visible, false)
    }

    Component { id: panel; Panel { width: 100; height: 60 } }

    // Elevation picks the shadow; the accessible theme has none to show.
    function test_panel_elevation_data() {
        return [
            { tag: "0", elevation: 0, theme: "light", shadow: "" },
            { tag: "1", elevation: 1, theme: "light", shadow: "XSmall" },
            { tag: "2", elevation: 2, theme: "light", shadow: "Medium" },
            { tag: "3", elevation: 3, theme: "light", shadow: "Large" },
            { tag: "4", elevation: 4, theme: "light", shadow: "XSmall" },
            { tag: "2 dark", elevation: 2, theme: "dark", shadow: "Medium" },
            { tag: "2 accessible", elevation: 2, theme: "a11y", shadow: "Medium" },
        ]
    }

    function test_panel_elevation(data) {
        useTheme(data.theme)
        const item = createTemporaryObject(panel, holder, { elevation: data.elevation })
        verify(item)
        verify(Qt.colorEqual(item.background.color, DesignTokens.colorBackgroundPanelBase))
        compare(item.radius, DesignTokens.sizeRadiusPanelBase)
        compare(item.enableDropShadow, data.elevation > 0)
        if (data.shadow === "") {
            compare(item.dropShadowLoaderItem.active, false)
            return
        }
        compare(item.dropShadowBlur, DesignTokens["sizeShadow" + data.shadow + "Blur"])
        compare(item.dropShadowVerticalOffset, DesignTokens["sizeShadow" + data.shadow + "VOffset"])
        verify(Qt.colorEqual(item.dropShadowColor, DesignTokens["colorShadow" + data.shadow]))
        if (data.theme === "a11y") {
            compare(item.dropShadowBlur, 0)
            compare(item.dropShadowVerticalOffset, 0)
            compare(item.dropShadowColor.a, 0)
            compare(item.dropShadowLoaderItem.active, false)
        } else {
            verify(item.dropShadowColor.a > 0)
            compare(item.dropShadowLoaderItem.active, true)
        }
    }

    Component {
        id: alert
        DialogAlert {}
    }

    function test_dialog_alert_title_padding_data() {
        return [
            { tag: "without icon", icon: "", padding: 0, maximumWidth: Infinity, margin: 32 },
            { tag: "with icon", icon: "x", padding: 16, maximumWidth: Infinity, margin: 32 },
            { tag: "squeezed", icon: "x", padding: 16, maximumWidth: 300, margin: 16 },
        ]
    }

    function test_dialog_alert_title_padding(data) {
        const dialog = createTemporaryObject(alert, holder)
        dialog.icon.source = data.icon
        dialog.maximumWidth = data.maximumWidth
        compare(dialog.title.topPadding, data.padding)
        compare(dialog.preferredWidth, 480)
        compare(dialog.squeezedHorizontally, data.margin === 16)
        compare(dialog.contentMargin, data.margin)
        compare(dialog.headerColumn.topPadding, data.margin)
        compare(dialog.dialogActions.topPadding, data.margin)
        compare(dialog.title.leftPadding, dialog.contentMargin)
        compare(dialog.icon.size, 48)
        compare(dialog.animatorOverlayOpacity.duration, DesignTokens.timeDurationXFast)
        verify(dialog.popup.enter !== null && dialog.popup.exit !== null)
    }

    Component { id: dialog; Dialog {} }
    Component { id: actions; DialogActions {} }

    function test_dialog_look_data() {
        return [
            { tag: "light", theme: "light", popupBorder: 0, panelBorder: 0 },
            { tag: "dark", theme: "dark", popupBorder: 1, panelBorder: 0 },
            { tag: "a11y", theme: "a11y", popupBorder: 1, panelBorder: 1 },
        ]
    }

    function test_dialog_look(data) {
        useTheme(data.theme)
        const item = createTemporaryObject(dialog, holder)
        verify(Qt.colorEqual(item.colorOverlay, DesignTokens.colorBackgroundModalOverlayBase))
        compare(item.preferredWidth, 560)
        compare(item.panel.borderWidth, data.popupBorder)
        compare(item.panel.background.border.width, data.panelBorder)
        compare(item.panel.enableDropShadow, true)
        // The kit's animation presets, not Qt Quick's plain ones.
        compare(item.animatorOverlayOpacity.easing.type, Easing.Bezier)
        compare(item.animatorOverlayOpacity.duration, DesignTokens.timeDurationFast)
        const row = createTemporaryObject(actions, holder)
        compare(row.anchors.leftMargin, 32)
        compare(row.topPadding, 32)
        compare(row.bottomPadding, 16)
        compare(row.primaryRow.spacing, 8)
    }

    Component {
        id: contextMenu
        Menu {
            QQC.Action { text: "Copy" }
            QQC.Action { text: "Open" }
        }
    }

    // Entries are low on desktops and finger-high on touch devices.
    function test_menu_entry_height_data() {
        return [
            { tag: "desktop", device: "desktop", height: 28 },
            { tag: "tablet", device: "tablet", height: 48 },
            { tag: "phone", device: "phone", height: 48 },
        ]
    }

    function test_menu_entry_height(data) {
        useDevice(data.device)
        const menu = createTemporaryObject(contextMenu, testCase)
        compare(menu.itemHeight, data.height)
        compare(menu.topPadding, 4)
        compare(menu.background.implicitWidth, 100)
        compare(menu.background.elevation, 3)
        menu.open()
        tryCompare(menu, "opened", true)
        const entry = menu.itemAt(0)
        verify(entry)
        compare(entry.height, data.height)
        compare(entry.contentItem.text, "Copy")
        compare(entry.contentItem.acceptedButtons, Qt.NoButton)
        compare(entry.contentItem.cursorShape, Qt.PointingHandCursor)
        compare(entry.contentItem.background.anchors.leftMargin, 4)
        compare(entry.contentItem.background.anchors.rightMargin, 4)
        let triggered = ""
        menu.actionAt(1).triggered.connect(function () { triggered = "Open" })
        mouseClick(menu.itemAt(1))
        compare(triggered, "Open")
    }

    Component { id: singleLine; ListItemSelectMenuSingleLine { text: "Entry" } }
    Component { id: checkBoxItem; ListItemSelectMenuCheckBox { text: "Entry" } }
    Component { id: radioItem; ListItemSelectMenuRadioButton { text: "Entry" } }
    Component { id: switchItem; ListItemSelectMenuSwitch { text: "Entry" } }
    Component { id: twoLine; ListItemSelectMenuTwoLine { text: "Entry"; description: "More" } }
    Component { id: radioTwoLine; ListItemSelectMenuRadioButtonTwoLine { text: "Entry"; description: "More" } }
    Component { id: twoLineRadio; ListItemSelectMenuTwoLineRadioButton { text: "Entry"; description: "More" } }

    function test_select_menu_items_data() {
        return [
            { tag: "single line desktop", component: singleLine, device: "desktop", height: 44, role: Accessible.Button, highlights: true },
            { tag: "single line phone", component: singleLine, device: "phone", height: 56, role: Accessible.Button, highlights: true },
            { tag: "check box", component: checkBoxItem, device: "desktop", height: 44, role: Accessible.CheckBox, highlights: false },
            { tag: "radio button", component: radioItem, device: "desktop", height: 44, role: Accessible.Button, highlights: true },
            { tag: "switch", component: switchItem, device: "tablet", height: 56, role: Accessible.CheckBox, highlights: false },
            { tag: "two line", component: twoLine, device: "desktop", height: 44, role: Accessible.Button, highlights: true },
            { tag: "radio two line", component: radioTwoLine, device: "desktop", height: 44, role: Accessible.Button, highlights: true },
            { tag: "two line radio", component: twoLineRadio, device: "phone", height: 56, role: Accessible.Button, highlights: true },
        ]
    }

    function test_select_menu_items(data) {
        useDevice(data.device)
        const item = createTemporaryObject(data.component, holder)
        verify(item)
        compare(item.preferredHeight, data.height)
        compare(item.contentLeftMargin, 0)
        compare(item.interactive, true)
        compare(item.activeFocusOnTab, true)
        compare(item.highlightWhenChecked, data.highlights)
        compare(item.Accessible.role, data.role)
        verify(Qt.colorEqual(item.primaryText.color, DesignTokens.colorFontPrimary))
        item.enabled = false
        verify(Qt.colorEqual(item.primaryText.color, DesignTokens.colorFontHint))
        if (item.controlIndicatorIconItem) {
            item.checked = true
            compare(item.controlIndicatorIconItem.checked, true)
        }
        if (item.controlIndicatorSwitch) {
            compare(item.controlIndicatorSwitch.indicatorHeight, 20)
            compare(item.primary.visible, false)
            item.checked = true
            compare(item.controlIndicatorSwitch.checked, true)
        }
    }

    Component { id: tooltip; Tooltip {} }

    function test_tooltip_look_data() {
        return [
            { tag: "light", theme: "light", delay: 220 },
            { tag: "a11y", theme: "a11y", delay: 0 },
        ]
    }

    function test_tooltip_look(data) {
        useTheme(data.theme)
        const item = createTemporaryObject(tooltip, holder, { delayInterval: Qt.binding(function () {
            return DesignTokens.timeDelayTooltipBase }) })
        compare(item.delayInterval, data.delay)
        verify(Qt.colorEqual(item.colorBackground, DesignTokens.colorBackgroundTooltipBase))
        compare(item.widthBorder, 1)
        compare(item.radius, data.theme === "a11y" ? 0 : 12)
        compare(item.sizeFont, 13)
        compare(item.targetHeight, 24)
        compare(item.leftPadding, 16)
        compare(item.topPadding, 4)
        compare(item.verticalMargin, 8)
    }

    Loader {
        id: pageLoader
        active: false
        source: Qt.resolvedUrl("../gallery/pages/MenusDialogs.qml")
    }

    function test_gallery_page_loads_without_warnings() {
        failOnWarning(/.*/)
        pageLoader.active = true
        compare(pageLoader.status, Loader.Ready)
        verify(pageLoader.item.implicitWidth > 0 && pageLoader.item.implicitWidth <= 1600)
        verify(pageLoader.item.implicitHeight > 0 && pageLoader.item.implicitHeight <= 1200)
        grabImage(pageLoader.item)
        pageLoader.active = false
    }
}
