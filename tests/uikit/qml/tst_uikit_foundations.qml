import QtQuick
import QtQuick.Controls
import QtTest
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The kit's shared ground: style enumerations, animation presets, popup transitions and spacing.
TestCase {
    name: "UIKitFoundations"

    function useTheme(theme) {
        DesignTokens.darkTheme = theme === "dark"
        DesignTokens.accessibleTheme = theme === "a11y"
    }

    function cleanup() {
        useTheme("light")
    }

    Item {
        id: holder
    }

    Component { id: anchorAnimation; AnchorAnimation {} }
    Component { id: colorAnimation; ColorAnimation {} }
    Component { id: numberAnimation; NumberAnimation {} }
    Component { id: opacityAnimator; OpacityAnimator {} }
    Component { id: rotationAnimator; RotationAnimator {} }
    Component { id: scaleAnimator; ScaleAnimator {} }
    Component { id: xAnimator; XAnimator {} }
    Component { id: yAnimator; YAnimator {} }
    Component { id: overridden; NumberAnimation { duration: 5; easing.bezierCurve: [0, 0, 1, 1, 1, 1] } }

    Component { id: enter; TransitionPopupEnter {} }
    Component { id: exit; TransitionPopupExit {} }

    Component { id: spacingXxxSmall; SpacingXxxSmall {} }
    Component { id: spacingXxSmall; SpacingXxSmall {} }
    Component { id: spacingXSmall; SpacingXSmall {} }
    Component { id: spacingSmall; SpacingSmall {} }
    Component { id: spacingMedium; SpacingMedium {} }
    Component { id: spacingLarge; SpacingLarge {} }
    Component { id: spacingXLarge; SpacingXLarge {} }

    Component { id: flickable; Flickable { width: 100; height: 100 } }
    Component { id: listView; ListView { width: 100; height: 100 } }
    Component { id: itemGrid; ItemGrid { width: 100; height: 100 } }
    Component { id: listItemColumn; ListItemColumn { width: 100; height: 100 } }

    // The scroll containers: their margin and spacing, and the kit's scroll bar attached.
    function test_scroll_containers_data() {
        return [
            { tag: "Flickable", component: flickable, padding: 32, spacing: undefined, clip: undefined },
            { tag: "ListView", component: listView, padding: undefined, spacing: undefined, clip: undefined },
            { tag: "ItemGrid", component: itemGrid, padding: 32, spacing: 1, clip: true },
            { tag: "ListItemColumn", component: listItemColumn, padding: 32, spacing: 1, clip: undefined },
        ]
    }

    function test_scroll_containers(data) {
        useTheme("light")
        const view = createTemporaryObject(data.component, holder)
        verify(view)
        if (data.padding !== undefined)
            compare(view.scrollToItemPadding, data.padding)
        if (data.spacing !== undefined)
            compare(view.spacing, data.spacing)
        if (data.clip !== undefined)
            compare(view.clip, data.clip)
        const bar = view.ScrollBar.vertical
        verify(bar, "vertical scroll bar")
        verify(Qt.colorEqual(bar.colorUp, "#b3c3c4cb"), "colour " + bar.colorUp)
        verify(Qt.colorEqual(bar.colorPressed, "#ffc3c4cb"), "pressed colour " + bar.colorPressed)
        compare(bar.opacityAnimation.duration, 192)
        compare(bar.widthAnimation.duration, 192)
        compare(bar.opacityAnimation.easing.type, Easing.Bezier)
        if (data.tag === "ListItemColumn")
            verify(view.scrollbar === bar)
        useTheme("dark")
        verify(Qt.colorEqual(bar.colorUp, "#997d8084"), "dark colour " + bar.colorUp)
    }

    Component { id: stackView; StackView { width: 100; height: 100 } }
    Component { id: basePushView; BasePushView { width: 100; height: 100 } }
    Component { id: viewController; ViewController { width: 100; height: 100 } }

    function test_navigation_stacks_data() {
        const standard = [0.4, 0, 0.2, 1, 1, 1]
        const linear = [1, 1, 1, 1, 1, 1]
        return [
            { tag: "StackView light", component: stackView, theme: "light", duration: 208, curve: standard },
            { tag: "StackView accessible", component: stackView, theme: "a11y", duration: 150, curve: linear },
            { tag: "BasePushView light", component: basePushView, theme: "light", duration: 208, curve: standard },
            { tag: "BasePushView accessible", component: basePushView, theme: "a11y", duration: 150, curve: linear },
            { tag: "ViewController light", component: viewController, theme: "light", duration: 128, curve: standard },
            { tag: "ViewController accessible", component: viewController, theme: "a11y", duration: 75,
              curve: linear },
        ]
    }

    function test_navigation_stacks(data) {
        useTheme(data.theme)
        const view = createTemporaryObject(data.component, holder)
        verify(view)
        compare(view.transitionDuration, data.duration)
        compare(view.transitionEasingType, Easing.Bezier)
        const curve = view.transitionBezierCurve
        compare(curve.length, 6)
        for (let i = 0; i < 6; ++i)
            fuzzyCompare(curve[i], data.curve[i], 1e-6, "curve point " + i)
    }

    // Stands in for the main window's feature access.
    Item {
        id: app
        property QtObject uiFeatureAccessManager: QtObject {
            property bool optimizePlatformListItemLoading: false
        }
    }

    Component {
        id: loaderInFlickable
        Flickable {
            property alias loader: loader
            width: 100
            height: 100
            contentHeight: 1000
            PlatformFlickableItemLoader {
                id: loader
                width: 100
                height: 50
                sourceComponent: Item {}
            }
        }
    }

    function test_platform_loader_follows_feature_access_data() {
        return [ { tag: "few rooms", optimize: false }, { tag: "many rooms", optimize: true } ]
    }

    function test_platform_loader_follows_feature_access(data) {
        app.uiFeatureAccessManager.optimizePlatformListItemLoading = data.optimize
        const flick = createTemporaryObject(loaderInFlickable, holder)
        verify(flick)
        compare(flick.loader.enableViewportChecks, data.optimize)
        tryVerify(() => flick.loader.item !== null, 5000, "the item near the visible part is loaded")
        // The binding follows a change of the flag.
        app.uiFeatureAccessManager.optimizePlatformListItemLoading = false
        compare(flick.loader.enableViewportChecks, false)
    }

    function test_enums_data() {
        return [
            { tag: "ButtonShape.Custom", value: ComponentStyle.ButtonShape.Custom, expected: 0 },
            { tag: "ButtonShape.Chip", value: ComponentStyle.ButtonShape.Chip, expected: 2 },
            { tag: "ButtonType.Base", value: ComponentStyle.ButtonType.Base, expected: 1 },
            { tag: "ButtonType.Danger", value: ComponentStyle.ButtonType.Danger, expected: 4 },
            { tag: "ButtonType.TabMenuFlapSelected", value: ComponentStyle.ButtonType.TabMenuFlapSelected,
              expected: 6 },
            { tag: "Checkable.RadioButton", value: ComponentStyle.Checkable.RadioButton, expected: 1 },
            { tag: "ListItem.Accordion", value: ComponentStyle.ListItem.Accordion, expected: 1 },
            { tag: "ListItem.Stage", value: ComponentStyle.ListItem.Stage, expected: 2 },
        ]
    }

    function test_enums(data) {
        compare(data.value, data.expected)
    }

    function test_animation_presets_data() {
        const rows = []
        const kinds = { AnchorAnimation: anchorAnimation, ColorAnimation: colorAnimation,
                        NumberAnimation: numberAnimation, OpacityAnimator: opacityAnimator,
                        RotationAnimator: rotationAnimator, ScaleAnimator: scaleAnimator,
                        XAnimator: xAnimator, YAnimator: yAnimator }
        for (const kind in kinds) {
            rows.push({ tag: kind + " light", component: kinds[kind], theme: "light", duration: 192,
                        curve: [0.4, 0, 0.2, 1, 1, 1] })
            rows.push({ tag: kind + " accessible", component: kinds[kind], theme: "a11y", duration: 100,
                        curve: [1, 1, 1, 1, 1, 1] })
        }
        return rows
    }

    function test_animation_presets(data) {
        useTheme(data.theme)
        const animation = createTemporaryObject(data.component, holder)
        verify(animation)
        compare(animation.duration, data.duration)
        compare(animation.easing.type, Easing.Bezier)
        const curve = animation.easing.bezierCurve
        compare(curve.length, 6)
        for (let i = 0; i < 6; ++i)
            fuzzyCompare(curve[i], data.curve[i], 1e-6, "curve point " + i)
    }

    function test_presets_can_be_overridden() {
        const animation = createTemporaryObject(overridden, holder)
        compare(animation.duration, 5)
        compare(animation.easing.bezierCurve, [0, 0, 1, 1, 1, 1])
    }

    function test_popup_transitions_data() {
        return [
            { tag: "enter light", component: enter, theme: "light",
              animations: [["opacity", 0, 1, 208], ["scale", 0.97, 1.0, 208]] },
            { tag: "enter accessible", component: enter, theme: "a11y",
              animations: [["opacity", 0, 1, 150], ["scale", 0.97, 1.0, 150]] },
            { tag: "exit light", component: exit, theme: "light",
              animations: [["opacity", 1, 0, 192], ["scale", undefined, 0.97, 208]] },
            { tag: "exit accessible", component: exit, theme: "a11y",
              animations: [["opacity", 1, 0, 100], ["scale", undefined, 0.97, 150]] },
        ]
    }

    function test_popup_transitions(data) {
        useTheme(data.theme)
        const transition = createTemporaryObject(data.component, holder)
        verify(transition)
        const animations = [transition.opacityAnimation, transition.scaleAnimation]
        for (let i = 0; i < data.animations.length; ++i) {
            const expected = data.animations[i]
            const animation = animations[i]
            compare(animation.property, expected[0])
            if (expected[1] !== undefined)
                fuzzyCompare(animation.from, expected[1], 1e-6)
            fuzzyCompare(animation.to, expected[2], 1e-6)
            compare(animation.duration, expected[3], expected[0])
            // Built on the kit's NumberAnimation: the standard curve.
            compare(animation.easing.type, Easing.Bezier)
        }
    }

    function test_spacing_data() {
        return [
            { tag: "XxxSmall", component: spacingXxxSmall, size: 2 },
            { tag: "XxSmall", component: spacingXxSmall, size: 4 },
            { tag: "XSmall", component: spacingXSmall, size: 8 },
            { tag: "Small", component: spacingSmall, size: 16 },
            { tag: "Medium", component: spacingMedium, size: 32 },
            { tag: "Large", component: spacingLarge, size: 64 },
            { tag: "XLarge", component: spacingXLarge, size: 128 },
        ]
    }

    function test_spacing(data) {
        const item = createTemporaryObject(data.component, holder)
        compare(item.width, data.size)
        compare(item.height, data.size)
    }
}
