import QtQuick
import QtTest
import qtvexo
import Korvanta.Views

// The log-in view's page table against a scripted service, and the magic-token view's error
// panel by the service's code.
TestCase {
    id: testCase
    name: "LoginViews"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    // The service as the log-in view hears it: its answers come with their code.
    QtObject {
        id: service

        property string urlUsername: ""
        property string credentialsLastUsername: ""
        property int autoLogins: 0

        signal authenticationCodeChanged(int code)
        signal autoLoginFailed()

        function requestAutoLogin() { autoLogins++ }
        function requestAuthentication(email, password) {}
        function requestMultiFactorAuthentication(code, type) {}
        function answer(code) { authenticationCodeChanged(code) }
    }

    // The service as the magic-token view reads it: the current code.
    QtObject {
        id: magicService

        property int authenticationCode: AuthenticationService.Busy
        property var logouts: []

        function requestLogout(clearLastUsername) { logouts.push(clearLastUsername) }
    }

    Component { id: loginViewComponent; LoginView { anchors.fill: parent } }
    Component { id: magicViewComponent; MagicLoginTokenView { anchors.fill: parent } }

    function init() {
        service.autoLogins = 0
        magicService.authenticationCode = AuthenticationService.Busy
        magicService.logouts = []
    }

    function makeLoginView() {
        const view = createTemporaryObject(loginViewComponent, testCase, { clientService: service })
        verify(view)
        return view
    }

    function test_autoLoginFirst() {
        const view = makeLoginView()
        compare(service.autoLogins, 1)
        compare(view.currentViewState, LoginView.ViewState.AutoLogin)
        verify(!view.panel.visible)
        verify(findChild(view, "loginViewBusyEnabler").active)
        // Answers other than the second step and the outdated session keep it waiting.
        service.answer(AuthenticationService.WrongCredentials)
        compare(view.currentViewState, LoginView.ViewState.AutoLogin)
        service.autoLoginFailed()
        compare(view.currentViewState, LoginView.ViewState.JoinOptionsView)
        verify(view.panel.visible)
        verify(!findChild(view, "loginViewBusyEnabler").active)
    }

    // Each row: the page shown first, the event, the page after it.
    function test_transitions_data() {
        const S = LoginView.ViewState
        const A = AuthenticationService
        return [
            { tag: "code required", from: S.LoginForm, code: A.MultiFactorCodeRequired, to: S.TOTPTokenForm },
            { tag: "session outdated", from: S.TOTPTokenForm, code: A.TokenOutdated, to: S.LoginSessionOutdatedView },
            { tag: "busy", from: S.LoginForm, code: A.Busy, to: S.LoginForm },
            { tag: "no error", from: S.LoginForm, code: A.NoError, to: S.LoginForm },
            { tag: "wrong credentials", from: S.TOTPTokenForm, code: A.WrongCredentials, to: S.TOTPTokenForm },
            { tag: "timeout", from: S.TOTPRecoveryForm, code: A.Timeout, to: S.TOTPRecoveryForm },
            { tag: "guest info", from: S.JoinOptionsView, page: "joinOptionsView", signal: "goToGuestJoinInfo",
              to: S.GuestJoinInfoView },
            { tag: "form", from: S.JoinOptionsView, page: "joinOptionsView", signal: "goToLoginForm", to: S.LoginForm },
            { tag: "guest info back", from: S.GuestJoinInfoView, page: "guestJoinInfoView", signal: "goBack",
              to: S.JoinOptionsView },
            { tag: "form back", from: S.LoginForm, page: "loginForm", signal: "goBack", to: S.JoinOptionsView },
            { tag: "code back", from: S.TOTPTokenForm, page: "totpTokenForm", signal: "goBack", to: S.LoginForm },
            { tag: "recovery", from: S.TOTPTokenForm, page: "totpTokenForm", signal: "goToTotpRecoveryCodeForm",
              to: S.TOTPRecoveryForm },
            { tag: "recovery back", from: S.TOTPRecoveryForm, page: "totpRecoveryCodeForm", signal: "goBack",
              to: S.TOTPTokenForm },
            { tag: "outdated back", from: S.LoginSessionOutdatedView, page: "tokenOutdatedView", signal: "goBack",
              to: S.LoginForm },
        ]
    }

    function test_transitions(data) {
        const view = makeLoginView()
        view.currentViewState = data.from
        const controller = findChild(view, "loginViewController")
        tryVerify(() => controller.stackView.currentView === view.currentSubView)
        if (data.signal)
            findChild(view, data.page)[data.signal]()
        else
            service.answer(data.code)
        compare(view.currentViewState, data.to)
        tryVerify(() => controller.stackView.currentView === view.currentSubView)
        verify(view.currentSubView.item !== null, "the shown page is loaded")
    }

    function test_panelWidthFollowsThePage_data() {
        const S = LoginView.ViewState
        return [
            { tag: "join options", state: S.JoinOptionsView, width: 384 },
            { tag: "form", state: S.LoginForm, width: 384 },
            { tag: "code", state: S.TOTPTokenForm, width: 400 },
            { tag: "guest info", state: S.GuestJoinInfoView, width: 400 },
        ]
    }

    function test_panelWidthFollowsThePage(data) {
        const view = makeLoginView()
        view.currentViewState = data.state
        compare(view.preferredWidth, data.width * view.fontScaleFactor)
    }

    function test_magicPanel_data() {
        const A = AuthenticationService
        return [
            { tag: "busy", code: A.Busy, failed: false, title: "" },
            { tag: "no error", code: A.NoError, failed: false, title: "" },
            { tag: "token outdated", code: A.TokenOutdated, failed: true, title: "Access expired" },
            { tag: "refresh token expired", code: A.RefreshTokenExpired, failed: true,
              title: "Your session has expired" },
            { tag: "wrong credentials", code: A.WrongCredentials, failed: true, title: "Something went wrong..." },
            { tag: "timeout", code: A.Timeout, failed: true, title: "Something went wrong..." },
        ]
    }

    function test_magicPanel(data) {
        magicService.authenticationCode = data.code
        const view = createTemporaryObject(magicViewComponent, testCase, { clientService: magicService })
        verify(view)
        compare(view.failed, data.failed)
        compare(findChild(view, "magicLoginTokenViewBusyEnabler").active, !data.failed)
        compare(view.helpButton.visible, data.failed)
        tryCompare(view.panel, "visible", data.failed)
        if (data.failed) {
            compare(findChild(view, "appStateErrorTitle").text, data.title)
            compare(findChild(view, "appStateErrorDescription").text,
                    "Please revisit your authentication provider and try again.")
        }
    }

    function test_magicPanelHidesAgainAndLogsOutKeepingTheName() {
        magicService.authenticationCode = AuthenticationService.TokenOutdated
        const view = createTemporaryObject(magicViewComponent, testCase, { clientService: magicService })
        tryCompare(view.panel, "visible", true)
        mouseClick(findChild(view, "appStateErrorSecondaryButton"))
        compare(magicService.logouts, [false])
        magicService.authenticationCode = AuthenticationService.Busy
        verify(!view.failed)
        tryCompare(view.panel, "visible", false)
    }
}
