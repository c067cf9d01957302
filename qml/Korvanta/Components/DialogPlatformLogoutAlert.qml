import QtQuick
import qtvexo 1.0
import Quintel as Q
import Korvanta.UIKit

// Asks before logging out; the confirmed log-out also forgets the stored user name and offers the
// company choice again after the next log-in.
Q.DialogLoader {
    id: root

    objectName: "dialogPlatformLogoutAlert"

    sourceComponent: DialogAlert {
        id: alert

        title.text: I18n.dTr("dialog", "tr_dialog_logout_title")
        description.text: I18n.dTr("dialog", "tr_dialog_logout_description")
        dialogActions.primary: [
            Button {
                objectName: "buttonLogoutAlertCancel"
                flat: true
                text: I18n.dTr("control", "tr_cancel")
                onClicked: root.close()
            },
            ButtonDanger {
                objectName: "buttonLogoutAlertConfirm"
                text: I18n.dTr("dialog", "tr_logout")
                onClicked: {
                    root.close()
                    if (App.clientService)
                        App.clientService.requestLogout(true)
                    if (typeof app !== "undefined" && app)
                        app.autoShowCompanySwitchDialog = true
                }
            }
        ]
    }
}
