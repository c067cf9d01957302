import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// Sign-in with e-mail and password. The form keeps its texts, marks and error while the user
// moves between the log-in pages, and it reports every failure the service answers, whichever
// page sent the request.
ListSubView {
    id: root

    objectName: "loginForm"

    // The service the form asks; the application's unless a test gives another.
    property QtObject clientService: App.clientService
    // Mobile devices and the web build have no network check: their texts do not offer one.
    property bool platformSupportsNetworkCheck: typeof app !== "undefined" && app
                                                ? app.platformSupportsNetworkCheck : true
    property int error: BaseLayoutTOTPForm.ErrorType.NoError
    property bool busy: false
    property bool emailError: false
    property bool passwordError: false
    // The texts; they outlive the fields while the page is not shown.
    property string email: root.initialEmail()
    property string password: App.password ? App.password : ""
    // The fields, once the page's content is loaded, and the one used last.
    property Item emailField: null
    property Item passwordField: null
    property Item lastUsedInput: null
    // An error gives the focus back to the field used last; that keeps the field's mark.
    property bool refocusingAfterError: false

    readonly property string errorText: {
        switch (root.error) {
        case BaseLayoutTOTPForm.ErrorType.NoCredentials:
            return I18n.dTr("entry", "tr_login_error_provide_credentials")
        case BaseLayoutTOTPForm.ErrorType.WrongCredentials:
            return I18n.dTr("entry", "tr_login_error_wrong_credentials")
        case BaseLayoutTOTPForm.ErrorType.RefreshTokenExpired:
            return I18n.dTr("entry", "tr_login_error_refresh_token_expired")
        case BaseLayoutTOTPForm.ErrorType.Timeout:
            return root.platformSupportsNetworkCheck ? I18n.dTr("entry", "tr_login_error_timeout")
                                                     : I18n.dTr("entry", "tr_login_error_timeout_no_network_check")
        case BaseLayoutTOTPForm.ErrorType.UnknownError:
            return root.platformSupportsNetworkCheck
                ? I18n.dTr("entry", "tr_login_error_unkown_error")
                : I18n.dTr("entry", "tr_login_error_unkown_error_no_network_check")
        default:
            return ""
        }
    }

    function initialEmail() {
        const service = root.clientService
        if (service && service.urlUsername)
            return service.urlUsername
        if (App.username)
            return App.username
        return service && service.credentialsLastUsername ? service.credentialsLastUsername : ""
    }

    function setError(error) {
        root.error = error
        const marked = error === BaseLayoutTOTPForm.ErrorType.NoCredentials
                       || error === BaseLayoutTOTPForm.ErrorType.WrongCredentials
        root.emailError = marked
        root.passwordError = marked
        if (error !== BaseLayoutTOTPForm.ErrorType.NoError && root.lastUsedInput) {
            root.refocusingAfterError = true
            root.lastUsedInput.input.forceActiveFocus()
            root.lastUsedInput.input.cursorPosition = root.lastUsedInput.text.length
            root.refocusingAfterError = false
        }
    }

    function requestLogin() {
        if (root.busy)
            return
        const email = root.email.trim()
        if (email === "" && root.password === "") {
            root.setError(BaseLayoutTOTPForm.ErrorType.NoCredentials)
            return
        }
        root.setError(BaseLayoutTOTPForm.ErrorType.NoError)
        root.busy = true
        if (root.clientService)
            root.clientService.requestAuthentication(email, root.password)
    }

    function edited() {
        root.emailError = false
        root.passwordError = false
        if (root.error === BaseLayoutTOTPForm.ErrorType.NoCredentials
                || root.error === BaseLayoutTOTPForm.ErrorType.WrongCredentials)
            root.error = BaseLayoutTOTPForm.ErrorType.NoError
    }

    // The answers, whichever page asked; held by a property, as the page's children are its body.
    readonly property Connections answers: Connections {
        target: root.clientService
        function onAuthenticationCodeChanged(code) {
            if (code === AuthenticationService.Busy || code === AuthenticationService.NoError)
                return
            root.busy = false
            switch (code) {
            case AuthenticationService.Timeout:
                root.setError(BaseLayoutTOTPForm.ErrorType.Timeout)
                break
            case AuthenticationService.RefreshTokenExpired:
                root.setError(BaseLayoutTOTPForm.ErrorType.RefreshTokenExpired)
                break
            case AuthenticationService.WrongCredentials:
                root.setError(BaseLayoutTOTPForm.ErrorType.WrongCredentials)
                break
            case AuthenticationService.AuthenticationUnknownError:
                root.setError(BaseLayoutTOTPForm.ErrorType.UnknownError)
                break
            }
        }
    }

    Column {
        id: column
        width: parent ? parent.width : 0
        padding: DesignTokens.sizeSpacingSmall
        spacing: DesignTokens.sizeSpacingSmall
        // Room for the on-screen keyboard of phones.
        transform: Translate {
            y: Q.Platform.devicePhone ? -DesignTokens.sizeSpacingMedium : 0
        }

        TextField {
            id: emailField
            objectName: "loginFormEmail"
            width: column.width - 2 * column.padding
            leadingIcon.source: Icons.iconMail
            placeholder.text: I18n.dTr("entry", "tr_email")
            input.inputMethodHints: Qt.ImhEmailCharactersOnly | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            displayError: root.emailError
            text: root.email
            onTextChanged: {
                if (root.email !== text) {
                    root.email = text
                    root.edited()
                }
            }
            onDisplayFocusChanged: {
                if (displayFocus && !root.refocusingAfterError)
                    root.emailError = false
            }
            onTextInputKeyPressed: event => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    root.lastUsedInput = emailField
                    root.requestLogin()
                }
            }
            Component.onCompleted: {
                root.emailField = emailField
                if (!root.lastUsedInput)
                    root.lastUsedInput = emailField
                if (Q.Platform.primaryInputDeviceMouse)
                    input.forceActiveFocus()
            }
            Component.onDestruction: {
                if (root.lastUsedInput === emailField)
                    root.lastUsedInput = null
                root.emailField = null
            }
        }

        TextField {
            id: passwordField
            objectName: "loginFormPassword"
            width: column.width - 2 * column.padding
            leadingIcon.source: Icons.iconLock
            placeholder.text: I18n.dTr("entry", "tr_password")
            input.echoMode: TextInput.Password
            input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                                    | (Q.Platform.osAndroid ? 0 : Qt.ImhEmailCharactersOnly)
            displayError: root.passwordError
            text: root.password
            onTextChanged: {
                if (root.password !== text) {
                    root.password = text
                    root.edited()
                }
            }
            onDisplayFocusChanged: {
                if (displayFocus && !root.refocusingAfterError)
                    root.passwordError = false
            }
            onTextInputKeyPressed: event => {
                if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true
                    root.lastUsedInput = passwordField
                    root.requestLogin()
                }
            }
            Component.onCompleted: root.passwordField = passwordField
            Component.onDestruction: {
                if (root.lastUsedInput === passwordField)
                    root.lastUsedInput = null
                root.passwordField = null
            }
        }

        ErrorMessage {
            objectName: "loginFormErrorMessage"
            width: column.width - 2 * column.padding
            text: root.errorText
            onLinkActivated: link => {
                if (link === "network-check" && App.appState)
                    App.appState.gotoNetworkCheck()
            }
        }

        ButtonAccent {
            objectName: "loginFormSignIn"
            anchors.horizontalCenter: parent.horizontalCenter
            height: DesignTokens.sizeHeightButtonXxLarge
            preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxxLarge
            busy: root.busy
            text: I18n.dTr("entry", "tr_sign_in")
            onClicked: root.requestLogin()
        }

        Button {
            objectName: "loginFormForgotPassword"
            anchors.horizontalCenter: parent.horizontalCenter
            height: DesignTokens.sizeHeightButtonXxLarge
            preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxxLarge
            flat: true
            text: I18n.dTr("entry", "tr_forgot_password")
            onClicked: ExternalLink.passwordReset()
        }
    }
}
