import QtQuick
import Quintel
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// The bottom line of the application-state views: the © line at the left, the legal links at the
// right. Hidden on windows narrower than the LG breakpoint; the © line gives way when it does not
// fit beside the links.
Item {
    id: footer

    readonly property string copyrightText: "© " + new Date().getFullYear() + " "
                                            + (App.appInfo ? App.appInfo.companyName : "")
    property bool showPreferred: true

    implicitHeight: Math.max(copyright.implicitHeight, links.implicitHeight)
    visible: showPreferred && !breakpoints.widthBelowLG

    ScreenBreakpointHelper {
        id: breakpoints
    }

    TextSecondary {
        id: copyright
        objectName: "footerLegalCopyright"
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        text: footer.copyrightText
        visible: implicitWidth + DesignTokens.sizeSpacingSmall + links.implicitWidth <= footer.width
    }

    Row {
        id: links
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        spacing: DesignTokens.sizeSpacingSmall

        TextLink {
            objectName: "footerLegalLicenses"
            color: DesignTokens.colorFontSecondary
            linkText: I18n.dTr("app", "tr_terms_appendix2")
            onClicked: ExternalLink.termsAppendix2()
        }
        TextLink {
            objectName: "footerLegalPrivacy"
            color: DesignTokens.colorFontSecondary
            linkText: I18n.dTr("setting", "tr_privacy")
            onClicked: ExternalLink.privacyStatement()
        }
        TextLink {
            objectName: "footerLegalTerms"
            color: DesignTokens.colorFontSecondary
            linkText: I18n.dTr("setting", "tr_terms_of_use")
            onClicked: ExternalLink.terms()
        }
    }
}
