import QtQuick
import QtTest
import qtvexo
import Korvanta.Components.AdvancedSettings

// The proxy credentials window against a stand-in proxy manager: it starts from the tested
// credentials, submits once until the manager answers, marks both fields when the credentials
// are refused and closes by Esc.
TestCase {
    id: testCase
    name: "ProxyCredentialsPopup"
    when: windowShown

    Component {
        id: managerComponent
        QtObject {
            property string testingUsername: "ann"
            property string testingPassword: "first-try"
            property var submitted: []
            function applyAuthInfo(user, password) { submitted = submitted.concat([user + ":" + password]) }
        }
    }

    Component {
        id: popupComponent
        ProxyCredentialsPopup {
            proxyAddress: "proxy.example:3128"
        }
    }

    Component {
        id: spyComponent
        SignalSpy {}
    }

    function makePopup() {
        const manager = createTemporaryObject(managerComponent, testCase)
        const popup = createTemporaryObject(popupComponent, testCase, { proxyManager: manager })
        verify(popup)
        tryVerify(() => popup.visible)
        return { manager: manager, popup: popup }
    }

    function test_submitOnceThenRefused() {
        const made = makePopup()
        const popup = made.popup
        compare(popup.usernameField.text, "ann")
        compare(popup.passwordField.text, "first-try")
        verify(findChild(popup.contentItem, "proxyCredentialsDescription").text.indexOf("<nobr>proxy.example:3128</nobr>") > 0)

        popup.passwordField.text = "second-try"
        popup.submit()
        popup.submit()
        compare(made.manager.submitted, ["ann:second-try"])
        verify(popup.busy)

        popup.passwordField.input.forceActiveFocus()
        popup.refused()
        verify(popup.credentialError)
        verify(!popup.busy)
        verify(popup.usernameField.displayError)
        verify(popup.passwordField.displayError)
        verify(popup.usernameField.input.activeFocus)

        popup.submit()
        verify(!popup.credentialError)
        compare(made.manager.submitted, ["ann:second-try", "ann:second-try"])
    }

    function test_escapeAndCancelClose() {
        const made = makePopup()
        const closed = createTemporaryObject(spyComponent, testCase, { target: made.popup, signalName: "close" })
        made.popup.requestActivate()
        tryVerify(() => made.popup.active)
        keyClick(Qt.Key_Escape)
        tryCompare(closed, "count", 1)
        findChild(made.popup.contentItem, "proxyCredentialsCancel").clicked()
        compare(closed.count, 2)
    }
}
