import QtQuick
import qtvexo
import Quintel as Q
import Korvanta.UIKit

// Asks before a moderator removes a participant for good. The name is kept from the moment the
// person is set, so the texts stay readable when the person leaves meanwhile.
Q.DialogLoader {
    id: root

    property User userToBeRemoved: null
    readonly property string userName: internal.userName

    objectName: "dialogRemoveUser"
    onUserToBeRemovedChanged: {
        if (userToBeRemoved) {
            internal.userName = userToBeRemoved.name
            return
        }
        close()
    }

    QtObject {
        id: internal

        property string userName: ""
    }

    sourceComponent: DialogAlert {
        objectName: "dialogRemoveUserAlert"
        title.text: I18n.dTr("dialog", "tr_remove_user_title").arg(root.userName)
        // The mark keeps a right-to-left name from moving the sentence around it.
        description.text: "\u200E" + I18n.dTr("dialog", "tr_remove_user_description").arg(root.userName)
        dialogActions.primary: [
            Button {
                objectName: "buttonRemoveUserCancel"
                flat: true
                text: I18n.dTr("control", "tr_cancel")
                onClicked: root.close()
            },
            ButtonDanger {
                objectName: "buttonRemoveUserConfirm"
                text: I18n.dTr("control", "tr_remove")
                onClicked: {
                    if (root.userToBeRemoved)
                        root.userToBeRemoved.joinAllowed = false
                    root.close()
                }
            }
        ]
    }
}
