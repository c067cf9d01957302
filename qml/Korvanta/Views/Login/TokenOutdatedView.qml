import QtQuick
import Korvanta.Components
import Korvanta.UIKit

// Shown when the log-in session ran out during the second step: the way back to the form.
ListSubView {
    id: root

    objectName: "tokenOutdatedView"

    showTitleInHeader: false

    BaseLayoutTOTPForm {
        objectName: root.objectName
        title: I18n.dTr("entry", "tr_totp_error_expired_session_title")
        description: I18n.dTr("entry", "tr_totp_error_expired_session_description")
        primaryButtonLabel: I18n.dTr("entry", "tr_back_to_signin")
        onButtonPrimaryClicked: root.goBack()
    }
}
