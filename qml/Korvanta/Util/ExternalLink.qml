pragma Singleton
import QtQuick
import qtvexo 1.0
import Quintel
import "DeploymentLinks.js" as DeploymentLinks

// Every web page the client opens in the user's browser is built here: the maker's web site, the
// support site, the platform's web application and the meeting pages. Hosts come from the
// deployment. Only web and mail links are handed to the system, so a link that arrives from
// outside (a direct message, a meeting service) never opens local files or drives the client
// through its own command links.
QtObject {
    id: root

    // Off while the automatic interface test runs: nothing is opened then.
    property bool allowExternalLinks: true

    readonly property string hostSupportWebsite: DeploymentLinks.supportHost

    // Support articles, relative to the localised support site (see supportCenter).
    readonly property string supportKorvantaInDetail: "korvanta-app/"
    readonly property string supportAuthorizeCameraMicrophoneAndAccessibilityFeatureOnMacos:
        "miscellaneous/authorize-camera-microphone-and-accessibility-feature-on-macos/"
    readonly property string supportFirstStepsYourStartInKorvanta: "first-steps/your-start-in-korvanta/"
    readonly property string supportFirstStepsJoinAnKorvantaRoom: supportFirstStepsYourStartInKorvanta
                                                                  + "join-an-korvanta-room/"
    readonly property string supportSystemAndNetworkRequirements:
        "miscellaneous/technical-information/system-and-network-requirements/"

    // The interface language code of the core settings ("en" until one is chosen).
    readonly property QtObject languageSetting: App.coreSettings ? App.coreSettings.setting("Language") : null
    readonly property string lang: languageSetting && languageSetting.value ? String(languageSetting.value) : "en"

    readonly property string clientTypeParameter: Platform.osWasm ? "clientType=webclient" : "clientType=native"
    readonly property string localisedWebsite: "https://" + DeploymentLinks.websiteHost + "/" + lang + "/"
    readonly property string localisedSupportWebsite: "https://" + DeploymentLinks.supportHost + "/" + lang + "/"
    readonly property string newsFeed: localisedSupportWebsite + "release-notes/"
    readonly property string webApplication: "https://" + webApplicationHost(
        App.clientService ? App.clientService.vanitySubdomain : "",
        (App.appInfo && App.appInfo.isProductionBuild) || (App.clientService && App.clientService.useProductionApi))
        + "/#/"

    readonly property var allowedSchemes: ["http", "https", "mailto"]

    // The company's own host under the web application domain, else the default host of the build.
    // The subdomain comes from the platform: anything but host labels would move the address to
    // another host, so it is not used.
    function webApplicationHost(vanitySubdomain, production) {
        const subdomain = vanitySubdomain ? String(vanitySubdomain) : ""
        if (subdomain !== "") {
            if (/^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*$/.test(subdomain))
                return subdomain + "." + DeploymentLinks.webAppDomain
            console.warn("vanity subdomain is no host name, using the default web application host")
        }
        return production ? DeploymentLinks.webAppProductionHost : DeploymentLinks.webAppStagingHost
    }

    function openUrl(url) {
        if (!allowExternalLinks)
            return false
        const link = String(url)
        const scheme = link.split(":")[0].toLowerCase()
        if (allowedSchemes.indexOf(scheme) < 0) {
            console.warn("link not opened", scheme)
            return false
        }
        return Qt.openUrlExternally(link)
    }

    function accessibilityNote() { return openUrl(localisedWebsite + "accessibility-note#accessibility-client") }
    function contactForm() { return openUrl(localisedWebsite + "support/") }
    function downloads() { return openUrl(localisedWebsite + "download/") }
    function marketingWebsite() { return openUrl(localisedWebsite) }
    function privacyStatement() { return openUrl(localisedWebsite + "privacy/") }
    function terms() { return openUrl(localisedWebsite + "terms/") }
    function termsAppendix1() { return openUrl(localisedWebsite + "terms/appendix-1/") }
    function termsAppendix2() { return openUrl(localisedWebsite + "terms/appendix-2/") }
    function tutorials() { return openUrl(localisedWebsite + "tutorials/") }
    function releaseNotes() { return openUrl(newsFeed) }
    function supportCenter(id) { return openUrl(localisedSupportWebsite + (id ? id : "")) }

    function webApplicationPage(page) {
        if (!page) {
            console.assert(false, "path is missing!")
            return ""
        }
        const address = webApplication + page
        return address + (address.indexOf("?") >= 0 ? "&" : "?") + clientTypeParameter
    }
    function companyId() {
        return encodeURIComponent(App.clientService ? App.clientService.companyId : "")
    }
    function companyManagementTab(tab) {
        return webApplication + "settings/" + tab + "?companyId=" + companyId() + "&" + clientTypeParameter
    }
    function roomManagementTab(roomId, tab) {
        if (!roomId) {
            console.assert(false, "roomId is missing!")
            return ""
        }
        return webApplication + "room/" + encodeURIComponent(roomId) + "/edit/" + tab + "?companyId="
            + companyId() + "&" + clientTypeParameter
    }
    function openAddress(address) { return address ? openUrl(address) : false }

    function login() { return openAddress(webApplicationPage("login")) }
    function passwordReset() { return openAddress(webApplicationPage("reset-password")) }
    function profile() { return openAddress(webApplicationPage("profile")) }
    function roomManagement() { return openAddress(webApplicationPage("room-structure")) }
    function companyGeneralSettings() { return openAddress(companyManagementTab("general")) }
    function roomGeneralSettings(roomId) { return openAddress(roomManagementTab(roomId, "general")) }
    function roomGroupLinks(roomId) { return openAddress(roomManagementTab(roomId, "shareable-group-links")) }
    function roomGuestLinks(roomId) { return openAddress(roomManagementTab(roomId, "external-members")) }

    // A meeting page that the meeting service returned, in the interface language.
    function meetingLink(url) {
        const address = url ? String(url) : ""
        if (address === "") {
            console.warn("url is missing!")
            return false
        }
        return openUrl(address + (address.indexOf("?") >= 0 ? "&" : "?") + "locale="
                       + QuintelUtils.getLanguageTag(lang) + "&" + clientTypeParameter)
    }
}
