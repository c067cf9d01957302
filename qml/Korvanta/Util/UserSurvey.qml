import QtQml
import qtvexo 1.0
import Quintel
import "DeploymentLinks.js" as DeploymentLinks

// Opens the surveys of the survey service with technical facts about the client attached. Every
// value is written as text: booleans as "true" and "false", numbers in their JavaScript form.
QtObject {
    id: root

    readonly property bool allowExternalLinks: ExternalLink.allowExternalLinks

    readonly property QtObject mainWindow: typeof app !== "undefined" ? app : null

    // The value of a Setting object, or `fallback` when there is none.
    function settingValue(setting, fallback) {
        return setting && setting.value !== undefined ? setting.value : fallback
    }
    function appSetting(name, fallback) {
        const settings = mainWindow ? mainWindow.settings : null
        return settingValue(settings ? settings[name] : null, fallback)
    }

    function getCommonParameters() {
        const info = App.appInfo
        const users = mainWindow ? mainWindow.userProxyModel : null
        return {
            "insider": info ? info.buildEnv === BuildEnv.ProductionInsider : false,
            "benv": info ? info.buildEnv : -1,
            "ver": info ? info.version + "[" + info.environment + "]" : "",
            "git": info ? info.gitDescribe : "",
            "upms": users ? users.size : 0,
            "os": Qt.platform.os,
            "osinfo": QuintelUtils.getOSInfo()
        }
    }

    function constructQueryString(params) {
        const parts = []
        for (const key in params)
            parts.push(encodeURIComponent(key) + "=" + encodeURIComponent(String(params[key])))
        return parts.join("&")
    }

    function openSurvey(surveyId, additionalParams) {
        if (!allowExternalLinks)
            return false
        const features = mainWindow ? mainWindow.uiFeatureAccessManager : null
        if (!features || !features.featureUserSurveyAvailable) {
            console.error("featureUserSurvey is not available!")
            return false
        }
        const params = getCommonParameters()
        const extra = additionalParams ? additionalParams : {}
        for (const key in extra)
            params[key] = extra[key]
        const url = DeploymentLinks.surveyOrigin + "/s/" + encodeURIComponent(surveyId) + "?"
            + constructQueryString(params)
        console.log("Opening survey...", "URL:", url)
        return ExternalLink.openUrl(url)
    }

    function openAudioQualitySurvey() {
        const manager = App.audioDeviceManager
        const inputSettings = mainWindow ? mainWindow.settingsAudioInputDevice : null
        const aec = manager ? manager.aecEnabled : false
        return openSurvey(DeploymentLinks.audioQualitySurveyId, {
            "sec": aec,
            "ovl": (manager ? manager.volumeOutputModifier : 0).toFixed(2),
            "rnn": manager ? manager.noiseReductionEnabled : false,
            "mvd": manager ? Number(manager.vadModes) : 0,
            "vad": Number(settingValue(inputSettings ? inputSettings.levelVAD : null, 0)).toFixed(2),
            "ptt": appSetting("pushToTalk", false),
            "aam": appSetting("autoActivateMic", false),
            "ece": aec,
            "cpu": (manager ? manager.getCPU() : 0).toFixed(2)
        })
    }

    function openMeetingQualitySurvey(rating) {
        return openSurvey(DeploymentLinks.meetingQualitySurveyId, { "rating": rating })
    }

    function openVirtualBackgroundSurvey() {
        return openSurvey(DeploymentLinks.virtualBackgroundSurveyId, {
            "ngvbg": appSetting("enableNextGenVirtualBackground", false),
            "vbgi": appSetting("enableFaceVideoBackgroundImage", false),
            "vbm": appSetting("faceVideoBlurMode", 0)
        })
    }
}
