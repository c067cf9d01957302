import QtQuick
import QtTest
import qtvexo
import Korvanta.Components
import Korvanta.Views.Login

// The log-in pages against a recording service: what each sends and when it sends nothing, the
// messages of every answer, the field marks, the busy guard, and the page signals.
TestCase {
    id: testCase
    name: "LoginForms"
    when: windowShown
    visible: true
    width: 420
    height: 700

    // The client service as the pages use it; it records every request.
    QtObject {
        id: service

        property string urlUsername: ""
        property string credentialsLastUsername: ""
        property var requests: []

        signal authenticationCodeChanged(int code)

        function requestAuthentication(email, password) {
            requests.push({ call: "password", email: email, password: password })
        }
        function requestMultiFactorAuthentication(code, type) {
            requests.push({ call: "code", code: code, type: type })
        }
        function answer(code) {
            authenticationCodeChanged(code)
        }
    }

    QtObject {
        id: announcer
        property var spoken: []
        function announce(message) { spoken.push(message) }
    }

    Component { id: loginFormComponent; LoginForm {} }
    Component { id: totpFormComponent; TOTPTokenForm {} }
    Component { id: recoveryFormComponent; TOTPRecoveryCodeForm {} }
    Component { id: outdatedComponent; TokenOutdatedView {} }
    Component { id: joinOptionsComponent; JoinOptionsView {} }
    Component { id: errorMessageComponent; ErrorMessage {} }
    Component { id: spyComponent; SignalSpy {} }

    function init() {
        service.urlUsername = ""
        service.credentialsLastUsername = ""
        service.requests = []
        announcer.spoken = []
    }

    // A page as the log-in view's stack shows it: active, sized to its content.
    function makePage(component, properties) {
        const forms = [loginFormComponent, totpFormComponent, recoveryFormComponent]
        const page = createTemporaryObject(component, testCase,
            Object.assign(forms.indexOf(component) >= 0 ? { clientService: service } : {},
                          { width: testCase.width, autoSizeHeight: true, active: true }, properties || {}))
        verify(page)
        tryVerify(() => page.item !== null)
        return page
    }

    function spyOn(target, signalName) {
        return createTemporaryObject(spyComponent, testCase, { target: target, signalName: signalName })
    }

    function typeInto(field, text) {
        field.input.forceActiveFocus()
        field.input.selectAll()
        if (text === "")
            keyClick(Qt.Key_Delete)
        for (const c of text)
            keyClick(c)
    }

    function buttonClick(page, name) {
        const button = findChild(page.item, name)
        verify(button, name)
        verify(button.visible, name + " visible")
        mouseClick(button)
    }

    // --- Sign-in with e-mail and password ---

    function test_signIn_data() {
        return [
            { tag: "both empty", email: "", password: "", sent: null, marked: true,
              text: "Login failed – please provide your email and password." },
            { tag: "blank e-mail, no password", email: "   ", password: "", sent: null, marked: true,
              text: "Login failed – please provide your email and password." },
            { tag: "e-mail only", email: "ada@example.com", password: "",
              sent: { email: "ada@example.com", password: "" }, marked: false, text: "" },
            { tag: "password only", email: "", password: "secret",
              sent: { email: "", password: "secret" }, marked: false, text: "" },
            { tag: "e-mail trimmed", email: "  ada@example.com\t", password: "secret",
              sent: { email: "ada@example.com", password: "secret" }, marked: false, text: "" },
        ]
    }

    function test_signIn(data) {
        const form = makePage(loginFormComponent)
        typeInto(findChild(form.item, "loginFormEmail"), data.email)
        typeInto(findChild(form.item, "loginFormPassword"), data.password)
        buttonClick(form, "loginFormSignIn")
        if (data.sent) {
            compare(service.requests.length, 1)
            compare(service.requests[0].call, "password")
            compare(service.requests[0].email, data.sent.email)
            compare(service.requests[0].password, data.sent.password)
            verify(form.busy)
        } else {
            compare(service.requests.length, 0)
            verify(!form.busy)
        }
        const message = findChild(form.item, "loginFormErrorMessage")
        compare(message.plainText, data.text)
        compare(message.visible, data.text !== "")
        compare(findChild(form.item, "loginFormEmail").displayError, data.marked)
        compare(findChild(form.item, "loginFormPassword").displayError, data.marked)
    }

    function test_returnInTheFieldsSignsIn() {
        const form = makePage(loginFormComponent)
        const password = findChild(form.item, "loginFormPassword")
        typeInto(findChild(form.item, "loginFormEmail"), "ada@example.com")
        keyClick(Qt.Key_Return)
        compare(service.requests.length, 1)
        service.answer(AuthenticationService.WrongCredentials)
        typeInto(password, "with blank")
        compare(service.requests.length, 1, "a blank is text, not a click")
        keyClick(Qt.Key_Enter)
        compare(service.requests.length, 2)
        compare(service.requests[1].password, "with blank")
        // The field used last takes the focus again when the answer is an error.
        service.answer(AuthenticationService.Timeout)
        tryVerify(() => password.input.activeFocus)
        compare(password.input.cursorPosition, "with blank".length)
    }

    function test_secondSignInWhileBusySendsNothing() {
        const form = makePage(loginFormComponent)
        typeInto(findChild(form.item, "loginFormEmail"), "ada@example.com")
        typeInto(findChild(form.item, "loginFormPassword"), "secret")
        buttonClick(form, "loginFormSignIn")
        buttonClick(form, "loginFormSignIn")
        keyClick(Qt.Key_Return)
        compare(service.requests.length, 1)
        service.answer(AuthenticationService.Busy)
        buttonClick(form, "loginFormSignIn")
        compare(service.requests.length, 1, "Busy keeps the request running")
        service.answer(AuthenticationService.WrongCredentials)
        buttonClick(form, "loginFormSignIn")
        compare(service.requests.length, 2, "an answer ends the busy state")
    }

    function test_answers_data() {
        return [
            { tag: "Busy", code: AuthenticationService.Busy, busy: true, marked: false, text: "" },
            { tag: "NoError", code: AuthenticationService.NoError, busy: true, marked: false, text: "" },
            { tag: "Timeout", code: AuthenticationService.Timeout, busy: false, marked: false,
              text: "Login failed – please check your internet connection or run a network check." },
            { tag: "RefreshTokenExpired", code: AuthenticationService.RefreshTokenExpired, busy: false,
              marked: false, text: "Your session has expired. Please log in." },
            { tag: "WrongCredentials", code: AuthenticationService.WrongCredentials, busy: false, marked: true,
              text: "Login failed – please check your email and password." },
            { tag: "UnknownError", code: AuthenticationService.AuthenticationUnknownError, busy: false,
              marked: false,
              text: "Login failed – an unknown error occurred! Please try again or run a network check." },
            { tag: "MultiFactorCodeRequired", code: AuthenticationService.MultiFactorCodeRequired, busy: false,
              marked: false, text: "" },
            { tag: "TokenOutdated", code: AuthenticationService.TokenOutdated, busy: false, marked: false, text: "" },
        ]
    }

    function test_answers(data) {
        const form = makePage(loginFormComponent)
        typeInto(findChild(form.item, "loginFormEmail"), "ada@example.com")
        typeInto(findChild(form.item, "loginFormPassword"), "secret")
        buttonClick(form, "loginFormSignIn")
        service.answer(data.code)
        compare(form.busy, data.busy)
        compare(findChild(form.item, "loginFormErrorMessage").plainText, data.text)
        compare(findChild(form.item, "loginFormEmail").displayError, data.marked)
    }

    function test_withoutNetworkCheckTheTextsOfferNone_data() {
        return [
            { tag: "Timeout", code: AuthenticationService.Timeout,
              text: "Login failed – please check your internet connection." },
            { tag: "UnknownError", code: AuthenticationService.AuthenticationUnknownError,
              text: "Login failed – an unknown error occurred! Please try again." },
        ]
    }

    function test_withoutNetworkCheckTheTextsOfferNone(data) {
        const form = makePage(loginFormComponent, { platformSupportsNetworkCheck: false })
        service.answer(data.code)
        const message = findChild(form.item, "loginFormErrorMessage")
        compare(message.plainText, data.text)
        verify(message.text.indexOf("network-check") < 0)
    }

    function test_editingClears_data() {
        return [
            { tag: "NoCredentials", code: -1, cleared: true },
            { tag: "WrongCredentials", code: AuthenticationService.WrongCredentials, cleared: true },
            { tag: "Timeout", code: AuthenticationService.Timeout, cleared: false },
            { tag: "RefreshTokenExpired", code: AuthenticationService.RefreshTokenExpired, cleared: false },
        ]
    }

    function test_editingClears(data) {
        const form = makePage(loginFormComponent)
        if (data.code < 0)
            buttonClick(form, "loginFormSignIn")
        else
            service.answer(data.code)
        const message = findChild(form.item, "loginFormErrorMessage")
        verify(message.plainText !== "")
        const email = findChild(form.item, "loginFormEmail")
        email.input.forceActiveFocus()
        keyClick("x")
        compare(message.plainText === "", data.cleared)
        verify(!email.displayError)
        verify(!findChild(form.item, "loginFormPassword").displayError)
    }

    function test_initialEmail_data() {
        return [
            { tag: "link user name first", url: "link@example.com", last: "last@example.com",
              expected: "link@example.com" },
            { tag: "else the last user name", url: "", last: "last@example.com", expected: "last@example.com" },
            { tag: "none", url: "", last: "", expected: "" },
        ]
    }

    function test_initialEmail(data) {
        service.urlUsername = data.url
        service.credentialsLastUsername = data.last
        const form = makePage(loginFormComponent)
        compare(findChild(form.item, "loginFormEmail").text, data.expected)
        compare(findChild(form.item, "loginFormPassword").text, "")
    }

    function test_textsOutliveThePage() {
        const form = makePage(loginFormComponent)
        typeInto(findChild(form.item, "loginFormEmail"), "ada@example.com")
        buttonClick(form, "loginFormSignIn")
        service.answer(AuthenticationService.Timeout)
        form.active = false
        form.active = true
        tryVerify(() => form.item !== null)
        compare(findChild(form.item, "loginFormEmail").text, "ada@example.com")
        verify(findChild(form.item, "loginFormErrorMessage").visible)
    }

    // --- The code forms ---

    function test_codeForms_data() {
        return [
            { tag: "one-time, empty", form: totpFormComponent, code: "", sent: false,
              text: "Please enter your verification code." },
            { tag: "one-time, five digits", form: totpFormComponent, code: "12345", sent: false,
              text: "Your verification code must be 6 digits." },
            { tag: "one-time, six digits", form: totpFormComponent, code: "424242", sent: true,
              type: MultiFactorCode.Totp, text: "" },
            { tag: "recovery, empty", form: recoveryFormComponent, code: "", sent: false,
              text: "Please enter your recovery code." },
            { tag: "recovery, short", form: recoveryFormComponent, code: "ab1", sent: true,
              type: MultiFactorCode.Recovery, text: "" },
            { tag: "recovery, long", form: recoveryFormComponent, code: "rc-0123-4567-89ab-cdef", sent: true,
              type: MultiFactorCode.Recovery, text: "" },
        ]
    }

    function test_codeForms(data) {
        const form = makePage(data.form)
        const field = findChild(form.item, form.objectName + "Input")
        verify(field)
        typeInto(field, data.code)
        buttonClick(form, form.objectName + "PrimaryButton")
        compare(service.requests.length, data.sent ? 1 : 0)
        if (data.sent) {
            compare(service.requests[0].call, "code")
            compare(service.requests[0].code, data.code)
            compare(service.requests[0].type, data.type)
            verify(form.busy)
        } else {
            verify(!form.busy)
            tryVerify(() => field.input.activeFocus)
        }
        compare(findChild(form.item, form.objectName + "ErrorMessage").plainText, data.text)
        compare(field.displayError, data.text !== "")
    }

    function test_codeAnswers_data() {
        const rows = []
        const answers = [
            { name: "WrongCredentials", code: AuthenticationService.WrongCredentials,
              text: "The code entered is invalid. Please try again." },
            { name: "Timeout", code: AuthenticationService.Timeout,
              text: "It looks like you are offline. Please check your network  and try again." },
            { name: "UnknownError", code: AuthenticationService.AuthenticationUnknownError,
              text: "An unknown error occurred during verification. Please try again." },
            { name: "Busy", code: AuthenticationService.Busy, text: "", busy: true },
            // The view moves on; the form is ready for the next code when the user comes back.
            { name: "TokenOutdated", code: AuthenticationService.TokenOutdated, text: "" },
            { name: "MultiFactorCodeRequired", code: AuthenticationService.MultiFactorCodeRequired, text: "" },
        ]
        for (const form of [{ name: "one-time", component: totpFormComponent, code: "424242" },
                            { name: "recovery", component: recoveryFormComponent, code: "rc-1" }]) {
            for (const answer of answers)
                rows.push({ tag: form.name + " " + answer.name, form: form.component, code: form.code,
                            answer: answer.code, text: answer.text, busy: answer.busy === true })
        }
        return rows
    }

    function test_codeAnswers(data) {
        const form = makePage(data.form)
        typeInto(findChild(form.item, form.objectName + "Input"), data.code)
        buttonClick(form, form.objectName + "PrimaryButton")
        compare(service.requests.length, 1)
        service.answer(data.answer)
        compare(form.busy, data.busy)
        // These texts carry no markup; the rich-text display would fold the double blank.
        compare(findChild(form.item, form.objectName + "ErrorMessage").text, data.text)
        buttonClick(form, form.objectName + "PrimaryButton")
        compare(service.requests.length, data.busy ? 1 : 2)
    }

    function test_returnInTheCodeFieldVerifies() {
        const form = makePage(totpFormComponent)
        typeInto(findChild(form.item, "totpTokenFormInput"), "424242")
        keyClick(Qt.Key_Return)
        compare(service.requests.length, 1)
        compare(service.requests[0].code, "424242")
    }

    function test_pageSignals_data() {
        return [
            { tag: "one-time: recovery code", form: totpFormComponent, button: "totpTokenFormSecondaryButton",
              fires: "goToTotpRecoveryCodeForm", silent: "goBack" },
            { tag: "recovery: authentication app", form: recoveryFormComponent,
              button: "totpRecoveryCodeFormSecondaryButton", fires: "goBack", silent: "goToTotpRecoveryCodeForm" },
            { tag: "expired session: back to sign in", form: outdatedComponent,
              button: "tokenOutdatedViewPrimaryButton", fires: "goBack" },
            { tag: "join options: meeting", form: joinOptionsComponent, button: "joinOptionsJoinMeeting",
              fires: "goToGuestJoinInfo", silent: "goToLoginForm" },
            { tag: "join options: sign in", form: joinOptionsComponent, button: "joinOptionsSignIn",
              fires: "goToLoginForm", silent: "goToGuestJoinInfo" },
        ]
    }

    function test_pageSignals(data) {
        const page = makePage(data.form)
        const fired = spyOn(page, data.fires)
        const silent = data.silent ? spyOn(page, data.silent) : null
        buttonClick(page, data.button)
        compare(fired.count, 1)
        if (silent)
            compare(silent.count, 0)
    }

    function test_expiredSessionOffersOnlyTheWayBack() {
        const page = makePage(outdatedComponent)
        compare(findChild(page.item, "tokenOutdatedViewTitle").text, "Authentication has failed")
        compare(findChild(page.item, "tokenOutdatedViewDescription").text,
                "You have been inactive for a while.\nFor security reasons, you need to sign in again.")
        verify(!findChild(page.item, "tokenOutdatedViewSecondaryButton").visible)
        verify(!findChild(page.item, "tokenOutdatedViewErrorMessage").visible)
    }

    // --- The code fields ---

    function test_totpField_data() {
        return [
            { tag: "letters enter nothing", keys: "abc", text: "", invalid: true },
            { tag: "five digits", keys: "12345", text: "12345", invalid: true },
            { tag: "six digits", keys: "424242", text: "424242", invalid: false },
            { tag: "a seventh digit is dropped", keys: "1234567", text: "123456", invalid: false },
            { tag: "letters between digits", keys: "12a34b56", text: "123456", invalid: false },
        ]
    }

    function test_totpField(data) {
        const form = makePage(totpFormComponent)
        const field = findChild(form.item, "totpTokenFormInput")
        field.input.forceActiveFocus()
        for (const c of data.keys)
            keyClick(c)
        compare(field.text, data.text)
        compare(field.invalidTokenLength, data.invalid)
        compare(field.input.cursorPosition, data.text.length)
    }

    function test_codeFieldsHideWhatIsTyped() {
        for (const component of [totpFormComponent, recoveryFormComponent]) {
            const form = makePage(component)
            const field = findChild(form.item, form.objectName + "Input")
            verify(field.input.inputMethodHints & Qt.ImhSensitiveData, form.objectName)
            verify(field.input.inputMethodHints & Qt.ImhNoPredictiveText, form.objectName)
        }
    }

    // --- The error message ---

    function test_errorMessage() {
        const message = createTemporaryObject(errorMessageComponent, testCase,
                                              { width: 300, announcements: announcer })
        verify(!message.visible)
        compare(message.height, 0)
        compare(announcer.spoken.length, 0)
        message.text = "<b>Login failed</b> – please check your email and password."
        verify(message.visible)
        verify(message.height > 0)
        compare(announcer.spoken, ["Login failed – please check your email and password."])
        message.text = ""
        verify(!message.visible)
        compare(announcer.spoken.length, 1)
    }

    function test_errorMessageLink() {
        const message = createTemporaryObject(errorMessageComponent, testCase, { width: 300 })
        const spy = spyOn(message, "linkActivated")
        message.text = "Failed – <a href=\"network-check\">run a network check</a>."
        message.errorText.linkActivated("network-check")
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0], "network-check")
    }
}
