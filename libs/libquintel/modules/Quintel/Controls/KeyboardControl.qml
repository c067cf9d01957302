import QtQuick
import Quintel
import Quintel.Accessibility
import Quintel.Utils

// Turns key presses into interaction, back, menu and navigation signals and moves keyboard
// focus through FocusTool.
Item {
    id: control

    enum KeyboardNavigationDirection {
        None = 0,
        Vertical = 1,
        Horizontal = 2,
        Any = 3
    }

    property bool activeFocusOnKeyboardNav: false
    // Any (3) for a direction other than None (0) while the Qt focus chain is forced. The values
    // are written as numbers: a lookup of this type's own enum costs every control's binding a
    // type resolution when the document is compiled from text.
    readonly property int effectiveKeyboardNavigationDirection:
        (QuintelAccessibility.forceQtFocusChainNavigation && keyboardNavigationDirection !== 0)
        ? 3 : keyboardNavigationDirection
    readonly property bool effectiveUseQtFocusChainNavigation: useQtFocusChainNavigation
                                                               || QuintelAccessibility.forceQtFocusChainNavigation
    property bool keyboardInteractionEnabled: true
    property int keyboardNavigationDirection: 0 // None
    property bool keyboardNavigationIgnoreEmpty: false
    property bool keyboardNavigationIncludeTarget: false
    property Item keyboardNavigationTarget: control
    property bool keyboardWrapAroundDesired: false
    property bool useQtFocusChainNavigation: false
    readonly property var window: (Window.window && Window.window.wasRecentlyActivated !== undefined) ? Window.window : null

    signal keyInteractPressed(var event)
    signal keyBackPressed(var event)
    signal keyMenuPressed(var event)
    signal keyUpPressed(var event)
    signal keyDownPressed(var event)
    signal keyLeftPressed(var event)
    signal keyRightPressed(var event)
    signal verticalNavKeyPressed(var event)
    signal horizontalNavKeyPressed(var event)
    signal navigateVertical(var event, int offset)
    signal navigateHorizontal(var event, int offset)

    function a11yInteraction() {
        if (keyboardInteractionEnabled)
            keyInteractPressed(null)
    }

    function injectKeyInput(event) {
        internal.processKeyInput(event)
    }

    activeFocusOnTab: false
    Keys.enabled: keyboardInteractionEnabled
    Keys.onPressed: function (event) { internal.processKeyInput(event) }

    Accessible.role: Accessible.ignored ? Accessible.NoRole : Accessible.Button
    Accessible.ignored: !keyboardInteractionEnabled || !enabled || !visible || DialogCheck.isBehindDialog
                        || Accessible.name === ""
    Accessible.onPressAction: a11yInteraction()
    Accessible.onToggleAction: a11yInteraction()

    QtObject {
        id: internal

        property var lastFocusToolReturn: null

        function debugLine(message, event, verbose) {
            if (!QuintelDebug.debugKeyboardControl || (verbose && !QuintelDebug.debugKeyboardControlVerbose))
                return
            console.info(QuintelDebug.colorString("KEYCTRL", "white", "black"),
                         QuintelDebug.colorString(message, "black", "cyan"),
                         control.effectiveUseQtFocusChainNavigation ? QuintelDebug.colorString("TC", "white", "blue")
                                                                    : QuintelDebug.colorString("FT", "white", "magenta"),
                         control.objectName !== "" ? QuintelDebug.colorString(control.objectName, "black", "yellow") : "",
                         QuintelDebug.colorString(String(control), "white", "black"),
                         QuintelDebug.colorString("Key: " + event.key, "black", "white"),
                         "event", JSON.stringify(event))
        }

        function contains(list, key) {
            return list !== undefined && list !== null && list.indexOf(key) >= 0
        }

        function focusMove(forward) {
            if (!forward && lastFocusToolReturn && lastFocusToolReturn.atStart) {
                lastFocusToolReturn = null
                return false
            }
            var result
            if (control.effectiveUseQtFocusChainNavigation) {
                var current = control.Window.window ? control.Window.window.activeFocusItem : null
                result = forward ? FocusTool.focusNextInFocusChain(current) : FocusTool.focusPrevInFocusChain(current)
            } else if (forward) {
                result = FocusTool.focusNext(control.keyboardNavigationTarget, control.keyboardWrapAroundDesired,
                                             control.keyboardNavigationIncludeTarget, control.keyboardNavigationIgnoreEmpty)
            } else {
                result = FocusTool.focusPrev(control.keyboardNavigationTarget, control.keyboardWrapAroundDesired,
                                             control.keyboardNavigationIncludeTarget, control.keyboardNavigationIgnoreEmpty)
            }
            lastFocusToolReturn = result
            return result ? result.focusSuccessful === true : false
        }

        function vertical() {
            var d = control.effectiveKeyboardNavigationDirection
            return d === KeyboardControl.KeyboardNavigationDirection.Vertical
                    || d === KeyboardControl.KeyboardNavigationDirection.Any
        }

        function horizontal() {
            var d = control.effectiveKeyboardNavigationDirection
            return d === KeyboardControl.KeyboardNavigationDirection.Horizontal
                    || d === KeyboardControl.KeyboardNavigationDirection.Any
        }

        function processKeyInput(event) {
            debugLine("processKeyInput", event, true)
            var key = event.key
            if (!event.isAutoRepeat) {
                if (contains(QuintelAccessibility.keyInteract, key)) {
                    debugLine("interact", event, false)
                    control.keyInteractPressed(event)
                    return
                }
                if (contains(QuintelAccessibility.keyBack, key)) {
                    debugLine("back", event, false)
                    control.keyBackPressed(event)
                    return
                }
                if (contains(QuintelAccessibility.keyMenu, key)) {
                    debugLine("menu", event, false)
                    control.keyMenuPressed(event)
                    return
                }
            }
            if (contains(QuintelAccessibility.keyUp, key)) {
                debugLine("key-up", event, true)
                control.keyUpPressed(event)
                control.verticalNavKeyPressed(event)
                if (vertical()) {
                    debugLine("nav-up", event, false)
                    event.accepted = focusMove(false)
                    control.navigateVertical(event, -1)
                }
            } else if (contains(QuintelAccessibility.keyDown, key)) {
                debugLine("key-down", event, true)
                control.keyDownPressed(event)
                control.verticalNavKeyPressed(event)
                if (vertical()) {
                    debugLine("nav-down", event, false)
                    event.accepted = focusMove(true)
                    control.navigateVertical(event, 1)
                }
            } else if (contains(QuintelAccessibility.keyLeft, key)) {
                debugLine("key-left", event, true)
                control.keyLeftPressed(event)
                control.horizontalNavKeyPressed(event)
                if (horizontal()) {
                    debugLine("nav-left", event, false)
                    event.accepted = focusMove(false)
                    control.navigateHorizontal(event, -1)
                }
            } else if (contains(QuintelAccessibility.keyRight, key)) {
                debugLine("key-right", event, true)
                control.keyRightPressed(event)
                control.horizontalNavKeyPressed(event)
                if (horizontal()) {
                    debugLine("nav-right", event, false)
                    event.accepted = focusMove(true)
                    control.navigateHorizontal(event, 1)
                }
            }
        }
    }

    ScrollToHelper {}
}
