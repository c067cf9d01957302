import QtQuick
import QtQuick.Window
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The logo heading the home, log-in and stage views: the company's own square logo where its
// branding has one and it may be shown, nothing where the company hides the product mark, else
// the product mark.
Loader {
    id: root

    property bool canShowEnvBadge: false
    property color colorStockLogo: DesignTokens.colorFontPrimary
    property bool showCustomLogo: true
    // In the home view the left button belongs to the logo's own action.
    property bool inHomeView: false
    // The company whose branding counts; the logged-in user's by default.
    property QtObject company: App.clientService ? App.clientService.company : null
    property real devicePixelRatio: Screen.devicePixelRatio
    readonly property bool isCustomLogo: showCustomLogo && company !== null && company.brandingEnabled
                                         && company.logoUrlNormal !== ""
    readonly property bool debranding: !isCustomLogo && company !== null && company.stockBrandingDisabled
    // "custom_logo", "debranding" or "stock".
    readonly property string content: isCustomLogo ? "custom_logo" : (debranding ? "debranding" : "stock")
    readonly property string customLogoUrl: !isCustomLogo ? ""
                                            : (devicePixelRatio >= 2 && company.logoUrlHdpi !== ""
                                               ? company.logoUrlHdpi : company.logoUrlNormal)

    active: content !== "debranding"
    visible: status === Loader.Ready

    // The build environment's badge under the logo's right edge; it overlaps the product mark a
    // little and sits flush under a company logo. A press on the logo shows or hides it.
    BadgeBuildEnv {
        id: envBadge

        objectName: "logoEnvBadge"
        readonly property bool allowed: root.canShowEnvBadge && buildEnvFeaturesLabel !== ""
        anchors.top: parent.bottom
        anchors.topMargin: root.content === "stock" ? -(2 * border.width + 2) : 0
        anchors.right: parent.right
        anchors.rightMargin: root.content === "stock" ? -(2 * border.width + 2) : 0
        visible: allowed && settingOn && buildEnv !== BuildEnv.Production
    }

    MouseArea {
        objectName: "logoEnvBadgeToggle"
        anchors.fill: parent
        enabled: envBadge.allowed
        acceptedButtons: root.inHomeView ? Qt.RightButton : (Qt.LeftButton | Qt.RightButton)
        onPressed: function (mouse) {
            const settings = typeof app !== "undefined" && app ? app.settings : null
            if (settings && settings.showUpdateChannelBadge)
                settings.showUpdateChannelBadge.value = !settings.showUpdateChannelBadge.value
            mouse.accepted = false
        }
    }
    sourceComponent: content === "custom_logo" ? customLogo : stockLogo

    Component {
        id: customLogo
        LogoCompanySquare {
            objectName: "logoCompanySquare"
            imageUrl: root.customLogoUrl
        }
    }

    Component {
        id: stockLogo
        LogoStock {
            objectName: "logoStock"
            color: root.colorStockLogo
        }
    }
}
