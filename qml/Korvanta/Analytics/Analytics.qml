import QtQml
import qtvexo
import Quintel
import Quintel.Analytics as QuintelAnalytics
import Korvanta.UIKit
import Korvanta.Util
import "AnalyticsDeployment.js" as AnalyticsDeployment

// The client's one analytics instance: the library's event sender configured for this build and
// this user. The main window creates it (its `analytics`); every other document reaches it there.
// What it reads of the main window comes in through properties that default to the main
// window's objects, so that the document also works on its own.
QuintelAnalytics.Analytics {
    id: analytics
    objectName: "analytics"

    // BuildEnv.Type of this build.
    property int buildEnv: App.appInfo ? App.appInfo.buildEnv : -1
    // The application settings: Setting objects by name (shareTechnicalAnalytics,
    // uniqueInstallationId and the ones that the Info event reports).
    property var settings: typeof app !== "undefined" && app ? app.settings : null
    // Network properties, merged into the Info event.
    property var netInfo: NetworkInformationHelper.netInfo
    property var crashReporter: App.crashReporter
    property var gpuDetector: App.gpuDetector
    property var audioDeviceManager: App.audioDeviceManager
    property bool webBuild: Platform.osWasm

    readonly property bool developmentBuild: buildEnv === BuildEnv.Dev || buildEnv === BuildEnv.StagingStable
                                             || buildEnv === BuildEnv.StagingBeta
                                             || buildEnv === BuildEnv.StagingInternal
    // Installations inside the maker's own organisation.
    readonly property bool affiliatedInstallation: developmentBuild || buildEnv === BuildEnv.ProductionInsider
    readonly property bool enableSidebarActivationEvents: affiliatedInstallation
    // The pseudonymous id of an affiliated installation; empty everywhere else.
    readonly property string installationId: affiliatedInstallation ? __installationId : ""
    readonly property string environmentName: {
        switch (buildEnv) {
        case BuildEnv.StagingStable:
            return "Staging-Stable"
        case BuildEnv.StagingBeta:
            return "Staging-Beta"
        case BuildEnv.StagingInternal:
            return "Staging-Internal"
        case BuildEnv.ProductionInsider:
            return "Insider"
        case BuildEnv.Production:
            return "Production"
        case BuildEnv.Dev:
            return "Dev"
        }
        return "<undefined>"
    }

    property string __installationId

    apiEndpoint: AnalyticsDeployment.apiEndpoint
    domain: AnalyticsDeployment.domain + (buildEnv === BuildEnv.Dev ? ".dev" : "")
    // Without the user's consent nothing is sent; a missing setting is no consent.
    enabled: __setting("shareTechnicalAnalytics") === true
    appUsageEventsEnabled: affiliatedInstallation
    debug: App.devMode
    defaultProperties: ({
            "Version": App.appInfo ? App.appInfo.version : "",
            "Env": environmentName,
            "Web": webBuild,
            "Mobile": Platform.deviceMobile,
            "AffiliatedInstallation": affiliatedInstallation
        })

    userAgent.appName: I18n.dTr("app", "tr_name")
    // Browsers do not let a page replace the user agent.
    userAgent.enabled: !webBuild
    userAgent.includeInstanceHash: false
    userAgent.platform: Platform.deviceTablet ? "Tablet" : (Platform.devicePhone ? "Phone" : "Desktop")
    userAgent.version: App.appInfo ? App.appInfo.version : ""
    userAgent.customString: installationId

    function trackAppLaunch() {
        trackPageView("AppLaunch")
    }

    function trackAppExitUser() {
        trackPageView("AppExitUser")
    }

    function trackAppExitUpdate() {
        trackPageView("AppExitUpdate")
    }

    // The crash report of the previous run, when there is one.
    function trackCrashReport() {
        if (crashReporter && crashReporter.hasCrashReport)
            trackAppEvent("CrashReport", crashReporter.lastCrashReportMap())
    }

    // The client's configuration at start.
    function trackAppInfo() {
        const props = {
            "OSInfo": QuintelUtils.getOSInfo(),
            "Environment": App.appInfo ? App.appInfo.environment : "",
            "Git": App.appInfo ? App.appInfo.gitDescribe : "",
            "BuildEnv": buildEnv,
            "UsageEventsEnabled": appUsageEventsEnabled,
            "Audio.PushToTalk": __settingOrFalse("pushToTalk"),
            "Audio.ActivateMicOnJoin": __settingOrFalse("autoActivateMic"),
            "Audio.EchoCancellation": __valueOr(audioDeviceManager, "aecEnabled", false),
            "Audio.NoiseCancellation": __valueOr(audioDeviceManager, "noiseReductionEnabled", false),
            "Audio.VadModes": __valueOr(audioDeviceManager, "vadModes", []),
            "FeaturePreview.RoomlistTreeView": __settingOrFalse("enablePlatformRoomListTreeViewFeaturePreview"),
            "FeaturePreview.MacScreenShareWithAudio": __settingOrFalse("macScreenShareWithAudio"),
            "Feature.ReactionEffects": __settingOrFalse("enableReactionEffects"),
            "Feature.ColorCodeUsers": __settingOrFalse("userColorCodes"),
            "Feature.SpeakerViewShowSelfFirst": __settingOrFalse("speakerViewSortSelfFirst"),
            "Feature.NextGenVirtualBackground": __settingOrFalse("enableNextGenVirtualBackground"),
            "Video.BackgroundImage": __settingOrFalse("enableFaceVideoBackgroundImage"),
            "Video.BlurMode": __settingOrFalse("faceVideoBlurMode"),
            "Video.BlurStrength": __settingOrFalse("faceVideoBlurStrength"),
            "System.GpuDriversInstalled": __valueOr(gpuDetector, "gpuDriversInstalled", false),
            "System.GpuDriversOutdated": __valueOr(gpuDetector, "isGpuDriversOutdated", false)
        }
        const network = netInfo ? netInfo : {}
        for (const key in network)
            props[key] = network[key]
        if (affiliatedInstallation) {
            props["System.GpuVendor"] = __valueOr(gpuDetector, "gpuVendor", "")
            props["System.GpuDriver"] = __valueOr(gpuDetector, "gpuDriver", "")
            props["System.GpuName"] = __valueOr(gpuDetector, "gpuName", "")
        }
        if (developmentBuild)
            props["UserAgent"] = userAgent.userAgentString
        trackAppEvent("Info", props)
    }

    function __setting(name) {
        const setting = settings ? settings[name] : null
        return setting ? setting.value : undefined
    }

    function __settingOrFalse(name) {
        const value = __setting(name)
        return value === undefined || value === null ? false : value
    }

    function __valueOr(object, name, fallback) {
        const value = object ? object[name] : undefined
        return value === undefined || value === null ? fallback : value
    }

    Component.onCompleted: {
        if (affiliatedInstallation) {
            const stored = __setting("uniqueInstallationId")
            if (typeof stored === "string" && stored !== "") {
                __installationId = stored
            } else {
                __installationId = MathHelper.generatePseudoRandomId()
                if (settings && settings.uniqueInstallationId)
                    settings.uniqueInstallationId.value = __installationId
            }
        }
        trackCrashReport()
        trackAppInfo()
    }
}
