import QtQml
import QtQuick as QQ
import QtQuick.Templates as T
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens

// The large icon button of the stage's menus: a flat, checkable round button with a row of
// notification chips at its bottom-right corner.
QQ.Item {
    id: root

    enum Style {
        Default = 0,
        Accent = 1,
        Warning = 2,
        Danger = 3
    }

    property alias text: button.text
    property string accessibleName: text
    property string tooltipText: text
    property alias icon: button.icon
    property alias size: button.size
    property int style: ButtonMenu.Style.Default
    property bool actionAvailable: true
    property bool show: true
    // Read by the client's buttons that sit in a dialog.
    property bool inDialog: false
    property alias notificationChips: chipRow.children

    readonly property alias button: button
    property alias buttonEnabled: button.enabled
    property alias checkable: button.checkable
    property alias flat: button.flat
    property alias radius: button.radius
    property alias remoteChecked: button.remoteChecked
    property alias shortcut: button.shortcut
    property alias allowShortcutHandling: button.allowShortcutHandling
    readonly property alias backdropRectangle: button.backdropRectangle
    readonly property alias backgroundRectangle: button.backgroundRectangle

    // The last usage error reported by an assertion ("" while none was).
    readonly property string lastUsageError: internal.lastUsageError

    signal clicked()

    // The item's own accessible name and tooltip would not reach the inner button.
    function __checkAccessibleName() {
        if (internal.completed && QQ.Accessible.name !== "")
            internal.report("ButtonMenu: Accessible name should be set via 'accessibleName' property. text=" + root.text)
    }

    function __checkTooltipText() {
        if (internal.completed && T.ToolTip.text !== "")
            internal.report("ButtonMenu: Tooltip text should be set via 'tooltipText' property. text=" + root.text)
    }

    visible: actionAvailable && show
    implicitWidth: button.width
    implicitHeight: button.height

    QQ.Accessible.onNameChanged: root.__checkAccessibleName()
    T.ToolTip.onTextChanged: root.__checkTooltipText()
    QQ.Component.onCompleted: {
        internal.completed = true
        root.__checkAccessibleName()
        root.__checkTooltipText()
    }

    QtObject {
        id: internal

        property bool completed: false
        property string lastUsageError: ""

        function report(message) {
            lastUsageError = message
            console.assert(false, message)
        }
    }

    ButtonRound {
        id: button

        size: DesignTokens.sizeHeightButtonXxLarge
        icon.source: Icons.iconFlask
        checkable: true
        flat: true
        allowShortcutHandling: root.actionAvailable
        colorBackgroundChecked.up: DesignTokens.colorBackgroundButtonDefaultBase
        colorBackgroundChecked.hover: DesignTokens.colorBackgroundButtonDefaultHover
        colorBackgroundChecked.pressed: DesignTokens.colorBackgroundButtonDefaultPressed
        colorContentChecked: DesignTokens.colorFontButtonDefault
        QQ.Accessible.name: root.accessibleName
        T.ToolTip.text: root.tooltipText

        onClicked: root.clicked()
    }

    // With fewer than two visible chips the row hangs out past the button's right edge, so that a
    // single chip sits on the corner; two or more are centred under the button. The row hangs
    // below the button by half its height.
    QQ.Row {
        id: chipRow

        readonly property bool onCorner: visibleChildren.length < 2

        spacing: DesignTokens.sizeSpacingXxxSmall
        x: onCorner ? button.x + button.width - width / 2 - DesignTokens.sizeSpacingXSmall
                    : button.x + (button.width - width) / 2
        y: button.y + button.height - height / 2 - DesignTokens.sizeSpacingXxSmall
    }

    QQ.StateGroup {
        states: [
            QQ.State {
                name: "accent_style"
                when: root.style === ButtonMenu.Style.Accent
                QQ.PropertyChanges {
                    target: button.colorBackgroundChecked
                    up: DesignTokens.colorBackgroundButtonAccentBase
                    hover: DesignTokens.colorBackgroundButtonAccentHover
                    pressed: DesignTokens.colorBackgroundButtonAccentPressed
                }
                QQ.PropertyChanges { target: button; colorContentChecked: DesignTokens.colorFontButtonAccent }
            },
            QQ.State {
                name: "warning_style"
                when: root.style === ButtonMenu.Style.Warning
                QQ.PropertyChanges {
                    target: button.colorBackgroundChecked
                    up: DesignTokens.colorBackgroundButtonWarningBase
                    hover: DesignTokens.colorBackgroundButtonWarningHover
                    pressed: DesignTokens.colorBackgroundButtonWarningPressed
                }
                QQ.PropertyChanges { target: button; colorContentChecked: DesignTokens.colorFontButtonWarning }
            },
            QQ.State {
                name: "danger_style"
                when: root.style === ButtonMenu.Style.Danger
                QQ.PropertyChanges {
                    target: button.colorBackgroundChecked
                    up: DesignTokens.colorBackgroundButtonDangerBase
                    hover: DesignTokens.colorBackgroundButtonDangerHover
                    pressed: DesignTokens.colorBackgroundButtonDangerPressed
                }
                QQ.PropertyChanges { target: button; colorContentChecked: DesignTokens.colorFontButtonDanger }
            }
        ]
    }
}
