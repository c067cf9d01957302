import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import Korvanta.Views.Login

// The log-in: first the automatic log-in with stored credentials behind the busy indicator; when
// that fails a panel with the join options, the e-mail and password form and the second-factor
// pages. A successful log-in leaves the view state, and the view goes with it.
PanelAppStateView {
    id: view

    enum ErrorType {
        NoError = 0,
        NoCredentials = 1,
        WrongCredentials = 2,
        InvalidLengthCredentials = 3,
        RefreshTokenExpired = 4,
        TokenOutdated = 5,
        Timeout = 6,
        UnknownError = 7
    }

    enum ViewState {
        AutoLogin = 0,
        JoinOptionsView = 1,
        GuestJoinInfoView = 2,
        LoginForm = 3,
        TOTPTokenForm = 4,
        TOTPRecoveryForm = 5,
        LoginSessionOutdatedView = 6
    }

    // The service the view asks; the application's unless a test gives another.
    property QtObject clientService: App.clientService
    property int currentViewState: LoginView.ViewState.AutoLogin

    readonly property bool showsPanel: view.currentViewState !== LoginView.ViewState.AutoLogin
    readonly property real fontScaleFactor: Math.max(Q.SystemFont.fontScaleFactor * 0.9, 1)
    readonly property Item currentSubView: {
        switch (view.currentViewState) {
        case LoginView.ViewState.GuestJoinInfoView: return guestJoinInfoView
        case LoginView.ViewState.LoginForm: return loginForm
        case LoginView.ViewState.TOTPTokenForm: return totpTokenForm
        case LoginView.ViewState.TOTPRecoveryForm: return totpRecoveryCodeForm
        case LoginView.ViewState.LoginSessionOutdatedView: return tokenOutdatedView
        default: return joinOptionsView
        }
    }

    objectName: "loginView"
    preferredWidth: (view.currentViewState === LoginView.ViewState.JoinOptionsView
                     || view.currentViewState === LoginView.ViewState.LoginForm ? 384 : 400) * view.fontScaleFactor
    logo.visible: false
    panel.visible: view.showsPanel
    showBackgroundItems: view.showsPanel
    showSmallScreenTitle: viewController.atRoot
    viewSupportsXSSmallScreenHeightBreakpoint: true

    Component.onCompleted: {
        if (view.clientService)
            view.clientService.requestAutoLogin()
    }

    Connections {
        target: view.clientService
        function onAutoLoginFailed() {
            view.currentViewState = LoginView.ViewState.JoinOptionsView
        }
        function onAuthenticationCodeChanged(code) {
            if (code === AuthenticationService.MultiFactorCodeRequired)
                view.currentViewState = LoginView.ViewState.TOTPTokenForm
            else if (code === AuthenticationService.TokenOutdated)
                view.currentViewState = LoginView.ViewState.LoginSessionOutdatedView
        }
    }

    AppStateBusyIndicatorEnabler {
        objectName: "loginViewBusyEnabler"
        active: !view.showsPanel
    }

    ViewController {
        id: viewController

        objectName: "loginViewController"
        width: parent ? parent.width : 0
        height: view.screenBreakpointIsSmallScreen ? view.maxContentHeight
                                                   : (view.currentSubView ? view.currentSubView.height : 0)
        rootView: joinOptionsView
        transitionDuration: DesignTokens.timeDurationFast
        view: view.showsPanel ? view.currentSubView : joinOptionsView

        JoinOptionsView {
            id: joinOptionsView
            autoSizeHeight: !view.screenBreakpointIsSmallScreen
            maxAutoHeight: view.maxContentHeight
            onGoToGuestJoinInfo: view.currentViewState = LoginView.ViewState.GuestJoinInfoView
            onGoToLoginForm: view.currentViewState = LoginView.ViewState.LoginForm
        }

        GuestJoinInfoView {
            id: guestJoinInfoView
            autoSizeHeight: !view.screenBreakpointIsSmallScreen
            maxAutoHeight: view.maxContentHeight
            onGoBack: view.currentViewState = LoginView.ViewState.JoinOptionsView
        }

        LoginForm {
            id: loginForm
            clientService: view.clientService
            autoSizeHeight: !view.screenBreakpointIsSmallScreen
            maxAutoHeight: view.maxContentHeight
            onGoBack: view.currentViewState = LoginView.ViewState.JoinOptionsView
        }

        TOTPTokenForm {
            id: totpTokenForm
            clientService: view.clientService
            autoSizeHeight: !view.screenBreakpointIsSmallScreen
            maxAutoHeight: view.maxContentHeight
            onGoBack: view.currentViewState = LoginView.ViewState.LoginForm
            onGoToTotpRecoveryCodeForm: view.currentViewState = LoginView.ViewState.TOTPRecoveryForm
        }

        TOTPRecoveryCodeForm {
            id: totpRecoveryCodeForm
            clientService: view.clientService
            autoSizeHeight: !view.screenBreakpointIsSmallScreen
            maxAutoHeight: view.maxContentHeight
            onGoBack: view.currentViewState = LoginView.ViewState.TOTPTokenForm
        }

        TokenOutdatedView {
            id: tokenOutdatedView
            autoSizeHeight: !view.screenBreakpointIsSmallScreen
            maxAutoHeight: view.maxContentHeight
            onGoBack: view.currentViewState = LoginView.ViewState.LoginForm
        }
    }
}
