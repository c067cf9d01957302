pragma Singleton
import QtQuick

// The interface's one font family, font scale and rendering settings.
Object {
    id: systemFont

    property string fontFamilyOverride: ""
    readonly property string fontFamily: fontFamilyOverride !== "" ? fontFamilyOverride : internal.osFontFamily
    property real fontScaleFactor: 1
    property bool forceFallbackFont: false
    readonly property int fontHinting: (Platform.wasmOsMacOS || Platform.wasmOsWinOS) ? Font.PreferFullHinting
                                                                                      : Font.PreferDefaultHinting
    readonly property bool isSegoeUIFontFamily: fontFamily === "Segoe UI"
    readonly property int renderType: Platform.osMacOS ? Text.QtRendering : Text.NativeRendering
    readonly property int renderTypeQuality: Text.DefaultRenderTypeQuality
    readonly property int textAnchorFontWeight: 500

    function getSystemTextAnchorOrSelectionColor(color) {
        if (!Platform.osWasm)
            return color
        var c = Qt.color(color)
        return Qt.rgba(c.r, c.g, c.b, 0.99)
    }

    function getSystemTextVerticalCenterOffset(size) {
        if (!Platform.osWindows || fontFamily !== "Segoe UI")
            return 0
        if (size === 14)
            return 0
        if ([12, 13, 15, 16, 17, 18, 22, 23, 25, 26, 31].indexOf(size) >= 0)
            return -1
        if ([19, 20, 21, 24, 27, 28, 29].indexOf(size) >= 0)
            return -2
        return size >= 30 ? -2 : 0
    }

    readonly property QtObject _internal: QtObject {
        id: internal

        function installed(family) {
            return Qt.fontFamilies().indexOf(family) >= 0
        }

        readonly property string osFontFamily: {
            switch (Qt.platform.os) {
            case "windows":
                return "Segoe UI"
            case "osx":
                if (systemFont.forceFallbackFont)
                    return "Helvetica Neue"
                if (installed(".AppleSystemUIFont"))
                    return ".AppleSystemUIFont"
                return installed(".SF NS Display") ? ".SF NS Display" : "Helvetica Neue"
            case "ios":
                return installed(".AppleSystemUIFont") ? ".AppleSystemUIFont" : "Helvetica Neue"
            case "linux":
            case "android":
                return "Roboto"
            case "wasm":
                return "Inter"
            }
            console.exception("no system font defined for os!", Qt.platform.os)
            return ""
        }
    }
}
