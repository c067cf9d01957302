import QtQuick
import QtTest
import Quintel
import Quintel.Controls
import QuintelTest

// Behaviour that changed on purpose: keys on radio buttons, values set before a target, escaped
// debugger rows, links that SelectableText refuses, slider field lengths.
Item {
    id: root
    width: 400
    height: 300

    TestCase {
        id: testCase
        name: "Mends"
        when: windowShown

        Component {
            id: radioComponent
            RadioButton {
                text: "Option"
            }
        }

        SignalSpy {
            id: wantsToggleSpy
            signalName: "wantsToggle"
        }

        function test_radioButtonKeyAsksLikeAClick_data() {
            return [
                { tag: "unchecked asks", remoteChecked: false, requests: 1 },
                { tag: "checked stays", remoteChecked: true, requests: 0 }
            ]
        }

        function test_radioButtonKeyAsksLikeAClick(data) {
            var radio = createTemporaryObject(radioComponent, root, { remoteChecked: data.remoteChecked })
            wantsToggleSpy.clear()
            wantsToggleSpy.target = radio
            radio.forceActiveFocus(Qt.TabFocusReason)
            keyClick(Qt.Key_Space)
            compare(wantsToggleSpy.count, data.requests)
            compare(radio.checked, data.remoteChecked)

            // A click behaves the same way.
            mouseClick(radio)
            compare(wantsToggleSpy.count, 2 * data.requests)
            compare(radio.checked, data.remoteChecked)
        }

        Component {
            id: lateTarget
            Item {
                property alias checkable: remote
                property bool checked: false
                signal toggled()
                RemoteCheckable {
                    id: remote
                    remoteChecked: true
                }
            }
        }

        function test_remoteCheckedBeforeTargetIsApplied() {
            var owner = createTemporaryObject(lateTarget, root)
            compare(owner.checked, false)
            owner.checkable.target = owner
            compare(owner.checked, true)
            owner.checkable.remoteChecked = false
            compare(owner.checked, false)
        }

        function test_remoteCheckedWithoutTargetWritesNothing() {
            var owner = createTemporaryObject(lateTarget, root)
            owner.checkable.remoteChecked = false
            owner.checkable.remoteChecked = true
            compare(owner.checked, false)
        }

        Component {
            id: selectableComponent
            SelectableText {
                width: 300
            }
        }

        function test_selectableTextOpensOnlyWebAndMailLinks_data() {
            return [
                { tag: "https", link: "https://example.com/a", opened: true },
                { tag: "http", link: "http://example.com/", opened: true },
                { tag: "mailto", link: "mailto:ada@example.com", opened: true },
                { tag: "file", link: "file:///etc/passwd", opened: false, scheme: "file" },
                { tag: "client command", link: "korvanta://cmd/quit", opened: false, scheme: "korvanta" }
            ]
        }

        function test_selectableTextOpensOnlyWebAndMailLinks(data) {
            var text = createTemporaryObject(selectableComponent, root,
                                             { htmlText: "<a href='" + data.link + "'>link</a>" })
            QuintelTestHelper.clearOpenedUrls()
            if (!data.opened)
                ignoreWarning(new RegExp("link not opened " + data.scheme + "$"))
            text.linkActivated(data.link)
            compare(QuintelTestHelper.openedUrls(), data.opened ? [data.link] : [])
        }

        Component {
            id: sliderItemComponent
            ListItemSlider {
                width: 360
            }
        }

        function test_sliderFieldLength_data() {
            return [
                { tag: "step 0.07 x 100", stepSize: 0.07, multiplier: 100, to: 1, maximumChars: 3, shown: "0" },
                { tag: "step 0.01 x 100", stepSize: 0.01, multiplier: 100, to: 1, maximumChars: 3, shown: "0" },
                { tag: "step 0.25 x 1", stepSize: 0.25, multiplier: 1, to: 1, maximumChars: 4, shown: "0.00" },
                { tag: "step 0.1 x 3", stepSize: 0.1, multiplier: 3, to: 10, maximumChars: 4, shown: "0.0" }
            ]
        }

        function test_sliderFieldLength(data) {
            var item = createTemporaryObject(sliderItemComponent, root,
                                             { stepSize: data.stepSize, labelMultiplier: data.multiplier, to: data.to })
            compare(item.input.maximumLength, data.maximumChars)
            compare(item.input.text, data.shown)
        }
    }
}
