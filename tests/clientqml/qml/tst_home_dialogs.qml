import QtQuick
import QtTest
import Korvanta.Components

TestCase {
    id: testCase
    name: "HomeDialogs"
    when: windowShown
    visible: true
    width: 800
    height: 700

    Component {
        id: profileComponent
        DialogPlatformSelfUserProfile {
            anchors.fill: parent
        }
    }

    Component {
        id: logoutComponent
        DialogPlatformLogoutAlert {
            anchors.fill: parent
        }
    }

    // Stands in for the directory's profile of the logged-in user.
    Component {
        id: selfUserComponent
        QtObject {
            property string name: ""
            property string initials: ""
            property string city: ""
            property string email: ""
        }
    }

    function findIn(loader, name) {
        return loader.item ? findChild(loader.item.popup.contentItem, name) : null
    }

    function test_profile_lines_data() {
        return [
            { tag: "city and e-mail", city: "London", email: "ada@example.com", details: "London • ada@example.com", edit: true },
            { tag: "e-mail only", city: "", email: "ada@example.com", details: "ada@example.com", edit: true },
            { tag: "city only: no web profile", city: "London", email: "", details: "London", edit: false },
            { tag: "neither", city: "", email: "", details: "", edit: false },
            { tag: "markup stays text", city: "<b>Bold</b>", email: "<img src=\"http://x/\">", details: "<b>Bold</b> • <img src=\"http://x/\">", edit: true }
        ]
    }

    function test_profile_lines(data) {
        const user = createTemporaryObject(selfUserComponent, testCase,
                                           { name: "Ada <i>L</i>", initials: "al", city: data.city, email: data.email })
        const profile = createTemporaryObject(profileComponent, testCase, { platformSelfUserInfo: user })
        profile.open()
        tryVerify(() => profile.isOpen && findIn(profile, "textProfileDetails") !== null)
        const details = findIn(profile, "textProfileDetails")
        compare(details.text, data.details)
        compare(details.visible, data.details !== "")
        compare(details.textFormat, Text.PlainText)
        const name = findIn(profile, "textProfileName")
        compare(name.text, "Ada <i>L</i>")
        compare(name.textFormat, Text.PlainText)
        compare(findIn(profile, "buttonEditProfile").visible, data.edit)
        compare(findIn(profile, "profileAvatar").content, "initials")
    }

    function test_profile_signals_and_close() {
        const profile = createTemporaryObject(profileComponent, testCase)
        const logoutSpy = createTemporaryQmlObject("import QtTest; SignalSpy { signalName: 'wantsToLogout' }", testCase)
        logoutSpy.target = profile
        profile.open()
        tryVerify(() => profile.isOpen)
        const logout = findIn(profile, "buttonProfileLogout")
        tryVerify(() => logout.visible && logout.width > 0)
        mouseClick(logout)
        compare(logoutSpy.count, 1)
        profile.close()
        tryCompare(profile, "isOpen", false)
        compare(profile.active, false, "a closed dialog is destroyed")
    }

    // The profile stays inside a window that narrows while it is open, and comes back to its
    // width when the window widens again.
    function test_profile_follows_a_narrowing_window() {
        const user = createTemporaryObject(selfUserComponent, testCase, { name: "Ada", initials: "a", email: "ada@example.com" })
        const profile = createTemporaryObject(profileComponent, testCase, { platformSelfUserInfo: user })
        profile.open()
        tryVerify(() => profile.isOpen && findIn(profile, "buttonProfileLogout") !== null)
        const popup = profile.item.popup
        tryCompare(popup, "width", 456)
        for (const width of [360, 800]) {
            testCase.width = width
            tryVerify(function () {
                const place = popup.contentItem.mapToItem(testCase, 0, 0)
                return place.x >= 0 && place.x + popup.contentItem.width <= testCase.width
            }, 5000, "the profile lies outside a window " + width + " wide")
        }
        tryCompare(popup, "width", 456)
        profile.close()
        tryCompare(profile, "isOpen", false)
    }

    function test_logout_cancel_closes() {
        const alert = createTemporaryObject(logoutComponent, testCase)
        alert.open()
        tryVerify(() => alert.isOpen && findIn(alert, "buttonLogoutAlertCancel") !== null)
        const cancel = findIn(alert, "buttonLogoutAlertCancel")
        tryVerify(() => cancel.visible && cancel.width > 0)
        mouseClick(cancel)
        tryCompare(alert, "isOpen", false)
    }
}
