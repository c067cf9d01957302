import QtQuick
import Quintel
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// What is installed: the version with the operating system (copied on a click), the legal links
// and the legal notice. A Shift-click or a press-and-hold on the version leads to the render
// benchmark instead.
ListItemAccordion {
    id: accordion

    readonly property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property string versionText: App.appInfo ? App.appInfo.version : ""
    readonly property string osDescription: "OS: " + QuintelUtils.getOSInfo()
    // The text the copy puts on the clipboard.
    readonly property string clipboardText: I18n.dTr("app", "tr_name") + " " + versionText + " (env:"
                                            + (App.appInfo ? App.appInfo.environment : "") + ") " + osDescription

    signal goToBenchmark()

    function copyVersion() {
        QuintelUtils.copyToClipboard(clipboardText)
    }

    objectName: "listItemAboutKorvanta"
    width: parent ? parent.width : 0
    icon.source: Icons.iconKorvantaIcon
    text: I18n.dTr("setting", "tr_category_about")

    ListItemAccordionTwoLine {
        id: versionItem

        objectName: "listItemAboutVersion"
        width: accordion.width
        interactive: true
        preferredHeight: DesignTokens.sizeHeightListItemXSmall
        text: I18n.dTr("app", "tr_version").arg(accordion.versionText)
        description: accordion.osDescription
        onPressAndHold: accordion.goToBenchmark()
        onClicked: function (mouse) {
            // A keyboard click comes without a mouse event.
            if (mouse && mouse.button === Qt.LeftButton && (mouse.modifiers & Qt.ShiftModifier))
                accordion.goToBenchmark()
            else
                accordion.copyVersion()
        }

        ButtonRound {
            objectName: "buttonAboutCopyVersion"
            parent: versionItem.secondary
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            visible: PlatformUIFeatures.clipboardSupport
            flat: true
            icon.source: Icons.iconFileCopy
            text: I18n.dTr("control", "tr_copy_to_clipboard")
            onClicked: accordion.copyVersion()
        }
    }

    ListDivider {}

    ListItemExternalLinkAppendix2 {
        width: accordion.width
    }
    ListItemExternalLinkPrivacy {
        width: accordion.width
    }
    ListItemExternalLinkTerms {
        width: accordion.width
    }
    ListItemExternalLinkAccessibilityNote {
        width: accordion.width
    }

    ListDivider {}

    SpacingSmall {}

    TextSecondary {
        objectName: "textAboutLegalNotice"
        width: accordion.width
        leftPadding: DesignTokens.sizeSpacingSmall
        rightPadding: DesignTokens.sizeSpacingSmall
        size: DesignTokens.sizeFontSmall
        wrapMode: Text.WordWrap
        text: accordion.mainWindow && accordion.mainWindow.helpers ? accordion.mainWindow.helpers.localeAboutText : ""
    }

    SpacingSmall {}
}
