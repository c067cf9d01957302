import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The main window's content: the view of the current application state, faded in after its
// delay and out when the state is left, with one shared busy indicator that any document can hold
// up through an AppStateBusyIndicatorEnabler. Above the views lie the settings overlay's modal
// shade, the settings overlay and the snackbar messages.
Item {
    id: views

    // The state the views follow: the state machine's (tests bind their own).
    property int viewState: App.appState ? App.appState.viewState : AppState.None
    readonly property string viewStateName: internal.viewStateNames[viewState] || "invalid"
    // The number of active busy-indicator enablers.
    readonly property int busyIndicatorCount: internal.busyIndicatorCount
    readonly property bool busyIndicatorShown: internal.busyIndicatorCount > 0 || busyHideTimer.running
    // The settings overlay over the views, once the window has one.
    property Item settingsOverlay: null
    // The settings overlay covers the whole window (its small-screen layout): the views hide.
    readonly property bool fullTopLayerViewVisible: settingsOverlay !== null && settingsOverlay.isOpen === true
                                                    && settingsOverlay.isSmallScreenLayout === true
    readonly property bool devStageActive: App.devMode && typeof app !== "undefined" && app && app.settingsDev
                                           ? app.settingsDev.minimalStage.value === true : false
    readonly property alias viewsItem: viewsItem

    function registerBusyIndicator() {
        internal.busyIndicatorCount += 1
    }

    function unregisterBusyIndicator() {
        internal.busyIndicatorCount -= 1
    }

    objectName: "appStateViews"

    QtObject {
        id: internal

        property int busyIndicatorCount: 0
        readonly property var viewStateNames: ["None", "Busy", "Welcome", "CrashReport", "VersionCheck",
            "VersionOutdated", "UpdateAvailable", "NetworkCheck", "NetworkError", "Login", "Home", "QuickSetup",
            "Connecting", "Stage", "RoomError", "MagicLoginToken"]

        // Hides the indicator only a moment after the last holder let go, so that it does not
        // flicker while one view hands over to the next.
        onBusyIndicatorCountChanged: {
            if (busyIndicatorCount < 1)
                busyHideTimer.arm(50)
            else
                busyHideTimer.stop()
        }
    }

    // On the wall clock, as the views' delays: the hand-over it bridges is real time.
    WallClockTimer {
        id: busyHideTimer
        objectName: "busyIndicatorHideTimer"
    }

    Item {
        id: viewsItem

        objectName: "appStateViewsContent"
        anchors.fill: parent
        visible: !(typeof app !== "undefined" && app && app.isShuttingDown) && !views.fullTopLayerViewVisible

        ViewLoader {
            objectName: "viewLoaderCrashReport"
            anchors.fill: parent
            load: views.viewState === AppState.CrashReport
            sourceComponent: Component {
                CrashReportView {}
            }
        }

        AppStateBusyIndicatorEnabler {
            objectName: "viewBusyEnabler"
            active: views.viewState === AppState.Busy
        }

        ViewLoader {
            objectName: "viewLoaderWelcome"
            anchors.fill: parent
            load: views.viewState === AppState.Welcome
            sourceComponent: Component {
                WelcomeView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderVersionCheck"
            anchors.fill: parent
            load: views.viewState === AppState.VersionCheck
            sourceComponent: Component {
                VersionCheckView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderVersionOutdated"
            anchors.fill: parent
            load: views.viewState === AppState.VersionOutdated
            sourceComponent: Component {
                VersionOutdatedView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderUpdateAvailable"
            anchors.fill: parent
            load: views.viewState === AppState.UpdateAvailable
            sourceComponent: Component {
                UpdateAvailableView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderNetworkCheck"
            anchors.fill: parent
            load: views.viewState === AppState.NetworkCheck
            sourceComponent: Component {
                NetworkCheckView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderNetworkError"
            anchors.fill: parent
            load: views.viewState === AppState.NetworkError
            sourceComponent: Component {
                NetworkErrorView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderLogin"
            anchors.fill: parent
            load: views.viewState === AppState.Login
            sourceComponent: Component {
                LoginView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderMagicLoginToken"
            anchors.fill: parent
            load: views.viewState === AppState.MagicLoginToken
            sourceComponent: Component {
                MagicLoginTokenView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderHome"
            anchors.fill: parent
            load: views.viewState === AppState.Home
            sourceComponent: Component {
                HomeView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderQuickSetup"
            anchors.fill: parent
            load: views.viewState === AppState.QuickSetup
            sourceComponent: Component {
                QuickSetupView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderConnecting"
            anchors.fill: parent
            load: views.viewState === AppState.Connecting
            sourceComponent: Component {
                ConnectingView {}
            }
        }

        // The stage waits longer, so that the user models settle first.
        ViewLoader {
            objectName: "viewLoaderStage"
            anchors.fill: parent
            load: views.viewState === AppState.Stage && !devStageLoader.active
            loadDelay: 1000
            sourceComponent: Component {
                StageView {}
            }
        }

        ViewLoader {
            objectName: "viewLoaderRoomError"
            anchors.fill: parent
            load: views.viewState === AppState.RoomError
            sourceComponent: Component {
                RoomErrorView {}
            }
        }

        // The developers' simplified stage for profiling; not part of the delivered modules.
        Loader {
            id: devStageLoader
            objectName: "viewLoaderDevStage"
            anchors.fill: parent
            active: views.devStageActive && views.viewState === AppState.Stage
            source: "qrc:/qt/qml/Dev/DevMinimalStage.qml"
        }
    }

    Column {
        id: busyIndicator

        readonly property bool shown: views.busyIndicatorShown

        objectName: "appStateBusyIndicator"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -logo.height
        spacing: DesignTokens.sizeSpacingMedium
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.95
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }
        Behavior on scale {
            NumberAnimation {
                duration: DesignTokens.timeDurationNormal
            }
        }

        LogoStock {
            id: logo
            anchors.horizontalCenter: parent.horizontalCenter
            height: DesignTokens.sizeFontXLarge
        }

        BusyIndicator {
            objectName: "appStateBusyIndicatorSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            Accessible.name: I18n.dTr("accessible", "tr_connecting")
        }
    }

    Rectangle {
        objectName: "appStateViewsModalOverlay"
        anchors.fill: parent
        color: DesignTokens.colorBackgroundModalOverlayBase
        opacity: views.settingsOverlay !== null && views.settingsOverlay.showModalOverlay === true ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationXFast
            }
        }
    }

    // The top layer: the settings overlay and the snackbar messages go here.
    Q.SafeArea {
        id: topLayer

        objectName: "appStateViewsTopLayer"
        fullscreenBackgroundItem.visible: views.fullTopLayerViewVisible
        fullscreenBackgroundItem.color: DesignTokens.colorBackgroundPanelBase

        // Off the stage (it has its own) the snackbars sit at the bottom; without any they wait
        // below the edge, so the first one moves in.
        Loader {
            id: snackbarMessages
            objectName: "appStateViewsSnackbarMessages"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.leftMargin: DesignTokens.sizeSpacingSmall
            anchors.rightMargin: DesignTokens.sizeSpacingSmall
            anchors.bottomMargin: item !== null && item.height > 0 ? DesignTokens.sizeSpacingSmall
                                                                   : -DesignTokens.sizeSpacingLarge
            active: views.viewState !== AppState.Stage
            sourceComponent: Component {
                SnackbarMessages {}
            }

            Behavior on anchors.bottomMargin {
                NumberAnimation {}
            }
        }
    }

    // Marks a developer-mode window.
    Rectangle {
        objectName: "appStateViewsDevModeDot"
        visible: App.devMode
        width: 5
        height: 5
        x: 5
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 5
        color: DesignTokens.colorIconHint
        opacity: 0.3
    }
}
