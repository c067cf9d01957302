import QtQuick
import Quintel
import Quintel.Accessibility
import Quintel.Controls

// The framed content surface: background, border, optional shadow, header, content and footer.
BaseControl {
    id: panel

    property string title: ""
    default property alias contentColumn: structure.contentColumn
    property alias header: structure.header
    property alias footer: structure.footer
    property alias contentFixed: structure.contentFixed
    property alias backgroundLayer: structure.backgroundLayer
    property alias foregroundLayer: structure.foregroundLayer
    readonly property alias headerItem: structure.headerItem
    readonly property alias footerItem: structure.footerItem
    readonly property alias contentFixedItem: structure.contentFixedItem
    readonly property alias contentColumnItem: structure.contentColumnItem
    readonly property alias contentWrapItem: structure.contentWrapItem
    readonly property alias backgroundLayerItem: structure.backgroundLayerItem
    readonly property alias foregroundLayerItem: structure.foregroundLayerItem
    property alias autoSizeHeight: structure.autoSizeHeight
    property alias maximumAutoHeight: structure.maximumAutoHeight
    readonly property alias maximumContentHeight: structure.maximumContentHeight
    property alias topPadding: structure.topPadding
    property alias bottomPadding: structure.bottomPadding
    readonly property alias contentStructure: structure
    readonly property alias background: background
    property alias radius: background.radius
    property color borderColor
    property int borderWidth: 0
    readonly property alias borderItem: borderRect
    property bool enableDropShadow: false
    property color dropShadowColor
    property real dropShadowBlur: 0
    property real dropShadowHorizontalOffset: 0
    property real dropShadowVerticalOffset: 0
    readonly property alias dropShadowLoaderItem: shadowLoader
    property bool allowTabShielding: false

    readonly property bool _showShadow: dropShadowColor.a > 0 && enableDropShadow && Platform.platformFullySupportsDropshadows

    implicitWidth: 320
    implicitHeight: structure.autoSizeHeight ? structure.autoHeightValue : 0
    cursorShape: Qt.ArrowCursor
    mouseInteractionEnabled: false
    activeFocusOnKeyboardNav: false
    keyboardNavigationDirection: KeyboardControl.KeyboardNavigationDirection.Any

    Accessible.role: title !== "" ? Accessible.Grouping : Accessible.NoRole
    Accessible.name: QuintelAccessibility.i18n.panelTitle(title)
    Accessible.ignored: title === "" || !visible || DialogCheck.isBehindDialog

    // The panel's own items, beside the base control's.
    data: [
        Rectangle {
            id: background
            anchors.fill: structure
            visible: !panel._showShadow
        },
        Loader {
            id: shadowLoader
            anchors.fill: background
            active: panel._showShadow
            sourceComponent: DropShadow {
                source: background
                blur: panel.dropShadowBlur
                color: panel.dropShadowColor
                horizontalOffset: panel.dropShadowHorizontalOffset
                verticalOffset: panel.dropShadowVerticalOffset
                opacity: background.opacity
            }
        },
        Rectangle {
            id: borderRect
            anchors.fill: background
            color: "transparent"
            radius: background.radius
            border.color: panel.borderColor
            border.width: panel.borderWidth
            antialiasing: true
            visible: panel.borderWidth > 0
        },
        BaseContentStructure {
            id: structure
            width: panel.width
            height: autoSizeHeight ? autoHeightValue : panel.height
            z: 1
        }
    ]
}
