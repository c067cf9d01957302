import QtQuick
import qtvexo
import Korvanta.UIKit
import Korvanta.Util

// The previous run crashed: the user may contact support, then continue the start-up. Once the
// contact form has been opened, "Continue" becomes the prominent button.
PanelAppStateView {
    id: view

    readonly property bool contactFormOpened: internal.contactFormOpened

    objectName: "crashReportView"
    logo.visible: true

    QtObject {
        id: internal
        property bool contactFormOpened: false
    }

    BaseAppStateErrorContent {
        title.text: I18n.dTr("app_crash", "tr_app_crash_title")
        description.text: I18n.dTr("app_crash", "tr_app_crash_desc")
        primaryButton.text: I18n.dTr("app_crash", "tr_contact_support")
        primaryButton.type: view.contactFormOpened ? ComponentStyle.ButtonType.Base : ComponentStyle.ButtonType.Accent
        primaryButton.boldLabel: primaryButton.type === ComponentStyle.ButtonType.Accent
        primaryButton.onClicked: {
            ExternalLink.contactForm()
            internal.contactFormOpened = true
        }
        secondaryButton.text: I18n.dTr("app_crash", "tr_continue")
        secondaryButton.type: view.contactFormOpened ? ComponentStyle.ButtonType.Accent : ComponentStyle.ButtonType.Base
        secondaryButton.boldLabel: secondaryButton.type === ComponentStyle.ButtonType.Accent
        secondaryButton.onClicked: {
            if (App.crashReporter)
                App.crashReporter.clearHasCrashReportFlag()
        }
    }
}
