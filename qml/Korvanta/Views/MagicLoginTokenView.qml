import QtQuick
import qtvexo
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The log-in through a magic token that a launch link brought back from the web log-in: the busy
// indicator while it runs, an error panel titled by the failure when it fails.
PanelAppStateView {
    id: view

    // The service the view asks; the application's unless a test gives another.
    property QtObject clientService: App.clientService
    readonly property int authenticationCode: view.clientService ? view.clientService.authenticationCode
                                                                 : AuthenticationService.Busy
    readonly property bool failed: view.authenticationCode !== AuthenticationService.Busy
                                   && view.authenticationCode !== AuthenticationService.NoError

    objectName: "magicLoginTokenView"
    helpButton.visible: view.failed
    settingsButton.visible: view.failed
    panel.opacity: view.failed ? 1 : 0
    panel.visible: panel.opacity > 0

    AppStateBusyIndicatorEnabler {
        objectName: "magicLoginTokenViewBusyEnabler"
        active: !view.failed
    }

    BaseAppStateErrorContent {
        objectName: "magicLoginTokenErrorContent"
        icon.source: Icons.iconSsoLogin
        title.text: {
            switch (view.authenticationCode) {
            case AuthenticationService.TokenOutdated:
                return I18n.dTr("magiclogintokenerror", "tr_token_outdated_title")
            case AuthenticationService.RefreshTokenExpired:
                return I18n.dTr("magiclogintokenerror", "tr_refresh_token_expired_error_title")
            default:
                return I18n.dTr("magiclogintokenerror", "tr_generic_error_title")
            }
        }
        description.text: I18n.dTr("magiclogintokenerror", "tr_generic_error_desc")
        infoDescription.text: I18n.dTr("magiclogintokenerror", "tr_need_help")
        infoTextLink.linkText: I18n.dTr("magiclogintokenerror", "tr_open_support_center")
        infoTextLink.onClicked: ExternalLink.supportCenter()
        primaryButton.text: I18n.dTr("magiclogintokenerror", "tr_visit_authentication_provider")
        primaryButton.preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxxLarge
        primaryButton.onClicked: ExternalLink.login()
        secondaryButton.text: I18n.dTr("magiclogintokenerror", "tr_login_with_korvanta_account")
        secondaryButton.preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxxLarge
        // Ends the magic-token log-in and keeps the last user name, so the ordinary log-in
        // offers it.
        secondaryButton.onClicked: {
            if (view.clientService)
                view.clientService.requestLogout(false)
        }
    }
}
