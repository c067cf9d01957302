import QtQuick
import qtvexo
import Korvanta.Components
import Korvanta.UIKit

// The second log-in step by a recovery code, for when the authentication app is out of reach.
// Recovery codes may change their length, so any non-empty code is sent.
TOTPTokenForm {
    id: root

    objectName: "totpRecoveryCodeForm"

    codeType: MultiFactorCode.Recovery
    checkTokenLength: false
    secondaryGoesBack: true
    showTitleInHeader: false
    description: I18n.dTr("entry", "tr_login_form_recovery_code_description")
    secondaryButtonLabel: I18n.dTr("entry", "tr_use_authentication_app")
    emptyInputText: I18n.dTr("entry", "tr_recovery_code_error_empty")
    inputComponent: Component {
        TextFieldRecoveryCode {}
    }
}
