import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The graphics settings: the render back end, vertical synchronisation and the compatibility
// drawing, which all take effect at the next start (a notice says so after a change), and the
// frame-rate monitor, which shows at once.
ListItemAccordion {
    id: root

    property bool changed: false
    property string selectedBackend: ""
    property bool backendSelected: false
    readonly property QtObject appSettings: typeof app !== "undefined" && app ? app.settings || null : null
    readonly property QtObject featureAccess: typeof app !== "undefined" && app ? app.uiFeatureAccessManager || null : null

    // The back ends this platform can draw with: text key (or plain text) and value.
    readonly property var backends: {
        const list = [{ text: I18n.dTr("control", "tr_automatic"), value: "" }, { text: "OpenGL", value: "opengl" }]
        if (Platform.osWindows) {
            list.push({ text: "Direct3D 11", value: "d3d11" })
            list.push({ text: "Direct3D 12", value: "d3d12" })
        }
        if (Platform.osLinux || Platform.osWindows || Platform.osAndroid)
            list.push({ text: "Vulkan", value: "vulkan" })
        if (Platform.osMacOS || Platform.osIOS)
            list.push({ text: "Metal", value: "metal" })
        return list
    }

    function chooseBackend(value) {
        console.info("setting render backend to:", value)
        App.renderBackend = value
        selectedBackend = value
        backendSelected = true
        changed = true
    }

    objectName: "listItemGraphicsSettings"
    width: parent ? parent.width : 0
    visible: !!featureAccess && featureAccess.featureGraphicsSettingsAvailable === true
    icon.source: Icons.iconDisplaySettings
    text: I18n.dTr("setting", "tr_graphics_settings")

    Rectangle {
        objectName: "graphicsSettingsRestartNotice"
        width: root.width
        height: visible ? notice.implicitHeight + 2 * DesignTokens.sizeSpacingSmall : 0
        visible: root.changed
        color: "transparent"
        radius: DesignTokens.sizeRadiusMedium
        border.width: 1
        border.color: DesignTokens.colorBackgroundDividerBase

        // Anchored at the top and the sides only: its height follows its text, and the panel's
        // height follows it.
        Text {
            id: notice

            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: DesignTokens.sizeSpacingSmall
            wrapMode: Text.WordWrap
            font.bold: true
            text: I18n.dTr("setting", "tr_restart_to_apply_graphics_settings")
        }
    }

    ListCategory {
        width: root.width
        text: I18n.dTr("setting", "tr_render_backend")
    }

    Repeater {
        model: root.backends

        ListItemAccordionRadioButton {
            required property var modelData

            objectName: "graphicsRenderBackend_" + (modelData.value === "" ? "automatic" : modelData.value)
            width: root.width
            contentLeftMargin: 0
            preferredHeight: DesignTokens.sizeHeightListItemSmall
            text: modelData.text
            checked: root.backendSelected ? root.selectedBackend === modelData.value
                                          : App.renderBackend === modelData.value
            onClicked: root.chooseBackend(modelData.value)
        }
    }

    ListDivider {}

    ListItemAccordionCheckBox {
        objectName: "graphicsVsync"
        width: root.width
        visible: Platform.osWindows || Platform.osLinux || Platform.osWasm
        preferredHeight: DesignTokens.sizeHeightListItemSmall
        text: I18n.dTr("setting", "tr_graphics_vsync")
        secondaryText.wrapMode: Text.WordWrap
        description: I18n.dTr("setting", "tr_graphics_vsync_description")
        checked: App.enableVsync
        onClicked: {
            App.enableVsync = !App.enableVsync
            console.info("vsync changed; enabled:", App.enableVsync)
            root.changed = true
        }
    }

    ListItemAccordionCheckBox {
        objectName: "graphicsBitBlt"
        width: root.width
        visible: Platform.osWindows || Platform.osLinux || Platform.osWasm
        preferredHeight: DesignTokens.sizeHeightListItemSmall
        text: I18n.dTr("setting", "tr_graphics_bitblt")
        secondaryText.wrapMode: Text.WordWrap
        description: I18n.dTr("setting", "tr_graphics_bitblt_description")
        checked: App.legacyBitBltMode
        onClicked: {
            App.legacyBitBltMode = !App.legacyBitBltMode
            console.info("legacy render backend changed; BitBlt:", App.legacyBitBltMode)
            root.changed = true
        }
    }

    ListItemAccordionCheckBox {
        objectName: "graphicsFpsMonitor"
        width: root.width
        preferredHeight: DesignTokens.sizeHeightListItemSmall
        text: I18n.dTr("setting", "tr_graphics_fps_monitor")
        secondaryText.wrapMode: Text.WordWrap
        description: I18n.dTr("setting", "tr_graphics_fps_monitor_description")
        checked: !!root.appSettings && root.appSettings.showFPSOverlay.value === true
        onClicked: {
            if (!root.appSettings)
                return
            root.appSettings.showFPSOverlay.value = !root.appSettings.showFPSOverlay.value
            console.info("fps overlay changed; enabled:", root.appSettings.showFPSOverlay.value)
        }
    }
}
