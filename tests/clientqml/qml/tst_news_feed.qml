import QtQuick
import QtTest
import qtvexo 1.0
import Quintel
import Korvanta.Components
import Korvanta.Util
import KorvantaTest
import "qrc:/qt/qml/Korvanta/Util/DeploymentLinks.js" as Links

// The news feed over requests that the test answers: the address by language with its cache
// buster, the notes on 200 with text, the fallback on every other answer with its button to the
// release-notes page, a refetch when the language changes (also mid-request), links other than web
// links refused, and the settings entry's update mark.
TestCase {
    id: testCase
    name: "NewsFeed"
    width: 640
    height: 800
    visible: true
    when: windowShown

    // Stands in for the main window.
    Item {
        id: app
        property bool updateAvailable: false
    }

    property var requests: []

    // Records every request the feeds make; the test answers them.
    QtObject {
        id: fakeRequests

        function create() {
            const request = {
                readyState: 0, status: 0, responseText: "", method: "", url: "", headers: ({}),
                aborted: false, sent: false, onreadystatechange: null,
                open: function(method, url) { this.method = method; this.url = url; this.readyState = 1 },
                setRequestHeader: function(name, value) { this.headers[name] = value },
                send: function() { this.sent = true },
                abort: function() { this.aborted = true },
                answer: function(status, text) {
                    this.status = status
                    this.responseText = text
                    this.readyState = 4
                    if (this.onreadystatechange)
                        this.onreadystatechange()
                }
            }
            testCase.requests.push(request)
            return request
        }
    }

    Component {
        id: feedComponent
        ContentNewsFeed {
            width: 600
            maximumHeight: 700
            requestFactory: fakeRequests
        }
    }

    Component {
        id: entryComponent
        ListItemEnterSubViewNewsFeed {
            width: 400
        }
    }

    readonly property QtObject languageSetting: App.coreSettings.setting("Language")
    property var savedLanguage
    property bool savedDevMode: false

    function feedAddress(language) {
        return "https://" + Links.supportHost + "/release-notes-" + language + ".md"
    }

    function initTestCase() {
        savedLanguage = languageSetting.value
        savedDevMode = App.devMode === true
    }

    function cleanupTestCase() {
        App.devMode = savedDevMode
    }

    function init() {
        requests = []
        // Development mode fetches every second; these tests count the requests.
        App.devMode = false
        app.updateAvailable = false
        languageSetting.value = "en"
        ExternalLink.allowExternalLinks = true
        KorvantaTestHelper.clearOpenedUrls()
    }

    function cleanup() {
        if (savedLanguage)
            languageSetting.value = savedLanguage
        else
            languageSetting.reset()
    }

    function makeFeed() {
        const feed = createTemporaryObject(feedComponent, testCase)
        verify(feed)
        return feed
    }

    function test_cacheBuster_data() {
        return [
            { tag: "plain address", address: "https://h/release-notes-en.md", now: 1700000000123,
              busted: "https://h/release-notes-en.md?_=1700000000123" },
            { tag: "address with a query", address: "https://h/notes.md?v=2", now: 5,
              busted: "https://h/notes.md?v=2&_=5" },
        ]
    }

    function test_cacheBuster(data) {
        const feed = makeFeed()
        compare(feed.cacheBusted(data.address, data.now), data.busted)
    }

    function test_fetchesTheLanguagesNotesWithACacheBuster() {
        const before = Date.now()
        const feed = makeFeed()
        compare(feed.feedUrl, feedAddress("en"))
        compare(requests.length, 1)
        compare(requests[0].method, "GET")
        verify(requests[0].sent)
        const match = /^(.*)\?_=(\d+)$/.exec(requests[0].url)
        verify(match, requests[0].url)
        compare(match[1], feedAddress("en"))
        verify(Number(match[2]) >= before, match[2] + " < " + before)
        verify(feed.inProgress)
        verify(!feed.hasError)
        verify(findChild(feed, "newsFeedBusyIndicator").visible)
        // No second request while the first runs.
        feed.fetch()
        compare(requests.length, 1)
        // Delivered builds have no staging credential.
        compare(requests[0].headers["Authorization"], undefined)
    }

    function test_twoFeedsAskForDistinctAddresses() {
        makeFeed()
        makeFeed()
        compare(requests.length, 2)
        verify(requests[0].url !== requests[1].url, requests[0].url)
        compare(requests[0].url.split("?")[0], requests[1].url.split("?")[0])
    }

    function test_answer_data() {
        return [
            { tag: "200 with notes", status: 200, text: "# What's new\n\n- Faster rooms\n", notes: true },
            { tag: "404", status: 404, text: "not found\n", notes: false },
            { tag: "200 without a body", status: 200, text: "", notes: false },
            { tag: "no connection", status: 0, text: "", notes: false },
            { tag: "server error", status: 500, text: "internal error", notes: false },
        ]
    }

    function test_answer(data) {
        const feed = makeFeed()
        requests[0].answer(data.status, data.text)
        verify(!feed.inProgress)
        compare(feed.hasError, !data.notes)
        compare(feed.fallbackShown, !data.notes)
        const text = findChild(feed, "newsFeedText")
        const fallback = findChild(feed, "newsFeedFallback")
        tryCompare(text, "visible", data.notes)
        compare(fallback.visible, !data.notes)
        verify(!findChild(feed, "newsFeedBusyIndicator").visible)
        if (data.notes) {
            compare(feed.markdown, data.text)
            // As high as the notes (laid out at the next polish), below the maximum.
            tryVerify(function() { return feed.height > text.contentHeight / 2 }, 5000, "height " + feed.height)
            verify(feed.height < feed.maximumHeight, feed.height)
            return
        }
        // The fallback takes the content's whole height; its button opens the notes page.
        tryCompare(feed, "height", feed.maximumHeight)
        compare(findChild(feed, "newsFeedFallbackTitle").text, "Learn more about the latest update")
        const button = findChild(feed, "buttonNewsFeedReleaseNotes")
        compare(button.text, "Release notes")
        tryVerify(function() { return button.visible && button.width > 0 && fallback.opacity === 1 })
        mouseClick(button)
        compare(KorvantaTestHelper.openedUrls(),
                ["https://" + Links.supportHost + "/" + ExternalLink.lang + "/release-notes/"])
    }

    function test_fallbackLayoutByHeight_data() {
        return [
            { tag: "tall: the decoration above, shifted up", maximum: 700, decoration: true },
            { tag: "low: no decoration, no shift", maximum: 400, decoration: false },
        ]
    }

    function test_fallbackLayoutByHeight(data) {
        const feed = makeFeed()
        feed.maximumHeight = data.maximum
        requests[0].answer(404, "")
        const decoration = findChild(feed, "newsFeedDecoration")
        compare(decoration.visible, data.decoration)
        compare(decoration.parent.anchors.verticalCenterOffset, data.decoration ? -decoration.height / 2.5 : 0)
        // The update line only while an update is available.
        const info = findChild(feed, "newsFeedUpdateInfo")
        verify(!info.visible)
        app.updateAvailable = true
        verify(info.visible)
        compare(info.text, "The new version can be installed\nat the next start of korvanta.")
    }

    function test_languageChangeFetchesTheNewLanguage() {
        const feed = makeFeed()
        requests[0].answer(200, "# New\n")
        languageSetting.value = "de"
        compare(feed.feedUrl, feedAddress("de"))
        compare(requests.length, 2)
        compare(requests[1].url.split("?")[0], feedAddress("de"))
        requests[1].answer(200, "# Neu\n")
        compare(feed.markdown, "# Neu\n")
        // A failed fetch of a later language shows the fallback, not the earlier language's notes.
        languageSetting.value = "en"
        requests[2].answer(404, "")
        verify(feed.fallbackShown)
        tryCompare(findChild(feed, "newsFeedText"), "visible", false)
    }

    function test_languageChangeDuringAFetchFetchesAgain() {
        const feed = makeFeed()
        languageSetting.value = "de"
        compare(requests.length, 1)
        // The English answer comes late: it is dropped and the German notes are asked for.
        requests[0].answer(200, "# New\n")
        compare(feed.markdown, "")
        compare(requests.length, 2)
        compare(requests[1].url.split("?")[0], feedAddress("de"))
        verify(feed.inProgress)
        requests[1].answer(200, "# Neu\n")
        compare(feed.markdown, "# Neu\n")
        verify(!feed.inProgress)
    }

    function test_feedGoneBeforeTheAnswer() {
        const feed = makeFeed()
        const request = requests[0]
        feed.destroy()
        tryVerify(function() { return request.aborted })
        // A late answer reaches nobody.
        request.answer(200, "# Late\n")
        compare(requests.length, 1)
    }

    function test_linksInTheNotes_data() {
        return [
            { tag: "web link", link: "https://example.com/notes", opened: true },
            { tag: "local file", link: "file:///etc/passwd", scheme: "file" },
            { tag: "local file, upper case", link: "FILE:///etc/passwd", scheme: "file" },
            { tag: "client command", link: "korvanta://cmd/quit", scheme: "korvanta" },
            { tag: "relative path", link: "/etc/passwd", scheme: "/etc/passwd" },
        ]
    }

    function test_linksInTheNotes(data) {
        const feed = makeFeed()
        requests[0].answer(200, "# Notes\n\n[more](" + data.link + ")\n")
        const text = findChild(feed, "newsFeedText")
        if (!data.opened)
            ignoreWarning(new RegExp("^link not opened " + data.scheme + "$"))
        text.linkActivated(data.link)
        compare(KorvantaTestHelper.openedUrls(), data.opened ? [data.link] : [])
    }

    function test_settingsEntryMarksAnUpdate() {
        const entry = createTemporaryObject(entryComponent, testCase)
        verify(entry)
        compare(entry.text, "Discover what's new")
        const dot = findChild(entry, "newsFeedUpdateDot")
        verify(!dot.visible)
        compare(entry.description, "")
        app.updateAvailable = true
        verify(dot.visible)
        compare(entry.description, "New update available")
        compare(dot.width - 2 * dot.border.width, 8)
    }
}
