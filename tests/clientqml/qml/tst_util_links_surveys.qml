import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta.Util
import KorvantaTest
import "qrc:/qt/qml/Korvanta/Util/DeploymentLinks.js" as Links

TestCase {
    id: testCase
    name: "UtilLinksSurveys"

    // Stands in for the main window's objects that the surveys read.
    Item {
        id: app
        property QtObject uiFeatureAccessManager: QtObject {
            property bool featureUserSurveyAvailable: true
        }
        property QtObject userProxyModel: QtObject {
            property int size: 3
        }
        property QtObject settingsAudioInputDevice: QtObject {
            property QtObject levelVAD: QtObject { property var value: 0.456 }
        }
        property QtObject settings: QtObject {
            property QtObject pushToTalk: QtObject { property var value: true }
            property QtObject autoActivateMic: QtObject { property var value: false }
            property QtObject enableNextGenVirtualBackground: QtObject { property var value: true }
            property QtObject enableFaceVideoBackgroundImage: QtObject { property var value: false }
            property QtObject faceVideoBlurMode: QtObject { property var value: 2 }
        }
    }

    UserSurvey {
        id: survey
    }

    readonly property QtObject languageSetting: App.coreSettings.setting("Language")
    property var savedLanguage

    function site() { return "https://" + Links.websiteHost + "/" + ExternalLink.lang + "/" }
    function support() { return "https://" + Links.supportHost + "/" + ExternalLink.lang + "/" }
    function webApp() {
        const production = App.appInfo.isProductionBuild || App.clientService.useProductionApi
        return "https://" + (production ? Links.webAppProductionHost : Links.webAppStagingHost) + "/#/"
    }
    function companyQuery() { return "?companyId=" + encodeURIComponent(App.clientService.companyId) + "&clientType=native" }

    function initTestCase() {
        savedLanguage = languageSetting.value
    }

    function init() {
        ExternalLink.allowExternalLinks = true
        app.uiFeatureAccessManager.featureUserSurveyAvailable = true
        KorvantaTestHelper.clearOpenedUrls()
    }

    function cleanup() {
        if (languageSetting.value !== savedLanguage) {
            if (savedLanguage)
                languageSetting.value = savedLanguage
            else
                languageSetting.reset()
        }
    }

    function test_pages_data() {
        return [
            { tag: "accessibility note", open: () => ExternalLink.accessibilityNote(),
              url: () => site() + "accessibility-note#accessibility-client" },
            { tag: "contact form", open: () => ExternalLink.contactForm(), url: () => site() + "support/" },
            { tag: "downloads", open: () => ExternalLink.downloads(), url: () => site() + "download/" },
            { tag: "marketing", open: () => ExternalLink.marketingWebsite(), url: () => site() },
            { tag: "privacy", open: () => ExternalLink.privacyStatement(), url: () => site() + "privacy/" },
            { tag: "terms", open: () => ExternalLink.terms(), url: () => site() + "terms/" },
            { tag: "appendix 1", open: () => ExternalLink.termsAppendix1(), url: () => site() + "terms/appendix-1/" },
            { tag: "appendix 2", open: () => ExternalLink.termsAppendix2(), url: () => site() + "terms/appendix-2/" },
            { tag: "tutorials", open: () => ExternalLink.tutorials(), url: () => site() + "tutorials/" },
            { tag: "release notes", open: () => ExternalLink.releaseNotes(), url: () => support() + "release-notes/" },
            { tag: "support start", open: () => ExternalLink.supportCenter(""), url: () => support() },
            { tag: "support article", open: () => ExternalLink.supportCenter(ExternalLink.supportFirstStepsJoinAnKorvantaRoom),
              url: () => support() + "first-steps/your-start-in-korvanta/join-an-korvanta-room/" },
            { tag: "log-in", open: () => ExternalLink.login(), url: () => webApp() + "login?clientType=native" },
            { tag: "password reset", open: () => ExternalLink.passwordReset(),
              url: () => webApp() + "reset-password?clientType=native" },
            { tag: "profile", open: () => ExternalLink.profile(), url: () => webApp() + "profile?clientType=native" },
            { tag: "room management", open: () => ExternalLink.roomManagement(),
              url: () => webApp() + "room-structure?clientType=native" },
            { tag: "company settings", open: () => ExternalLink.companyGeneralSettings(),
              url: () => webApp() + "settings/general" + companyQuery() },
            { tag: "room settings", open: () => ExternalLink.roomGeneralSettings("room-1"),
              url: () => webApp() + "room/room-1/edit/general" + companyQuery() },
            { tag: "group links", open: () => ExternalLink.roomGroupLinks("room-1"),
              url: () => webApp() + "room/room-1/edit/shareable-group-links" + companyQuery() },
            { tag: "guest links", open: () => ExternalLink.roomGuestLinks("room-1"),
              url: () => webApp() + "room/room-1/edit/external-members" + companyQuery() },
            { tag: "room id encoded", open: () => ExternalLink.roomGeneralSettings("a/../b?c=d#e"),
              url: () => webApp() + "room/a%2F..%2Fb%3Fc%3Dd%23e/edit/general" + companyQuery() }
        ]
    }

    function test_pages(data) {
        verify(data.open())
        compare(KorvantaTestHelper.openedUrls(), [data.url()])
    }

    function test_support_host_is_published() {
        compare(ExternalLink.hostSupportWebsite, Links.supportHost)
        verify(Links.supportHost !== "")
    }

    function test_missing_room_id_opens_nothing() {
        verify(!ExternalLink.roomGeneralSettings(""))
        compare(KorvantaTestHelper.openedUrls(), [])
    }

    function test_language_changes_every_later_address() {
        languageSetting.value = "de"
        compare(ExternalLink.lang, "de")
        ExternalLink.terms()
        ExternalLink.releaseNotes()
        languageSetting.value = "en"
        ExternalLink.terms()
        compare(KorvantaTestHelper.openedUrls(), [
            "https://" + Links.websiteHost + "/de/terms/",
            "https://" + Links.supportHost + "/de/release-notes/",
            "https://" + Links.websiteHost + "/en/terms/"
        ])
    }

    function test_web_application_host_data() {
        return [
            { tag: "vanity, staging", subdomain: "acme", production: false, host: "acme." + Links.webAppDomain },
            { tag: "vanity, production", subdomain: "acme-eu", production: true, host: "acme-eu." + Links.webAppDomain },
            { tag: "production", subdomain: "", production: true, host: Links.webAppProductionHost },
            { tag: "staging", subdomain: "", production: false, host: Links.webAppStagingHost },
            { tag: "subdomain with a path", subdomain: "evil.example/x?", production: true,
              host: Links.webAppProductionHost, refused: true },
            { tag: "subdomain with a user part", subdomain: "evil.example@", production: false,
              host: Links.webAppStagingHost, refused: true }
        ]
    }

    function test_web_application_host(data) {
        if (data.refused)
            ignoreWarning(/^vanity subdomain is no host name, using the default web application host$/)
        compare(ExternalLink.webApplicationHost(data.subdomain, data.production), data.host)
    }

    function test_meeting_link_data() {
        return [
            { tag: "no query", url: "https://meet.example/m/1", opened: "https://meet.example/m/1?locale=" },
            { tag: "with a query", url: "https://meet.example/m/1?token=abc",
              opened: "https://meet.example/m/1?token=abc&locale=" },
            { tag: "empty", url: "", warning: "url is missing!" },
            { tag: "client command", url: "korvanta://cmd/quit", warning: "link not opened korvanta" },
            { tag: "local file", url: "file:///etc/passwd", warning: "link not opened file" }
        ]
    }

    function test_meeting_link(data) {
        if (data.warning)
            ignoreWarning(new RegExp("^" + data.warning + "$"))
        const result = ExternalLink.meetingLink(data.url)
        compare(result, !data.warning)
        compare(KorvantaTestHelper.openedUrls(), data.warning ? [] : [
            data.opened + QuintelUtils.getLanguageTag(ExternalLink.lang) + "&clientType=native"])
    }

    function test_open_url_schemes_data() {
        return [
            { tag: "https", url: "https://example.com/a?b=c", opened: true },
            { tag: "http", url: "http://example.com/", opened: true },
            { tag: "mailto", url: "mailto:ada@example.com", opened: true },
            { tag: "upper-case scheme", url: "HTTPS://example.com/", opened: true },
            { tag: "client command", url: "korvanta://cmd/quit", scheme: "korvanta" },
            { tag: "local file", url: "file:///etc/passwd", scheme: "file" },
            { tag: "script", url: "javascript:alert(1)", scheme: "javascript" },
            { tag: "system settings", url: "ms-settings:privacy-webcam", scheme: "ms-settings" }
        ]
    }

    function test_open_url_schemes(data) {
        if (!data.opened)
            ignoreWarning(new RegExp("^link not opened " + data.scheme + "$"))
        compare(ExternalLink.openUrl(data.url), !!data.opened)
        compare(KorvantaTestHelper.openedUrls().length, data.opened ? 1 : 0)
    }

    function test_links_off_opens_nothing() {
        ExternalLink.allowExternalLinks = false
        verify(!survey.allowExternalLinks)
        const calls = [
            () => ExternalLink.openUrl("https://example.com/"),
            () => ExternalLink.openUrl("korvanta://cmd/quit"),
            () => ExternalLink.terms(), () => ExternalLink.releaseNotes(), () => ExternalLink.supportCenter("x/"),
            () => ExternalLink.login(), () => ExternalLink.profile(), () => ExternalLink.companyGeneralSettings(),
            () => ExternalLink.roomGuestLinks("room-1"), () => ExternalLink.meetingLink("https://meet.example/m/1"),
            () => survey.openAudioQualitySurvey(), () => survey.openMeetingQualitySurvey(5),
            () => survey.openVirtualBackgroundSurvey(), () => survey.openSurvey("x", {})
        ]
        for (let i = 0; i < calls.length; ++i)
            verify(!calls[i](), "call " + i + " opened something")
        compare(KorvantaTestHelper.openedUrls(), [])
    }

    // The recorded survey address split into its survey id and its parameters, in order.
    function openedSurvey() {
        const urls = KorvantaTestHelper.openedUrls()
        compare(urls.length, 1)
        const prefix = Links.surveyOrigin + "/s/"
        compare(urls[0].slice(0, prefix.length), prefix)
        const rest = urls[0].slice(prefix.length)
        const question = rest.indexOf("?")
        const result = { id: rest.slice(0, question), keys: [], values: {} }
        for (const part of rest.slice(question + 1).split("&")) {
            const equals = part.indexOf("=")
            const key = decodeURIComponent(part.slice(0, equals))
            result.keys.push(key)
            result.values[key] = decodeURIComponent(part.slice(equals + 1))
        }
        return result
    }

    readonly property var commonKeys: ["insider", "benv", "ver", "git", "upms", "os", "osinfo"]

    function test_surveys_data() {
        return [
            { tag: "audio quality", open: () => survey.openAudioQualitySurvey(), id: Links.audioQualitySurveyId,
              keys: ["sec", "ovl", "rnn", "mvd", "vad", "ptt", "aam", "ece", "cpu"],
              values: { "vad": "0.46", "ptt": "true", "aam": "false" } },
            { tag: "meeting quality", open: () => survey.openMeetingQualitySurvey(4), id: Links.meetingQualitySurveyId,
              keys: ["rating"], values: { "rating": "4" } },
            { tag: "virtual background", open: () => survey.openVirtualBackgroundSurvey(),
              id: Links.virtualBackgroundSurveyId, keys: ["ngvbg", "vbgi", "vbm"],
              values: { "ngvbg": "true", "vbgi": "false", "vbm": "2" } }
        ]
    }

    function test_surveys(data) {
        verify(data.open())
        const opened = openedSurvey()
        compare(opened.id, data.id)
        compare(opened.keys, commonKeys.concat(data.keys))
        const info = App.appInfo
        compare(opened.values["insider"], String(info.buildEnv === BuildEnv.ProductionInsider))
        compare(opened.values["benv"], String(info.buildEnv))
        compare(opened.values["ver"], info.version + "[" + info.environment + "]")
        compare(opened.values["git"], info.gitDescribe)
        compare(opened.values["upms"], "3")
        compare(opened.values["os"], Qt.platform.os)
        compare(opened.values["osinfo"], QuintelUtils.getOSInfo())
        for (const key in data.values)
            compare(opened.values[key], data.values[key], key)
    }

    function test_audio_survey_numbers() {
        verify(survey.openAudioQualitySurvey())
        const values = openedSurvey().values
        for (const key of ["ovl", "vad", "cpu"])
            verify(/^-?\d+\.\d\d$/.test(values[key]), key + " = " + values[key])
        compare(values["sec"], values["ece"])
        compare(values["mvd"], String(Number(App.audioDeviceManager.vadModes)))
    }

    function test_survey_parameters_replace_and_encode() {
        verify(survey.openSurvey("custom", { "os": "override", "note": "a b&c=d/ü" }))
        const opened = openedSurvey()
        compare(opened.id, "custom")
        compare(opened.keys, commonKeys.concat(["note"]))
        compare(opened.values["os"], "override")
        compare(opened.values["note"], "a b&c=d/ü")
        verify(KorvantaTestHelper.openedUrls()[0].indexOf("note=a%20b%26c%3Dd%2F%C3%BC") > 0)
    }

    function test_survey_needs_the_feature() {
        app.uiFeatureAccessManager.featureUserSurveyAvailable = false
        verify(!survey.openMeetingQualitySurvey(3))
        compare(KorvantaTestHelper.openedUrls(), [])
    }

    function test_query_string() {
        compare(survey.constructQueryString({ "b": 1, "a": true, "c d": "e&f" }), "b=1&a=true&c%20d=e%26f")
        compare(survey.constructQueryString({}), "")
    }
}
