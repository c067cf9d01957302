import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit
import KorvantaTest

// The rating of a meeting (five verdicts; a poor one opens the survey), the survey list of the
// settings, the log-file browser's filter and order, the about item's version gestures, and the
// microphone alert's conditions and its once-per-room rule.
TestCase {
    id: testCase
    name: "AboutSupport"
    visible: true
    when: windowShown
    width: 800
    height: 600

    // The main window as these items see it: what they send, open and switch is recorded.
    QtObject {
        id: app

        property bool allowMicrophoneAlertDialog: true
        readonly property int settingsPanelAudio: 1
        property var events: []
        property var surveys: []
        property var advancedSettings: []

        property QtObject uiFeatureAccessManager: QtObject {
            id: features
            property bool featureUserSurveyAvailable: true
            property bool featureMicrophoneAlertDialogAvailable: true
        }
        property QtObject analytics: QtObject {
            function trackAppEvent(name, properties) {
                app.events = app.events.concat([{ "name": name, "properties": properties }])
            }
        }
        property QtObject userSurvey: QtObject {
            function openMeetingQualitySurvey(rating) { app.surveys = app.surveys.concat(["meeting " + rating]) }
            function openAudioQualitySurvey() { app.surveys = app.surveys.concat(["audio"]) }
            function openVirtualBackgroundSurvey() { app.surveys = app.surveys.concat(["background"]) }
        }
        property QtObject video: QtObject {
            property QtObject faceVideoVirtualBackground: QtObject {
                id: background
                property bool nextGenBackgroundBlurAvailable: true
            }
        }
        property QtObject audio: QtObject {
            id: audio
            property bool inputEnabled: false
            property bool inputPossible: true
        }
        property QtObject settings: QtObject {
            property QtObject pushToTalk: QtObject {
                id: pushToTalk
                property var value: false
            }
        }
        property QtObject macOSProcessTrustChecker: QtObject {
            id: trustChecker
            property bool isUntrusted: false
        }
        property QtObject helpers: QtObject {
            readonly property string localeAboutText: "Legal notice"
            function showAdvancedSettings(tab) { app.advancedSettings = app.advancedSettings.concat([tab]) }
        }
    }

    Component {
        id: disruptorComponent
        ListItemSurveyDisruptor {
            width: 600
        }
    }
    Component {
        id: surveysComponent
        ListItemUserSurveys {
            width: 400
        }
    }
    Component {
        id: backgroundSurveyComponent
        ListItemUserSurveyVirtualBackground {}
    }
    Component {
        id: audioSurveyComponent
        ListItemUserSurveyAudio {}
    }
    Component {
        id: logFilesComponent
        ListItemLogFiles {
            width: 400
        }
    }
    Component {
        id: aboutComponent
        ListItemAboutKorvanta {
            width: 400
        }
    }
    Component {
        id: supportComponent
        ListItemTechnicalSupport {
            width: 400
        }
    }
    Component {
        id: alertComponent
        Item {
            property alias alert: alert
            width: 400
            height: 40
            DialogMicrophoneAlert {
                id: alert
                attachedTarget: parent
            }
        }
    }
    SignalSpy {
        id: spy
    }

    function init() {
        app.events = []
        app.surveys = []
        app.advancedSettings = []
        app.allowMicrophoneAlertDialog = true
        features.featureUserSurveyAvailable = true
        features.featureMicrophoneAlertDialogAvailable = true
        background.nextGenBackgroundBlurAvailable = true
        audio.inputEnabled = false
        audio.inputPossible = true
        pushToTalk.value = false
        trustChecker.isUntrusted = false
        spy.clear()
        spy.target = null
        spy.signalName = ""
        KorvantaTestHelper.clearOpenedUrls()
    }

    function test_ratingScale_data() {
        return [
            { tag: "1: very poor", rating: 1, emoji: "\u{1F61E}", tip: "Very Poor", survey: true },
            { tag: "2: poor", rating: 2, emoji: "\u{1F615}", tip: "Poor", survey: true },
            { tag: "3: fair", rating: 3, emoji: "\u{1F610}", tip: "Fair", survey: true },
            { tag: "4: good", rating: 4, emoji: "\u{1F642}", tip: "Good", survey: false },
            { tag: "5: excellent", rating: 5, emoji: "\u{1F603}", tip: "Excellent", survey: false },
        ]
    }

    // A click sends the rating, opens the survey for a poor one, and counts as taking part.
    function test_ratingScale(data) {
        const disruptor = createTemporaryObject(disruptorComponent, testCase)
        verify(disruptor)
        verify(disruptor.visible)
        compare(disruptor.activeSurvey, ListItemSurveyDisruptor.SurveyType.MeetingQuality)
        spy.target = disruptor
        spy.signalName = "clicked"
        const button = findChild(disruptor, "customerRatingButton" + data.rating)
        verify(button)
        compare(button.text, String(data.rating))
        compare(button.tooltipText, data.tip)
        mouseClick(button)
        compare(spy.count, 1)
        compare(app.events.length, 1)
        compare(app.events[0].name, "SurveyFeedback")
        compare(app.events[0].properties.Rating, data.rating)
        compare(app.surveys, data.survey ? ["meeting " + data.rating] : [])
        // The choice stays marked with its emoji after the pointer has gone.
        mouseMove(disruptor, 1, 1)
        tryCompare(button, "text", data.emoji)
        const scale = findChild(disruptor, "customerRatingScale")
        compare(scale._selectedRating, data.rating)
        for (let other = 1; other <= 5; ++other) {
            if (other !== data.rating)
                compare(findChild(disruptor, "customerRatingButton" + other).text, String(other))
        }
    }

    function test_ratingScaleWidth() {
        const disruptor = createTemporaryObject(disruptorComponent, testCase)
        const scale = findChild(disruptor, "customerRatingScale")
        compare(scale.count, 5)
        compare(scale.buttonSize, DesignTokens.sizeHeightButtonMedium)
        compare(scale.spacing, DesignTokens.sizeSpacingXxxSmall)
        compare(scale.getContentWidthForCount(3),
                3 * DesignTokens.sizeHeightButtonMedium + 2 * DesignTokens.sizeSpacingXxxSmall)
        compare(scale.contentWidth, scale.getContentWidthForCount(5))
        // Wide enough for all five: one row.
        const first = findChild(disruptor, "customerRatingButton1")
        const last = findChild(disruptor, "customerRatingButton5")
        compare(last.y, first.y)
    }

    function test_surveysFollowTheFlags_data() {
        return [
            { tag: "flag on, next-generation blur", flag: true, blur: true, accordion: true, background: true },
            { tag: "flag on, no next-generation blur", flag: true, blur: false, accordion: true, background: false },
            { tag: "flag off", flag: false, blur: true, accordion: false, background: true },
        ]
    }

    function test_surveysFollowTheFlags(data) {
        features.featureUserSurveyAvailable = data.flag
        background.nextGenBackgroundBlurAvailable = data.blur
        const surveys = createTemporaryObject(surveysComponent, testCase)
        const disruptor = createTemporaryObject(disruptorComponent, testCase)
        const backgroundSurvey = createTemporaryObject(backgroundSurveyComponent, testCase)
        const audioSurvey = createTemporaryObject(audioSurveyComponent, testCase)
        compare(surveys.visible, data.accordion)
        compare(disruptor.visible, data.flag)
        compare(backgroundSurvey.visible, data.background)
        verify(audioSurvey.visible)
    }

    function test_surveyItemsOpenTheirSurveys() {
        const surveys = createTemporaryObject(surveysComponent, testCase)
        surveys.open()
        const audioItem = findChild(surveys, "listItemUserSurveyAudio")
        const backgroundItem = findChild(surveys, "listItemUserSurveyVirtualBackground")
        tryVerify(function () { return audioItem.height > 0 && audioItem.opacity > 0 && backgroundItem.height > 0 })
        compare(audioItem.text, "Audio quality survey")
        compare(backgroundItem.text, "Virtual background survey")
        audioItem.clicked(null)
        backgroundItem.clicked(null)
        compare(app.surveys, ["audio", "background"])
    }

    // The browser over a folder whose content is fixed: the module's own documents.
    function logBrowser() {
        const browser = createTemporaryObject(logFilesComponent, testCase)
        verify(browser)
        browser.fileModel.nameFilter = "ListItem*.qml"
        browser.fileModel.path = ":/qt/qml/Korvanta/Components"
        tryVerify(function () { return browser.proxyModel.size > 10 }, 5000, "the module's documents are listed")
        browser.open()
        const sortButton = findChild(browser, "buttonSortLogFiles")
        tryVerify(function () { return sortButton.visible && sortButton.opacity === 1 && browser.height > 300 })
        return browser
    }

    function namesOf(browser) {
        const names = []
        const view = browser.listView
        for (let i = 0; i < view.count; ++i)
            names.push(browser.proxyModel.data(browser.proxyModel.index(i, 0), Qt.UserRole + 1))
        return names
    }

    function test_logFilesSortAndFilter() {
        const browser = logBrowser()
        compare(browser.proxyModel.sortOrder, Qt.DescendingOrder)
        const descending = namesOf(browser)
        compare(descending.length, browser.proxyModel.size)
        verify(descending.indexOf("ListItemLogFiles.qml") >= 0, descending)
        const sorted = descending.slice().sort(function (a, b) { return b.localeCompare(a) })
        compare(descending, sorted)
        const field = findChild(browser, "textFieldFilterLogFiles")
        compare(field.placeholder.text, "Filter " + descending.length + " log files")

        mouseClick(findChild(browser, "buttonSortLogFiles"))
        compare(browser.proxyModel.sortOrder, Qt.AscendingOrder)
        compare(namesOf(browser), descending.slice().reverse())
        mouseClick(findChild(browser, "buttonSortLogFiles"))
        compare(namesOf(browser), descending)

        // The filter matches parts of names, whatever the case; the count in the placeholder follows.
        field.text = "externallink"
        tryCompare(browser.proxyModel, "size", 4)
        compare(namesOf(browser), ["ListItemExternalLinkTerms.qml", "ListItemExternalLinkPrivacy.qml",
                                   "ListItemExternalLinkAppendix2.qml", "ListItemExternalLinkAccessibilityNote.qml"])
        compare(field.placeholder.text, "Filter 4 log files")
        field.text = "no such document"
        tryCompare(browser.proxyModel, "size", 0)
        field.text = ""
        tryCompare(browser.proxyModel, "size", descending.length)
    }

    function test_logFileOpensAndFolderButton() {
        const browser = logBrowser()
        const first = findChild(browser, "listItemLogFile_0")
        tryVerify(function () { return first && first.height > 0 })
        KorvantaTestHelper.recordUrlScheme("qrc")
        first.clicked(null)
        const opened = KorvantaTestHelper.openedUrls()
        compare(opened.length, 1)
        compare(opened[0], "qrc:/qt/qml/Korvanta/Components/" + namesOf(browser)[0])
    }

    function test_versionGestures_data() {
        return [
            { tag: "plain click stays on the page", modifiers: Qt.NoModifier, hold: false, benchmark: 0 },
            { tag: "Shift-click leads to the benchmark", modifiers: Qt.ShiftModifier, hold: false, benchmark: 1 },
            { tag: "press-and-hold leads to the benchmark", modifiers: Qt.NoModifier, hold: true, benchmark: 1 },
        ]
    }

    function test_versionGestures(data) {
        const about = createTemporaryObject(aboutComponent, testCase)
        about.open()
        const version = findChild(about, "listItemAboutVersion")
        // Open once the accordion has grown past the item.
        tryVerify(function () { return version.height > 0 && version.mapToItem(about, 0, version.height).y <= about.height })
        compare(version.text, "Version " + App.appInfo.version)
        verify(version.description.indexOf("OS: ") === 0, version.description)
        verify(about.clipboardText.indexOf("korvanta " + App.appInfo.version + " (env:" + App.appInfo.environment
                                           + ") OS: ") === 0, about.clipboardText)
        compare(findChild(about, "textAboutLegalNotice").text, "Legal notice")
        spy.target = about
        spy.signalName = "goToBenchmark"
        if (data.hold) {
            mousePress(version)
            tryCompare(spy, "count", 1)
            mouseRelease(version)
        } else {
            mouseClick(version, version.width / 2, version.height / 2, Qt.LeftButton, data.modifiers)
        }
        compare(spy.count, data.benchmark)
    }

    function test_legalLinks_data() {
        return [
            { tag: "Licenses", name: "listItemExternalLinkAppendix2", text: "Licenses", path: "terms/appendix-2/" },
            { tag: "Privacy", name: "listItemExternalLinkPrivacy", text: "Privacy Policy Statement", path: "privacy/" },
            { tag: "Terms", name: "listItemExternalLinkTerms", text: "Terms and Conditions", path: "terms/" },
            { tag: "Accessibility", name: "listItemExternalLinkAccessibilityNote",
              text: "Information on Accessibility", path: "accessibility-note#accessibility-client" },
        ]
    }

    function test_legalLinks(data) {
        const about = createTemporaryObject(aboutComponent, testCase)
        const link = findChild(about, data.name)
        compare(link.text, data.text)
        link.clicked(null)
        const opened = KorvantaTestHelper.openedUrls()
        compare(opened.length, 1)
        verify(opened[0].endsWith(data.path), opened[0])
    }

    function test_microphoneAlertConditions_data() {
        return [
            { tag: "microphone off: after the delay", possible: true, ptt: false, untrusted: false, opens: true,
              warning: false },
            { tag: "no audio input possible", possible: false, ptt: false, untrusted: false, opens: false },
            { tag: "flag off", possible: true, flag: false, ptt: false, untrusted: false, opens: false },
            { tag: "push-to-talk untrusted, no input: at once", possible: false, ptt: true, untrusted: true,
              opens: true, warning: true },
            { tag: "push-to-talk trusted", possible: true, ptt: true, untrusted: false, opens: true, warning: false },
            { tag: "already dismissed in this room", possible: true, allowed: false, ptt: false, untrusted: false,
              opens: false },
        ]
    }

    function test_microphoneAlertConditions(data) {
        audio.inputPossible = data.possible
        pushToTalk.value = data.ptt
        trustChecker.isUntrusted = data.untrusted
        features.featureMicrophoneAlertDialogAvailable = data.flag !== false
        app.allowMicrophoneAlertDialog = data.allowed !== false
        const holder = createTemporaryObject(alertComponent, testCase)
        const alert = holder.alert
        compare(alert.untrustedPTT, data.ptt && data.untrusted)
        if (!data.opens) {
            compare(alert.active, false)
            return
        }
        verify(alert.active)
        if (data.warning) {
            // Without the delay.
            verify(alert.isOpen || alert.item.isAboutToShow)
        } else {
            verify(!alert.isOpen)
        }
        tryCompare(alert, "isOpen", true, 5000)
        const primary = findChild(alert.item, "buttonMicrophoneAlertTurnOn")
        compare(primary.text, data.warning ? "Configure Push-to-Talk" : "Turn on my microphone")
        compare(primary.type, data.warning ? ComponentStyle.ButtonType.Warning : ComponentStyle.ButtonType.Accent)
        mouseClick(primary)
        tryCompare(alert, "active", false)
        compare(app.allowMicrophoneAlertDialog, false)
        compare(audio.inputEnabled, !data.warning)
        compare(app.advancedSettings, data.warning ? [app.settingsPanelAudio] : [])
    }

    function test_microphoneAlertOncePerRoom() {
        const holder = createTemporaryObject(alertComponent, testCase)
        const alert = holder.alert
        tryCompare(alert, "isOpen", true, 5000)
        mouseClick(findChild(alert.item, "buttonMicrophoneAlertKeepOff"))
        tryCompare(alert, "active", false)
        verify(!audio.inputEnabled)
        // The main window allows it again in the next room.
        app.allowMicrophoneAlertDialog = true
        verify(alert.active)
        tryCompare(alert, "isOpen", true, 5000)
    }

    function test_microphoneAlertGoesWithTheMicrophone() {
        // On already: never shown.
        audio.inputEnabled = true
        let holder = createTemporaryObject(alertComponent, testCase)
        compare(holder.alert.active, false)
        compare(app.allowMicrophoneAlertDialog, false)
        holder.destroy()
        // Turned on during the delay (a shortcut): the alert goes before it shows.
        audio.inputEnabled = false
        app.allowMicrophoneAlertDialog = true
        holder = createTemporaryObject(alertComponent, testCase)
        verify(holder.alert.active)
        verify(!holder.alert.isOpen)
        audio.inputEnabled = true
        compare(holder.alert.active, false)
        compare(app.allowMicrophoneAlertDialog, false)
    }

    function test_openAlertOutlivesDeviceChanges() {
        const holder = createTemporaryObject(alertComponent, testCase)
        const alert = holder.alert
        tryCompare(alert, "isOpen", true, 5000)
        audio.inputPossible = false
        features.featureMicrophoneAlertDialogAvailable = false
        verify(alert.active)
        verify(alert.isOpen)
    }

    // Debug logging follows the switch; the log button opens the folder of the log files; reset
    // asks first, and Cancel keeps everything.
    function test_technicalSupport() {
        const support = createTemporaryObject(supportComponent, testCase)
        verify(support)
        const debugSwitch = findChild(support, "listItemSwitchDebugLogs")
        const verbose = App.verboseLogs
        compare(debugSwitch.checked, verbose)
        mouseClick(debugSwitch)
        compare(App.verboseLogs, !verbose)
        compare(debugSwitch.checked, !verbose)
        mouseClick(debugSwitch)
        compare(App.verboseLogs, verbose)

        const logButton = findChild(support, "buttonShowLogFiles")
        verify(logButton.visible)
        compare(logButton.text, "Show log files")
        mouseClick(logButton)
        const opened = KorvantaTestHelper.openedUrls()
        compare(opened.length, 1)
        verify(opened[0].indexOf("file://") === 0 && opened[0].endsWith("/logs"), opened[0])

        const resetButton = findChild(support, "buttonResetAllSettings")
        verify(resetButton.visible)
        mouseClick(resetButton)
        tryVerify(function () { return support.resetAlert.item && support.resetAlert.item.isOpen })
        const cancel = findChild(support.resetAlert.item, "buttonResetAllSettingsCancel")
        compare(findChild(support.resetAlert.item, "buttonResetAllSettingsRestart").text, "Restart")
        mouseClick(cancel)
        tryCompare(support.resetAlert, "active", false)
    }
}
