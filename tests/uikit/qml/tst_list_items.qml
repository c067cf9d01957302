import QtQuick
import QtQuick.Controls
import QtTest
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The kit's list items, their ready-made variants, the accordion and its children, and the
// dividers.
TestCase {
    id: testCase
    name: "ListItems"
    when: windowShown
    visible: true
    width: 600
    height: 600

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

    Column {
        id: holder
        width: 400
    }

    Component { id: listItem; ListItem {} }
    Component { id: singleLine; ListItemSingleLine { text: "Label" } }
    Component { id: twoLine; ListItemTwoLine { text: "Label"; description: "Description" } }
    Component { id: title; ListItemTitle { text: "Title"; description: "Subtitle" } }
    Component { id: category; ListCategory { text: "Category" } }
    Component { id: checkable; ListItemCheckable { text: "Choice" } }
    Component { id: checkBox; ListItemCheckBox { text: "Choice" } }
    Component { id: switchItem; ListItemSwitch { text: "Option" } }
    Component { id: slider; ListItemSlider { text: "Level"; from: 0; to: 1; stepSize: 0.1; value: 0.5 } }
    Component { id: enterSubView; ListItemEnterSubView { text: "Audio" } }
    Component { id: accordionSingleLine; ListItemAccordionSingleLine { text: "Child" } }
    Component { id: accordionTwoLine; ListItemAccordionTwoLine { text: "Child" } }
    Component { id: accordionSwitch; ListItemAccordionSwitch { text: "Child" } }
    Component { id: accordionSlider; ListItemAccordionSlider { text: "Child"; from: 0; to: 1; value: 0.5 } }
    Component { id: accordionCheckable; ListItemAccordionCheckable { text: "Child" } }
    Component { id: accordionCheckBox; ListItemAccordionCheckBox { text: "Child" } }
    Component { id: accordionRadioButton; ListItemAccordionRadioButton { text: "Child" } }

    function test_heights_data() {
        return [
            { tag: "ListItem", component: listItem, dense: false, height: 64 },
            { tag: "ListItem dense", component: listItem, dense: true, height: 56 },
            { tag: "ListItemSingleLine", component: singleLine, dense: false, height: 48 },
            { tag: "ListItemSingleLine dense", component: singleLine, dense: true, height: 44 },
            { tag: "ListItemTwoLine", component: twoLine, height: 64 },
            { tag: "ListItemTitle", component: title, height: 72 },
            { tag: "ListCategory", component: category, preferred: 28 },
            { tag: "ListItemSwitch", component: switchItem, height: 64 },
            { tag: "ListItemSlider", component: slider, height: 64 },
            { tag: "ListItemEnterSubView", component: enterSubView, height: 64 },
            { tag: "ListItemAccordionSingleLine", component: accordionSingleLine, height: 48 },
            { tag: "ListItemAccordionTwoLine", component: accordionTwoLine, height: 48 },
            { tag: "ListItemAccordionSwitch", component: accordionSwitch, height: 48 },
            { tag: "ListItemAccordionCheckBox", component: accordionCheckBox, height: 48 },
        ]
    }

    function test_heights(data) {
        const item = createTemporaryObject(data.component, holder)
        verify(item)
        if (data.dense !== undefined)
            item.denseLayout = data.dense
        if (data.preferred !== undefined) {
            // A label taller than the preferred height makes the row taller.
            compare(item.preferredHeight, data.preferred)
            compare(item.height, Math.max(data.preferred, item.contentHeight + 2 * item.contentVerticalPadding))
        } else {
            compare(item.height, data.height)
        }
        compare(item.width, holder.width, "as wide as its column")
    }

    // The settings every list item shares, and those that differ by type.
    function test_common_settings_data() {
        return [
            { tag: "ListItem", component: listItem, inset: 4, border: false, contentRight: 16, vertical: 8 },
            { tag: "ListItemSingleLine", component: singleLine, inset: 8, border: true, contentRight: 16,
              vertical: 8, primarySize: 40 },
            { tag: "ListItemTwoLine", component: twoLine, inset: 8, border: true, contentRight: 8, vertical: 16,
              primarySize: 40 },
            { tag: "ListItemSlider", component: slider, inset: 4, border: false, contentRight: 16 },
        ]
    }

    function test_common_settings(data) {
        const item = createTemporaryObject(data.component, holder)
        verify(item)
        sameColor(item.colorBackground.up, "#00000000", "up")
        sameColor(item.colorBackground.hover, DesignTokens.colorBackgroundPanelListItemHover, "hover")
        sameColor(item.colorBackground.pressed, DesignTokens.colorBackgroundPanelListItemPressed, "pressed")
        compare(item.background.radius, 12)
        compare(item.background.anchors.leftMargin, data.inset)
        compare(item.background.anchors.rightMargin, data.inset)
        if (data.border) {
            sameColor(item.background.border.color, DesignTokens.colorBorderListItemBase, "border")
            compare(item.background.border.width, DesignTokens.sizeBorderListItemBase)
        }
        if (data.tag !== "ListItemSlider") {
            sameColor(item.divider.color, DesignTokens.colorBackgroundPanelListItemDividerBase, "divider")
            compare(item.divider.height, 0)
            compare(item.divider.visible, false, "no divider unless a height is set")
            compare(item.contentVerticalPadding, data.vertical)
        }
        compare(item.leftPadding, 16)
        compare(item.rightPadding, 16)
        compare(item.contentLeftMargin, 16)
        compare(item.contentRightMargin, data.contentRight)
        if (data.primarySize !== undefined)
            compare(item.primarySize, data.primarySize)
        // At rest the background shows the up colour: nothing.
        sameColor(item.background.color, "#00000000", "background at rest")
    }

    function test_texts_data() {
        return [
            { tag: "ListItemSingleLine", component: singleLine, secondarySize: 16 },
            { tag: "ListItemTwoLine", component: twoLine, secondarySize: 13 },
        ]
    }

    function test_texts(data) {
        const item = createTemporaryObject(data.component, holder, { description: "More" })
        verify(item)
        sameColor(item.primaryText.color, DesignTokens.colorFontPrimary, "primary")
        compare(item.primaryText.size, 16)
        compare(item.primaryText.weight, 400)
        sameColor(item.secondaryText.color, DesignTokens.colorFontSecondary, "secondary")
        compare(item.secondaryText.size, data.secondarySize)
        compare(item.secondaryText.weight, 400)
        if (data.tag === "ListItemSingleLine")
            compare(item.textSpacing, 8)
        else
            compare(item.column.spacing, 4)
    }

    // The label turns medium weight when checked or bold.
    function test_label_weight_data() {
        return [
            { tag: "single-line plain", component: singleLine, checked: false, bold: false, weight: 400 },
            { tag: "single-line checked", component: singleLine, checked: true, bold: false, weight: 600 },
            { tag: "single-line bold", component: singleLine, checked: false, bold: true, weight: 600 },
            { tag: "two-line checked", component: twoLine, checked: true, bold: false, weight: 600 },
            { tag: "two-line bold", component: twoLine, checked: false, bold: true, weight: 600 },
            { tag: "checkable checked", component: checkable, checked: true, bold: false, weight: 600 },
            { tag: "checkable unchecked", component: checkable, checked: false, bold: false, weight: 400 },
            { tag: "accordion checkable checked", component: accordionCheckable, checked: true, bold: false,
              weight: 600 },
            { tag: "accordion checkable unchecked", component: accordionCheckable, checked: false, bold: false,
              weight: 400 },
        ]
    }

    function test_label_weight(data) {
        const item = createTemporaryObject(data.component, holder, { checked: data.checked, boldLabel: data.bold })
        verify(item)
        compare(item.primaryText.weight, data.weight)
    }

    // A checked choice is shown by its label, not by a highlighted background.
    function test_checkable_not_highlighted() {
        const item = createTemporaryObject(checkable, holder, { checked: true })
        verify(item)
        verify(item.checkable)
        verify(item.interactive)
        compare(item.highlightWhenChecked, false)
        sameColor(item.background.color, item.colorBackground.up, "background of the checked item")
    }

    // Styles: the accordion child colours, and the stage's highlight for single-line items.
    function test_styles_data() {
        const accordion = ComponentStyle.ListItem.Accordion
        const stage = ComponentStyle.ListItem.Stage
        return [
            { tag: "ListItem accordion", component: listItem, style: accordion, childColours: true, divider: false },
            { tag: "ListItemSingleLine accordion", component: singleLine, style: accordion, childColours: true,
              divider: true },
            { tag: "ListItemTwoLine accordion", component: twoLine, style: accordion, childColours: true,
              divider: true },
            { tag: "ListItemSlider accordion", component: slider, style: accordion, childColours: true, divider: false },
            { tag: "ListItemSingleLine stage", component: singleLine, style: stage, childColours: false, divider: false,
              highlight: true },
            { tag: "ListItemTwoLine stage", component: twoLine, style: stage, childColours: false, divider: false },
            { tag: "ListItemAccordionSingleLine", component: accordionSingleLine, childColours: true, divider: true },
            { tag: "ListItemAccordionTwoLine", component: accordionTwoLine, childColours: true, divider: true },
            { tag: "ListItemAccordionSwitch", component: accordionSwitch, childColours: true, divider: true },
            { tag: "ListItemAccordionSlider", component: accordionSlider, childColours: true, divider: false },
            { tag: "ListItemAccordionRadioButton", component: accordionRadioButton, childColours: true, divider: true },
        ]
    }

    function test_styles(data) {
        for (const theme of ["light", "dark"]) {
            useTheme(theme)
            const item = createTemporaryObject(data.component, holder)
            verify(item)
            if (data.style !== undefined)
                item.style = data.style
            const child = data.childColours
            sameColor(item.colorBackground.up, child ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemUp
                                                     : DesignTokens.colorBackgroundPanelListItemUp, theme + " up")
            sameColor(item.colorBackground.hover,
                      child ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemHover
                            : DesignTokens.colorBackgroundPanelListItemHover, theme + " hover")
            sameColor(item.colorBackground.pressed,
                      child ? DesignTokens.colorBackgroundPanelAccordionListItemChildListItemPressed
                            : DesignTokens.colorBackgroundPanelListItemPressed, theme + " pressed")
            if (data.divider)
                sameColor(item.divider.color, DesignTokens.colorBackgroundPanelAccordionListItemChildListItemDividerBase,
                          theme + " divider")
            sameColor(item.colorBackground.highlight, data.highlight ? DesignTokens.colorBackgroundPanelBase
                                                                     : item.colorBackground.hover, theme + " highlight")
            if (data.highlight) {
                item.highlight = true
                sameColor(item.background.color, DesignTokens.colorBackgroundPanelBase, "highlighted on the stage")
            }
        }
    }

    Component {
        id: narrowSingleLine
        ListItemSingleLine { width: 120; interactive: true }
    }
    Component {
        id: narrowTwoLine
        ListItemTwoLine { width: 120; primaryText.maximumLineCount: 1 }
    }

    // The tool tip shows the full text only while hovered and only when the label is cut.
    function test_tooltip_data() {
        const longText = "A label far too long for the narrow row it sits in"
        return [
            { tag: "single-line fits", component: narrowSingleLine, text: "Short", shows: false },
            { tag: "single-line elided", component: narrowSingleLine, text: longText, shows: true },
            { tag: "two-line fits", component: narrowTwoLine, text: "Short", shows: false },
            { tag: "two-line elided", component: narrowTwoLine, text: longText, shows: true },
        ]
    }

    function test_tooltip(data) {
        const item = createTemporaryObject(data.component, testCase, { text: data.text, y: 400 })
        verify(item)
        waitForRendering(item)
        compare(item.primaryText.truncated, data.shows)
        compare(item.ToolTip.visible, false, "not before the pointer is over it")
        mouseMove(item, 10, item.height / 2)
        tryCompare(item.ToolTip, "visible", data.shows)
        if (data.shows)
            compare(item.ToolTip.text, data.text)
        mouseMove(testCase, 590, 10)
        tryCompare(item.ToolTip, "visible", false)
    }

    // How each choice reads to a screen reader, its state following checked.
    function test_accessibility_data() {
        return [
            { tag: "ListItemCheckable", component: checkable, role: Accessible.RadioButton },
            { tag: "ListItemCheckBox", component: checkBox, role: Accessible.CheckBox },
            { tag: "ListItemSwitch", component: switchItem, role: Accessible.CheckBox },
            { tag: "ListItemAccordionCheckable", component: accordionCheckable, role: Accessible.CheckBox },
            { tag: "ListItemAccordionCheckBox", component: accordionCheckBox, role: Accessible.CheckBox },
            { tag: "ListItemAccordionRadioButton", component: accordionRadioButton, role: Accessible.RadioButton },
        ]
    }

    function test_accessibility(data) {
        const item = createTemporaryObject(data.component, holder)
        verify(item)
        compare(item.Accessible.role, data.role)
        compare(item.Accessible.checked, false)
        verify(item.interactive)
        item.checked = true
        compare(item.Accessible.checked, true)
    }

    // The leading glyph follows checked.
    function test_indicator_glyphs_data() {
        return [
            { tag: "ListItemCheckBox", component: checkBox, checked: Icons.iconCheckBox,
              unchecked: Icons.iconCheckBoxOutlineBlank },
            { tag: "ListItemAccordionCheckBox", component: accordionCheckBox, checked: Icons.iconCheckBox,
              unchecked: Icons.iconCheckBoxOutlineBlank },
            { tag: "ListItemAccordionRadioButton", component: accordionRadioButton,
              checked: Icons.iconRadioButtonCheckedVariant, unchecked: Icons.iconRadioButtonUnchecked },
        ]
    }

    function test_indicator_glyphs(data) {
        const item = createTemporaryObject(data.component, holder)
        verify(item)
        verify(item.primary.visible, "the leading slot holds the indicator")
        const indicator = item.primary.children[0]
        verify(indicator)
        if (data.tag === "ListItemCheckBox")
            verify(item.controlIndicatorIconItem === indicator)
        compare(indicator.text, data.unchecked)
        item.checked = true
        compare(indicator.text, data.checked)
        item.enabled = false
        sameColor(indicator.color, DesignTokens.colorBackgroundCheckboxDisabled, "disabled indicator")
    }

    // Without an icon source the leading slot takes no room and the text starts at the padding.
    function test_leading_icon_slot_data() {
        return [
            { tag: "ListItemSwitch without icon", component: switchItem, icon: "", textX: 16 },
            { tag: "ListItemSwitch with icon", component: switchItem, icon: "x", textX: 16 + 40 },
            { tag: "ListItemEnterSubView without icon", component: enterSubView, icon: "", textX: 16 },
            { tag: "ListItemEnterSubView with icon", component: enterSubView, icon: "x", textX: 16 + 40 },
        ]
    }

    function test_leading_icon_slot(data) {
        const item = createTemporaryObject(data.component, holder)
        verify(item)
        if (data.icon !== "")
            item.icon.source = Icons.iconSettings
        compare(item.primary.visible, data.icon !== "")
        compare(item.contentLeftMargin, 0)
        compare(item.content.x, data.textX)
        sameColor(item.icon.color, DesignTokens.colorIconSecondary, "icon colour")
    }

    function test_switch_item() {
        const item = createTemporaryObject(switchItem, holder)
        verify(item)
        const indicator = item.controlIndicatorSwitch
        verify(indicator)
        compare(indicator.indicatorHeight, 24)
        compare(indicator.indicatorTopMargin, 0)
        compare(indicator.indicatorBottomMargin, 0)
        compare(indicator.handleHeight, 20, "the small track's handle")
        compare(indicator.backgroundRadius, DesignTokens.sizeRadiusSwitchSmall)
        verify(item.hoverEnabled)
        compare(item.acceptedButtons, Qt.LeftButton)
        compare(indicator.checked, false)
        item.checked = true
        compare(indicator.checked, true)
    }

    function test_enter_sub_view() {
        const item = createTemporaryObject(enterSubView, holder)
        verify(item)
        // The catalogue's "Open", a colon, a blank and the label.
        compare(item.Accessible.name, I18n.dTr("control", "tr_open") + ": Audio")
        verify(I18n.dTr("control", "tr_open") !== "")
        compare(item.primaryText.weight, 600)
        verify(item.interactive)
        const chevron = item.secondary.children[0]
        verify(chevron)
        compare(chevron.text, Icons.iconChevronRight)
        sameColor(chevron.color, DesignTokens.colorIconSecondary, "chevron")
    }

    function test_title_data() {
        return [
            { tag: "default", centered: false, divider: true, alignment: Text.AlignLeft, dividerHeight: 1 },
            { tag: "centred without divider", centered: true, divider: false, alignment: Text.AlignHCenter,
              dividerHeight: 0 },
        ]
    }

    function test_title(data) {
        const item = createTemporaryObject(title, holder, { centeredTitle: data.centered, showDivider: data.divider })
        verify(item)
        compare(item.divider.height, data.dividerHeight)
        compare(item.primaryText.horizontalAlignment, data.alignment)
        compare(item.secondaryText.horizontalAlignment, data.alignment)
        compare(item.primaryText.size, 18)
        compare(item.primaryText.weight, 600)
        compare(item.primaryText.wrapMode, Text.WordWrap)
        compare(item.interactive, false)
        compare(item.activeFocusOnTab, false, "not a stop of keyboard navigation")
        compare(item.Accessible.ignored, true, "screen readers read the texts instead")
        compare(item.primaryText.accessible, true)
    }

    function test_category() {
        const item = createTemporaryObject(category, holder)
        verify(item)
        sameColor(item.primaryText.color, DesignTokens.colorFontSecondary, "label")
        compare(item.primaryText.weight, 600)
        compare(item.primaryText.heading, true)
        compare(item.primaryText.Accessible.role, Accessible.Heading)
        compare(item.primaryText.wrapMode, Text.WordWrap)
    }

    function test_slider_item_data() {
        return [ { tag: "light", theme: "light" }, { tag: "dark", theme: "dark" } ]
    }

    function test_slider_item(data) {
        useTheme(data.theme)
        const item = createTemporaryObject(slider, holder)
        verify(item)
        sameColor(item.primaryText.color, DesignTokens.colorFontPrimary, "label")
        compare(item.primaryText.size, 16)
        compare(item.secondary.spacing, 2)
        sameColor(item.input.color, DesignTokens.colorFontSecondary, "entry text")
        sameColor(item.input.textSelectionColor, DesignTokens.colorFeedbackInfoDark2, "entry selection")
        compare(item.input.leftPadding, 4)
        compare(item.input.topPadding, 4)
        sameColor(item.suffix.color, DesignTokens.colorFontSecondary, "suffix")
        sameColor(item.errorIndicator.color, DesignTokens.colorFeedbackDangerBase, "error line")
        compare(item.errorIndicator.height, DesignTokens.sizeBorderInputError)
        compare(item.errorIndicator.anchors.topMargin, 4)
        sameColor(item.slider.colorHandle, DesignTokens.colorBackgroundSliderHandleInfo, "slider handle")
        sameColor(item.slider.colorTrack, DesignTokens.colorBackgroundSliderBase, "slider track")
        sameColor(item.slider.colorTrackDisabled, DesignTokens.colorBackgroundSliderDisabledBase, "disabled track")
        sameColor(item.slider.colorHandleDisabled, DesignTokens.colorBackgroundSliderDisabledHandle, "disabled handle")
        compare(item.slider.animatorScaleHandle.duration, DesignTokens.timeDurationXFast)
        compare(item.slider.animatorOpacityHalo.easing.type, Easing.Bezier)
        compare(item.input.text, "0.5")
    }

    Component {
        id: accordion
        ListItemAccordion {
            text: "Devices"
            ListItemAccordionSingleLine { text: "First" }
            ListItemAccordionSwitch { text: "Second" }
        }
    }

    // Expanded: the background in the expanded colour, the title and children in the child colours;
    // collapsed: no background.
    function test_accordion_data() {
        return [ { tag: "light", theme: "light" }, { tag: "dark", theme: "dark" } ]
    }

    function test_accordion(data) {
        useTheme(data.theme)
        const item = createTemporaryObject(accordion, holder)
        verify(item)
        const titleItem = item.titleListItem
        compare(item.backgroundMargin, 4)
        compare(item.backgroundLeftMargin, 4)
        compare(item.backgroundTopMargin, 4)
        compare(item.backgroundItem.radius, 12)
        compare(item.contentSpacing, 1)
        compare(item.itemsTopMargin, 1)
        compare(item.itemsBottomMargin, 4)
        compare(item.iconIndicator.text, Icons.iconArrowDropDown)
        compare(item.heightAnimation.duration, DesignTokens.timeDurationFast)
        compare(item.heightAnimation.easing.type, Easing.Bezier)
        compare(titleItem.preferredHeight, 64)
        compare(titleItem.contentLeftMargin, 0)
        compare(titleItem.contentRightMargin, 16)
        compare(titleItem.background.anchors.leftMargin, 8)
        compare(titleItem.primaryText.weight, 600)
        compare(titleItem.secondaryText.size, 13)
        sameColor(item.backgroundColorCollapsed, "#00000000", "collapsed background")

        // Collapsed.
        compare(item.expanded, false)
        compare(item.backgroundItem.visible, false, "collapsed, no background is drawn")
        sameColor(titleItem.colorBackground.up, DesignTokens.colorBackgroundPanelListItemUp, "collapsed title")
        sameColor(titleItem.colorBackground.hover, DesignTokens.colorBackgroundPanelListItemHover,
                  "collapsed title hover")
        sameColor(item.iconIndicator.color, DesignTokens.colorIconSecondary, "collapsed arrow")

        item.open()
        compare(item.expanded, true)
        sameColor(item.backgroundItem.color, DesignTokens.colorBackgroundPanelAccordionListItemExpanded,
                  "expanded background")
        compare(item.backgroundItem.visible, true)
        sameColor(titleItem.colorBackground.up, DesignTokens.colorBackgroundPanelAccordionListItemChildListItemUp,
                  "expanded title")
        sameColor(titleItem.colorBackground.hover,
                  DesignTokens.colorBackgroundPanelAccordionListItemChildListItemHover, "expanded title hover")
        sameColor(titleItem.colorBackground.pressed,
                  DesignTokens.colorBackgroundPanelAccordionListItemChildListItemPressed, "expanded title pressed")
        sameColor(item.iconIndicator.color, DesignTokens.colorIconPrimary, "expanded arrow")
        const children = item.itemsColumn.children
        let styled = 0
        for (let i = 0; i < children.length; ++i) {
            if (children[i].style === undefined)
                continue
            sameColor(children[i].colorBackground.up,
                      DesignTokens.colorBackgroundPanelAccordionListItemChildListItemUp, "child " + i)
            ++styled
        }
        compare(styled, 2)

        item.close()
        sameColor(titleItem.colorBackground.up, DesignTokens.colorBackgroundPanelListItemUp, "collapsed again")
        item.enabled = false
        sameColor(item.iconIndicator.color, DesignTokens.colorIconHint, "disabled arrow")
        sameColor(titleItem.primaryText.color, DesignTokens.colorFontHint, "disabled title")
    }

    Item {
        id: accordionStandIn
        property bool expanded: false
    }

    Component { id: header; ListItemAccordionHeader { text: "Header"; listItemAccordion: accordionStandIn } }

    function test_accordion_header_data() {
        return [
            { tag: "collapsed", expanded: false, enabled: true, icon: "colorIconSecondary", rotation: 0,
              font: "colorFontPrimary" },
            { tag: "expanded", expanded: true, enabled: true, icon: "colorIconPrimary", rotation: 180,
              font: "colorFontPrimary" },
            { tag: "disabled", expanded: false, enabled: false, icon: "colorIconHint", rotation: 0, font: "colorFontHint" },
            { tag: "disabled and expanded", expanded: true, enabled: false, icon: "colorIconHint", rotation: 0,
              font: "colorFontHint" },
        ]
    }

    function test_accordion_header(data) {
        accordionStandIn.expanded = false
        const item = createTemporaryObject(header, holder, { enabled: data.enabled })
        verify(item)
        const arrow = findChild(item, "arrow")
        verify(arrow)
        compare(arrow.text, Icons.iconArrowDropDown)
        verify(item.interactive)
        compare(item.acceptedButtons, Qt.LeftButton)
        accordionStandIn.expanded = data.expanded
        sameColor(arrow.color, DesignTokens[data.icon], "arrow")
        sameColor(item.primaryText.color, DesignTokens[data.font], "title")
        tryCompare(arrow, "rotation", data.rotation)
        accordionStandIn.expanded = false
    }

    function test_accordion_header_finds_its_accordion() {
        const box = createTemporaryObject(accordionHolder, holder)
        verify(box)
        verify(box.header.listItemAccordion === box, "the parent's parent")
        compare(box.header.accordionExpanded, false)
        box.expanded = true
        compare(box.header.accordionExpanded, true)
        // Without an accordion it is never expanded.
        box.header.listItemAccordion = null
        compare(box.header.accordionExpanded, false)
    }

    Component {
        id: accordionHolder
        Item {
            property bool expanded: false
            property alias header: header
            width: 300
            height: 64
            Item {
                anchors.fill: parent
                ListItemAccordionHeader { id: header; text: "Header" }
            }
        }
    }

    Component { id: fullBleed; DividerFullBleed {} }
    Component { id: divider; Divider {} }
    Component { id: verticalDivider; DividerVertical {} }

    function test_dividers_data() {
        return [
            { tag: "DividerFullBleed", component: fullBleed, x: 0, width: 400 },
            { tag: "Divider", component: divider, x: 16, width: 368 },
            { tag: "Divider left 0", component: divider, leftPadding: 0, x: 0, width: 384 },
            { tag: "Divider padding 8", component: divider, padding: 8, x: 8, width: 384 },
        ]
    }

    function test_dividers(data) {
        const line = createTemporaryObject(data.component, holder)
        verify(line)
        if (data.padding !== undefined)
            line.padding = data.padding
        if (data.leftPadding !== undefined)
            line.leftPadding = data.leftPadding
        compare(line.height, 1)
        compare(line.x, data.x)
        compare(line.width, data.width)
        sameColor(line.color, DesignTokens.colorBackgroundDividerBase, "divider")
        compare(line.Accessible.role, Accessible.Separator)
        compare(line.Accessible.ignored, true)
    }

    function test_vertical_divider() {
        const line = createTemporaryObject(verticalDivider, holder)
        verify(line)
        compare(line.width, 1)
        compare(line.height, 28)
        sameColor(line.color, DesignTokens.colorBackgroundDividerBase, "divider")
    }

    Component { id: listDivider; ListDivider {} }

    function test_list_divider_data() {
        return [
            { tag: "both gaps", spacing: true, top: true, bottom: true, height: 17, dividerY: 8 },
            { tag: "no spacing", spacing: false, top: true, bottom: true, height: 1, dividerY: 0 },
            { tag: "no top gap", spacing: true, top: false, bottom: true, height: 9, dividerY: 0 },
            { tag: "no bottom gap", spacing: true, top: true, bottom: false, height: 9, dividerY: 8 },
        ]
    }

    function test_list_divider(data) {
        const item = createTemporaryObject(listDivider, holder, { addSpacing: data.spacing, addTopSpacing: data.top,
                                                                  addBottomSpacing: data.bottom })
        verify(item)
        compare(item.width, 400)
        compare(item.height, data.height)
        compare(item.dividerItem.y, data.dividerY)
        compare(item.dividerItem.height, 1)
        compare(item.dividerItem.x, 16)
        item.leftPadding = 0
        compare(item.dividerItem.x, 0)
        item.padding = 4
        compare(item.rightPadding, 4)
    }

    function test_list_divider_without_parent() {
        const item = createTemporaryObject(listDivider, null)
        verify(item)
        compare(item.width, 0)
    }

    Component { id: iconListItem; IconListItem { source: Icons.iconSettings } }

    function test_icon_list_item() {
        const slotItem = createTemporaryObject(listItem, holder)
        verify(slotItem)
        const icon = iconListItem.createObject(slotItem.primary)
        verify(icon)
        sameColor(icon.color, DesignTokens.colorIconSecondary, "icon")
        compare(icon.y + icon.height / 2, slotItem.primary.height / 2, "vertically centred")
        icon.destroy()
    }

    function test_gallery_page() {
        failOnWarning(/.?/)
        const component = Qt.createComponent(Qt.resolvedUrl("../gallery/pages/ListItems.qml"))
        compare(component.status, Component.Ready, component.errorString())
        const page = createTemporaryObject(component, testCase)
        verify(page)
        verify(page.implicitWidth > 0 && page.implicitWidth <= 1600, "width " + page.implicitWidth)
        verify(page.implicitHeight > 0 && page.implicitHeight <= 1200, "height " + page.implicitHeight)
        waitForRendering(page)
    }
}
