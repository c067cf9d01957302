import QtQuick
import QtTest
import qtvexo 1.0
import Korvanta.Components
import Korvanta.Style.Tokens
import KorvantaTest

// The legal footer of the application-state views shows from the LG breakpoint up, drops its ©
// line when it does not fit and opens the legal pages; the build badge names the release channel
// and never shows on a production build.
TestCase {
    id: testCase
    name: "ComponentsLegalBadge"
    visible: true
    when: windowShown

    // The main window's setting the badge reads.
    QtObject {
        id: app
        readonly property color color: "#123456"
        property QtObject settings: QtObject {
            property QtObject showUpdateChannelBadge: QtObject {
                id: badgeSetting
                property var value: true
            }
        }
    }

    Component {
        id: windowComponent
        Window {
            id: window
            property alias footer: footer
            visible: true
            height: 600
            FooterLegal {
                id: footer
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
            }
        }
    }

    Component {
        id: badgeComponent
        BadgeBuildEnv {}
    }

    function init() {
        badgeSetting.value = true
        KorvantaTestHelper.clearOpenedUrls()
    }

    function makeWindow(width) {
        const window = createTemporaryObject(windowComponent, testCase, { width: width })
        verify(window)
        tryVerify(function () { return window.visible && window.width === width })
        return window
    }

    function test_footerByWindowWidth_data() {
        return [
            { tag: "360: hidden", width: 360, preferred: true, visible: false },
            { tag: "991, just below LG: hidden", width: 991, preferred: true, visible: false },
            { tag: "992, LG: shown", width: 992, preferred: true, visible: true },
            { tag: "1280: shown", width: 1280, preferred: true, visible: true },
            { tag: "1280, not preferred: hidden", width: 1280, preferred: false, visible: false },
        ]
    }

    function test_footerByWindowWidth(data) {
        const window = makeWindow(data.width)
        window.footer.showPreferred = data.preferred
        tryCompare(window.footer, "visible", data.visible)
    }

    function test_copyrightGivesWayToTheLinks() {
        const window = makeWindow(1280)
        const footer = window.footer
        const copyright = findChild(footer, "footerLegalCopyright")
        verify(footer.copyrightText.indexOf("© " + new Date().getFullYear() + " ") === 0, footer.copyrightText)
        verify(footer.copyrightText.length > 7, "the company name follows")
        tryCompare(copyright, "visible", true)
        footer.anchors.left = undefined
        footer.width = findChild(footer, "footerLegalTerms").x + findChild(footer, "footerLegalTerms").width + 10
        tryCompare(copyright, "visible", false)
        verify(findChild(footer, "footerLegalLicenses").visible)
        verify(findChild(footer, "footerLegalPrivacy").visible)
        verify(findChild(footer, "footerLegalTerms").visible)
    }

    function test_links_data() {
        return [
            { tag: "Licenses", name: "footerLegalLicenses", text: "Licenses", path: "terms/appendix-2/" },
            { tag: "Privacy", name: "footerLegalPrivacy", text: "Privacy Policy Statement", path: "privacy/" },
            { tag: "Terms", name: "footerLegalTerms", text: "Terms and Conditions", path: "terms/" },
        ]
    }

    function test_links(data) {
        const window = makeWindow(1280)
        const link = findChild(window.footer, data.name)
        verify(link)
        compare(link.linkText, data.text)
        mouseClick(link)
        const opened = KorvantaTestHelper.openedUrls()
        compare(opened.length, 1)
        verify(opened[0].endsWith(data.path), opened[0])
    }

    function test_badge_data() {
        return [
            { tag: "StagingStable", env: BuildEnv.StagingStable, setting: true, label: "Stable", visible: true,
              from: DesignTokens.colorBaseNavy5, to: DesignTokens.colorBaseNavy7 },
            { tag: "StagingBeta", env: BuildEnv.StagingBeta, setting: true, label: "Beta", visible: true,
              from: DesignTokens.colorBaseNavy5, to: DesignTokens.colorBaseNavy7 },
            { tag: "StagingInternal", env: BuildEnv.StagingInternal, setting: true, label: "Internal", visible: true,
              from: DesignTokens.colorBaseNavy5, to: DesignTokens.colorBaseNavy7 },
            { tag: "ProductionInsider", env: BuildEnv.ProductionInsider, setting: true, label: "Insider",
              visible: true, from: DesignTokens.colorBaseCerulean5, to: DesignTokens.colorBaseCerulean9 },
            { tag: "Dev", env: BuildEnv.Dev, setting: true, label: "Dev", visible: true,
              from: DesignTokens.colorBaseNavy5, to: DesignTokens.colorBaseNavy7 },
            { tag: "Dev, setting off", env: BuildEnv.Dev, setting: false, label: "Dev", visible: false },
            { tag: "Production, setting on", env: BuildEnv.Production, setting: true, label: "", visible: false },
            { tag: "Production, setting off", env: BuildEnv.Production, setting: false, label: "", visible: false },
            { tag: "unknown environment", env: 42, setting: true, label: "", visible: false },
        ]
    }

    function test_badge(data) {
        badgeSetting.value = data.setting
        const badge = createTemporaryObject(badgeComponent, testCase, { buildEnv: data.env })
        verify(badge)
        compare(badge.buildEnvFeaturesLabel, data.label)
        compare(badge.visible, data.visible)
        compare(findChild(badge, "badgeBuildEnvLabel").text, data.label)
        if (!data.visible)
            return
        verify(Qt.colorEqual(badge.border.color, app.color))
        compare(badge.border.width, 2)
        verify(Qt.colorEqual(badge.gradient.stops[0].color, data.from))
        verify(Qt.colorEqual(badge.gradient.stops[1].color, data.to))
    }

    function test_badgeFollowsTheSetting() {
        const badge = createTemporaryObject(badgeComponent, testCase, { buildEnv: BuildEnv.StagingBeta })
        verify(badge.visible)
        badgeSetting.value = false
        verify(!badge.visible)
    }

    function test_badgeOfThisBuild() {
        // This build is a production build: no badge whatever the setting.
        const badge = createTemporaryObject(badgeComponent, testCase)
        compare(badge.buildEnv, App.appInfo.buildEnv)
        if (App.appInfo.buildEnv === BuildEnv.Production)
            verify(!badge.visible)
        else
            verify(badge.visible)
    }
}
