import QtQuick
import qtvexo 1.0
import Quintel as Q
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The logged-in user's profile: avatar, name, city and e-mail, the web profile, company settings
// where the platform offers them here, and the log-out. Every text from the platform is plain.
Q.DialogLoader {
    id: root

    property QtObject platformSelfUserInfo: null
    property bool showCompanySwitchButton: false

    signal wantsToLogout()
    signal wantsToSwitchCompany()

    // City and e-mail, joined when both are there.
    function detailLine(city, email) {
        return [city, email].filter(function (part) { return part !== undefined && part !== "" }).join(" • ")
    }

    // A platform text for a rich-text key: its markup characters as entities.
    function escapeHtml(text) {
        return String(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                           .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
    }

    objectName: "dialogPlatformSelfUserProfile"

    sourceComponent: Dialog {
        id: dialog

        property bool companySettingsPage: false
        readonly property string name: root.platformSelfUserInfo ? root.platformSelfUserInfo.name : ""
        readonly property string initials: root.platformSelfUserInfo ? root.platformSelfUserInfo.initials : ""
        readonly property string city: root.platformSelfUserInfo ? root.platformSelfUserInfo.city : ""
        readonly property string email: root.platformSelfUserInfo ? root.platformSelfUserInfo.email : ""
        readonly property bool mayManageCompany: App.clientService && App.clientService.backendPermissions
                                                 ? App.clientService.backendPermissions.manageCompany : false
        readonly property bool heightBelowSM: typeof app !== "undefined" && app && app.screenBreakpointHelper
                                              ? app.screenBreakpointHelper.heightBelowSM : false

        preferredWidth: companySettingsPage ? DesignTokens.sizeWidthDialogSmall : 456
        Behavior on preferredWidth {
            NumberAnimation {
                duration: DesignTokens.timeDurationXxFast
            }
        }

        Column {
            id: mainPage
            objectName: "profileMainPage"
            width: parent ? parent.width : implicitWidth
            visible: !dialog.companySettingsPage
            spacing: DesignTokens.sizeSpacingSmall
            topPadding: DesignTokens.sizeSpacingSmall
            bottomPadding: DesignTokens.sizeSpacingMedium

            Item {
                width: parent.width
                height: closeButton.height

                ButtonRoundClose {
                    id: closeButton
                    objectName: "buttonProfileClose"
                    anchors.right: parent.right
                    anchors.rightMargin: DesignTokens.sizeSpacingSmall
                    onClicked: root.close()
                }
            }

            Avatar {
                objectName: "profileAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                size: DesignTokens.sizeWidthButtonMinWidthXxLarge
                initials: dialog.initials
                visible: !dialog.heightBelowSM
            }

            TextH4 {
                objectName: "textProfileName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideMiddle
                textFormat: Text.PlainText
                text: dialog.name
            }

            TextSecondary {
                objectName: "textProfileDetails"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                textFormat: Text.PlainText
                text: root.detailLine(dialog.city, dialog.email)
                visible: text !== ""
            }

            ButtonAccent {
                objectName: "buttonEditProfile"
                anchors.horizontalCenter: parent.horizontalCenter
                height: DesignTokens.sizeHeightButtonXxLarge
                preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxLarge
                text: I18n.dTr("app", "tr_edit_profile")
                visible: dialog.email !== ""
                onClicked: ExternalLink.profile()
            }

            Button {
                objectName: "buttonCompanyGeneralSettings"
                anchors.horizontalCenter: parent.horizontalCenter
                flat: true
                text: I18n.dTr("app", "tr_company_general_settings")
                visible: dialog.mayManageCompany && Q.Platform.osIOS
                onClicked: dialog.companySettingsPage = true
            }

            Divider {
                width: parent.width
            }

            Button {
                id: logoutButton
                objectName: "buttonProfileLogout"
                anchors.horizontalCenter: parent.horizontalCenter
                flat: !containsMouse
                type: containsMouse ? ComponentStyle.ButtonType.Danger : ComponentStyle.ButtonType.Base
                text: I18n.dTr("app", "tr_logout")
                onClicked: root.wantsToLogout()
            }
        }

        Column {
            objectName: "profileCompanySettingsPage"
            width: parent ? parent.width : implicitWidth
            visible: dialog.companySettingsPage
            spacing: DesignTokens.sizeSpacingSmall
            topPadding: DesignTokens.sizeSpacingSmall
            bottomPadding: DesignTokens.sizeSpacingMedium

            ButtonRoundBack {
                objectName: "buttonCompanySettingsBack"
                size: DesignTokens.sizeHeightButtonLarge
                onClicked: dialog.companySettingsPage = false
            }

            // The title's one rich-text key: the company name goes in escaped.
            RichText {
                objectName: "textCompanySettingsTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: I18n.dTr("app", "tr_company_general_settings_title").arg(
                          root.escapeHtml(App.clientService && App.clientService.company
                                           ? App.clientService.company.displayName : ""))
            }

            ListItemSingleLine {
                objectName: "itemCompanyManagement"
                width: parent.width
                text: I18n.dTr("app", "tr_company_management")
                interactive: true
                onClicked: ExternalLink.companyGeneralSettings()
            }

            ListItemSingleLine {
                objectName: "itemCompanySettingsSwitch"
                width: parent.width
                text: I18n.dTr("app", "tr_switch_company")
                interactive: true
                visible: root.showCompanySwitchButton
                onClicked: root.wantsToSwitchCompany()
            }
        }
    }
}
