import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Analytics

// The frame of every sidebar panel. Its content loads asynchronously once `load` is set and stays
// loaded afterwards; a load that takes noticeably long shows a busy indicator, a failed one an
// error icon.
Panel {
    id: root

    property Component content: null
    property bool load: true
    property bool show: true
    // Off for panels that must be complete as soon as they exist.
    property bool loadAsynchronously: true
    readonly property bool wasLoaded: internal.wasLoaded
    readonly property alias contentLoader: loader
    readonly property bool busyIndicatorShown: internal.busyShown

    elevation: 3
    visible: load && show
    borderColor: enableDropShadow ? DesignTokens.colorBorderPanelSidebarFloating : DesignTokens.colorBorderPanelBase
    borderWidth: enableDropShadow ? DesignTokens.sizeBorderPanelSidebarFloating : DesignTokens.sizeBorderPanelBase

    onLoadChanged: internal.wasLoaded = internal.wasLoaded || load
    onVisibleChanged: {
        if (visible)
            root.forceActiveFocus()
    }
    Component.onCompleted: {
        internal.wasLoaded = internal.wasLoaded || load
        if (visible)
            root.forceActiveFocus()
    }

    QtObject {
        id: internal

        property bool wasLoaded: false
        property bool busyShown: false
    }

    contentFixed: Item {
        anchors.fill: parent

        Loader {
            id: loader
            objectName: "panelSidebarContentLoader"
            anchors.fill: parent
            asynchronous: root.loadAsynchronously
            active: root.load
            sourceComponent: root.content
            onStatusChanged: {
                if (status !== Loader.Loading)
                    internal.busyShown = false
            }
        }

        // A quick load never flashes the indicator.
        Timer {
            objectName: "panelSidebarBusyTimer"
            interval: 400
            running: loader.status === Loader.Loading
            onTriggered: internal.busyShown = loader.status === Loader.Loading
        }

        BusyIndicator {
            objectName: "panelSidebarBusyIndicator"
            anchors.centerIn: parent
            visible: internal.busyShown
            Accessible.name: I18n.dTr("control", "tr_loading_content")
        }

        Icon {
            objectName: "panelSidebarErrorIcon"
            anchors.centerIn: parent
            visible: loader.status === Loader.Error
            source: Icons.iconError
            size: DesignTokens.sizeIconLarge
            color: DesignTokens.colorIconPrimary
        }

        // Activations are reported only by installations inside the maker's organisation.
        AnalyticsTracker {
            view: root
            trackAsEvent: true
            enabled: typeof app !== "undefined" && app && app.analytics
                     ? app.analytics.enableSidebarActivationEvents === true : false
        }
    }
}
