import QtQuick
import Quintel
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The about page: the product logo, the installed version (copied with the environment and the
// operating system on a click) and the legal notice; the legal links at the foot.
SettingsBase {
    id: root

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property string versionText: App.appInfo ? String(App.appInfo.version) : ""
    // The text the copy puts on the clipboard.
    readonly property string clipboardText: I18n.dTr("app", "tr_name") + " " + versionText + " (env:"
                                            + (App.appInfo ? App.appInfo.environment : "") + ")" + " ("
                                            + QuintelUtils.getOSInfo() + ")"

    function copyVersion() {
        QuintelUtils.copyToClipboard(clipboardText)
    }

    objectName: "settingsAbout"
    leftColumn.spacing: 0

    leftColumn.children: [
        LogoStock {
            id: logo
            objectName: "settingsAboutLogo"
            width: 134
            height: 28
            color: DesignTokens.colorIconPrimary

            Behavior on color {
                ColorAnimation {
                    duration: DesignTokens.timeDurationFast
                }
            }

            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: ExternalLink.marketingWebsite()
            }
        },
        Item {
            width: root.leftColumn.width
            height: DesignTokens.sizeSpacingMedium
        },
        Item {
            id: versionRow

            readonly property bool hovered: versionArea.containsMouse

            objectName: "settingsAboutVersion"
            width: versionLine.width
            height: versionLine.height
            focus: true
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: versionLabel.text
            Accessible.onPressAction: root.copyVersion()
            Keys.onSpacePressed: root.copyVersion()
            Keys.onReturnPressed: root.copyVersion()

            Row {
                id: versionLine
                spacing: DesignTokens.sizeSpacingXxSmall

                Text {
                    id: versionLabel
                    objectName: "settingsAboutVersionText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: I18n.dTr("app", "tr_version").arg(root.versionText)
                    color: versionRow.hovered ? DesignTokens.colorFontPrimary : DesignTokens.colorFontSecondary
                }

                Icon {
                    objectName: "settingsAboutCopyIcon"
                    anchors.verticalCenter: parent.verticalCenter
                    visible: PlatformUIFeatures.clipboardSupport
                    size: DesignTokens.sizeIconSmall
                    source: Icons.iconFileCopy
                    color: versionRow.hovered ? DesignTokens.colorIconPrimary : DesignTokens.colorIconSecondary
                }
            }

            MouseArea {
                id: versionArea
                objectName: "settingsAboutVersionArea"
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: root.copyVersion()
            }

            VisualFocusIndicator {
                target: versionRow
            }
        },
        Item {
            width: root.leftColumn.width
            height: DesignTokens.sizeSpacingMedium
        },
        TextSecondary {
            objectName: "settingsAboutLegalNotice"
            width: root.leftColumn.width
            wrapMode: Text.WordWrap
            color: DesignTokens.colorFontSecondary
            text: root.mainWindow && root.mainWindow.helpers ? root.mainWindow.helpers.localeAboutText : ""
        }
    ]

    secondaryRow.children: [
        Column {
            anchors.left: parent ? parent.left : undefined
            anchors.right: parent ? parent.right : undefined
            anchors.bottom: parent ? parent.bottom : undefined
            anchors.bottomMargin: DesignTokens.sizeSpacingXSmall
            spacing: DesignTokens.sizeSpacingXSmall

            Row {
                objectName: "settingsAboutLinks"

                TextLink {
                    objectName: "settingsAboutLicenses"
                    color: DesignTokens.colorFontSecondary
                    linkText: I18n.dTr("app", "tr_terms_appendix2")
                    onClicked: ExternalLink.termsAppendix2()
                }
                TextSecondary {
                    text: " · "
                }
                TextLink {
                    objectName: "settingsAboutPrivacy"
                    color: DesignTokens.colorFontSecondary
                    linkText: I18n.dTr("setting", "tr_privacy")
                    onClicked: ExternalLink.privacyStatement()
                }
                TextSecondary {
                    text: " · "
                }
                TextLink {
                    objectName: "settingsAboutTerms"
                    color: DesignTokens.colorFontSecondary
                    linkText: I18n.dTr("setting", "tr_terms_of_use")
                    onClicked: ExternalLink.terms()
                }
            }

            ListDivider {
                objectName: "settingsAboutDivider"
                width: parent.width
                addSpacing: false
                padding: 0
            }
        }
    ]
}
