import QtQuick
import qtvexo
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The second log-in step: the six-digit one-time code of the authentication app. The recovery
// code form is this form with its own texts, field and code type.
ListSubView {
    id: root

    objectName: "totpTokenForm"

    // The service the form asks; the application's unless a test gives another.
    property QtObject clientService: App.clientService
    property int error: BaseLayoutTOTPForm.ErrorType.NoError
    property bool busy: false
    // The entered code; it outlives the field while the page is not shown.
    property string code: ""
    // The field, once the page's content is loaded.
    property Item input: null

    // What makes the recovery code form.
    property int codeType: MultiFactorCode.Totp
    property bool checkTokenLength: true
    // The secondary button goes back instead of to the recovery code form.
    property bool secondaryGoesBack: false
    property string description: I18n.dTr("entry", "tr_login_form_totp_description")
    property string secondaryButtonLabel: I18n.dTr("entry", "tr_use_recovery_code")
    property string emptyInputText: I18n.dTr("entry", "tr_totp_error_empty_input")
    property Component inputComponent: Component {
        TextFieldTOTP {}
    }

    readonly property string errorText: {
        switch (root.error) {
        case BaseLayoutTOTPForm.ErrorType.NoCredentials:
            return root.emptyInputText
        case BaseLayoutTOTPForm.ErrorType.InvalidLengthCredentials:
            return I18n.dTr("entry", "tr_totp_error_input_characters_missing")
        case BaseLayoutTOTPForm.ErrorType.WrongCredentials:
            return I18n.dTr("entry", "tr_verification_error_provide_valid_code")
        case BaseLayoutTOTPForm.ErrorType.Timeout:
            return I18n.dTr("entry", "tr_verification_error_timeout")
        case BaseLayoutTOTPForm.ErrorType.UnknownError:
            return I18n.dTr("entry", "tr_verification_error_unknown")
        default:
            return ""
        }
    }

    signal goToTotpRecoveryCodeForm()

    function setError(error) {
        root.error = error
        root.busy = false
        if (root.input)
            root.input.input.forceActiveFocus()
    }

    function authenticate() {
        if (root.busy)
            return
        root.error = BaseLayoutTOTPForm.ErrorType.NoError
        root.busy = true
        if (root.code === "")
            root.setError(BaseLayoutTOTPForm.ErrorType.NoCredentials)
        else if (root.checkTokenLength && root.code.length !== 6)
            root.setError(BaseLayoutTOTPForm.ErrorType.InvalidLengthCredentials)
        else if (root.clientService)
            root.clientService.requestMultiFactorAuthentication(root.code, root.codeType)
    }

    title: I18n.dTr("entry", "tr_login_form_totp_title")

    // The answers, whichever page asked; held by a property, as the page's children are its body.
    readonly property Connections answers: Connections {
        target: root.clientService
        function onAuthenticationCodeChanged(code) {
            switch (code) {
            case AuthenticationService.Busy:
            case AuthenticationService.NoError:
                return
            case AuthenticationService.Timeout:
                root.setError(BaseLayoutTOTPForm.ErrorType.Timeout)
                return
            case AuthenticationService.WrongCredentials:
                root.setError(BaseLayoutTOTPForm.ErrorType.WrongCredentials)
                return
            case AuthenticationService.AuthenticationUnknownError:
                root.setError(BaseLayoutTOTPForm.ErrorType.UnknownError)
                return
            default:
                // The log-in view moves on (a new code request, an expired session): the form
                // must take the next code, so it is not left busy.
                root.busy = false
            }
        }
    }

    BaseLayoutTOTPForm {
        id: layout
        objectName: root.objectName
        title: root.title
        description: root.description
        errorMessage: root.errorText
        primaryButtonLabel: I18n.dTr("entry", "tr_verify_code")
        secondaryButtonLabel: root.secondaryButtonLabel
        busy: root.busy
        onButtonPrimaryClicked: root.authenticate()
        onButtonSecondaryClicked: root.secondaryGoesBack ? root.goBack() : root.goToTotpRecoveryCodeForm()

        userInputContent: Loader {
            id: inputLoader
            width: parent ? parent.width : 0
            sourceComponent: root.inputComponent
            onLoaded: {
                item.objectName = root.objectName + "Input"
                item.text = root.code
                root.input = item
            }
            Component.onDestruction: {
                if (root.input === inputLoader.item)
                    root.input = null
            }

            Binding {
                when: inputLoader.item !== null
                target: inputLoader.item
                property: "displayError"
                value: root.errorText !== ""
            }

            Connections {
                target: inputLoader.item
                function onTextChanged() { root.code = inputLoader.item.text }
                function onTextInputKeyPressed(event) {
                    // Return and Enter only: a blank is text, never a click.
                    if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                        event.accepted = true
                        layout.primaryButton.clicked()
                    }
                }
            }
        }
    }
}
