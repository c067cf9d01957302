import QtQuick
import qtvexo
import Korvanta.UIKit
import Korvanta.Assets.Icons
import Korvanta.Util

// The room could not be entered or was left because of an error. The texts follow the error
// code as it was when the view was created: dismissing clears the service's code while the view
// fades out, and the texts stay.
PanelAppStateView {
    id: view

    readonly property int errorCode: internal.errorCode
    readonly property var texts: textsFor(errorCode)

    // Icon, title and description of an error code.
    function textsFor(code) {
        switch (code) {
        case ServiceError.OtherClientConnected:
            return { icon: Icons.iconDevices, title: I18n.dTr("roomerror", "tr_other_client_connected_title"),
                     description: I18n.dTr("roomerror", "tr_other_client_connected_desc") }
        case ServiceError.QuotaExceeded:
            return { icon: Icons.iconGroup, title: I18n.dTr("roomerror", "tr_room_quota_exceeded_title"),
                     description: I18n.dTr("roomerror", "tr_room_quota_exceeded_desc") }
        case ServiceError.InsufficientPermissions:
            return { icon: Icons.iconLock, title: I18n.dTr("roomerror", "tr_insufficient_permissions_title"),
                     description: I18n.dTr("roomerror", "tr_insufficient_permissions_desc") }
        case ServiceError.TokenOutdated:
            return { icon: Icons.iconLock, title: I18n.dTr("roomerror", "tr_token_outdated_title"),
                     description: I18n.dTr("roomerror", "tr_token_outdated_desc") }
        case ServiceError.MeetingEnded:
            return { icon: Icons.iconMeetingEnded, title: I18n.dTr("roomerror", "tr_meeting_ended_title"),
                     description: I18n.dTr("roomerror", "tr_meeting_ended_desc") }
        case ServiceError.RoomDeleted:
            return { icon: Icons.iconWarning, title: I18n.dTr("roomerror", "tr_room_deleted_title"),
                     description: I18n.dTr("roomerror", "tr_room_deleted_desc") }
        default:
            return { icon: Icons.iconWarning, title: I18n.dTr("roomerror", "tr_unknown_error_title"),
                     description: I18n.dTr("roomerror", "tr_unknown_error_desc_%1").arg(code) }
        }
    }

    function dismiss() {
        if (App.clientService)
            App.clientService.clearErrorCode()
    }

    objectName: "roomErrorView"
    allowGoBackAction: true
    onGoBack: dismiss()

    QtObject {
        id: internal
        // Taken once: the view keeps showing the error it was created for.
        property int errorCode: App.clientService ? App.clientService.errorCode : ServiceError.NoError
        Component.onCompleted: errorCode = errorCode
    }

    BaseAppStateErrorContent {
        title.text: view.texts.title
        description.text: view.texts.description
        icon.source: view.texts.icon
        infoDescription.text: I18n.dTr("control", "tr_need_help")
        infoTextLink.linkText: I18n.dTr("roomerror", "tr_open_support_center")
        infoTextLink.onClicked: ExternalLink.supportCenter()
        primaryButton.text: App.clientService && App.clientService.loggedIn ? I18n.dTr("app", "tr_back_to_home")
                                                                            : I18n.dTr("app", "tr_back_to_login")
        primaryButton.onClicked: view.dismiss()
    }
}
