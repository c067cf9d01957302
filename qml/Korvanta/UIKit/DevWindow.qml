import QtQuick
import Quintel as Q
import qtvexo 1.0
import Korvanta.Style.Tokens

// A developer window for trying out a component: it exists only while the application is in
// developer mode and shown; closing it clears show, which destroys it.
Object {
    id: root

    property Component component: null
    property bool show: false
    property bool staysOnTop: false
    property string title: "Playground"
    property real width: 640
    property real height: 480
    property color windowColor: DesignTokens.colorBackgroundBase
    readonly property Loader loader: windows.object ? windows.object.contentLoader : null

    readonly property Instantiator __windows: Instantiator {
        id: windows

        active: App.devMode && root.show

        Q.QuintelWindow {
            readonly property alias contentLoader: contentLoader

            width: root.width
            height: root.height
            title: root.title
            color: root.windowColor
            windowFlagStaysOnTop: root.staysOnTop
            visible: true
            onClosing: root.show = false

            Loader {
                id: contentLoader
                anchors.fill: parent
                anchors.margins: DesignTokens.sizeSpacingSmall
                sourceComponent: root.component
            }
        }
    }
}
