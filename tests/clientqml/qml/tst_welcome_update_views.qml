import QtQuick
import QtQuick.Window
import QtTest
import qtvexo
import Korvanta.Views

// The quick setup's panel width and preview shape by the room's face video ratio, and the update
// view's wish to install during the download and its cancellation.
Item {
    id: root

    Window {
        id: app

        property bool isShuttingDown: false
        property QtObject currentRoom: QtObject {
            property string name: "Demo Room"
        }
        property QtObject video: QtObject {
            id: video
            property real faceVideoAspectRatio: 0
        }
        property QtObject audio: QtObject {
            id: joinAudio
            property bool inputEnabled: false
        }
        property QtObject settings: QtObject {
            property QtObject autoActivateMic: QtObject {
                id: autoActivateMic
                property var value: false
            }
        }
        property int exitUpdates: 0
        readonly property QtObject analytics: QtObject {
            function trackPageView(name, properties, url) {}
            function trackAppEvent(name, properties) {}
            function trackAppExitUpdate() {
                app.exitUpdates += 1
            }
        }
        signal toggleAppStateSettingsSidebar

        width: 1280
        height: 800
        visible: true
    }

    Component {
        id: quickSetupComponent
        QuickSetupView {
            anchors.fill: parent
        }
    }

    Component {
        id: updateComponent
        UpdateAvailableView {
            anchors.fill: parent
        }
    }

    TestCase {
        id: testCase
        name: "WelcomeUpdateViews"
        when: windowShown

        function init() {
            video.faceVideoAspectRatio = 0
        }

        // ratio: the room's face video width over height; aspect: the preview's height over width.
        function test_faceVideoAspect_data() {
            return [
                { tag: "16:9 is wide", ratio: 16 / 9, phone: false, aspect: 0.5625, wide: true, width: 840 },
                { tag: "4:3 is not wide", ratio: 4 / 3, phone: false, aspect: 0.75, wide: false, width: 776 },
                { tag: "portrait", ratio: 9 / 16, phone: false, aspect: 16 / 9, wide: false, width: 776 },
                { tag: "no ratio yet keeps 4:3", ratio: 0, phone: false, aspect: 0.75, wide: false, width: 776 },
                { tag: "phone, 16:9 capped at 4:3", ratio: 16 / 9, phone: true, aspect: 4 / 3, wide: false },
                { tag: "phone, portrait", ratio: 9 / 16, phone: true, aspect: 0.5625, wide: true },
            ]
        }

        function test_faceVideoAspect(data) {
            video.faceVideoAspectRatio = data.ratio
            const view = createTemporaryObject(quickSetupComponent, app.contentItem)
            verify(view)
            fuzzyCompare(view.faceVideoAspectFor(data.ratio, data.phone), data.aspect, 1e-6)
            if (data.phone)
                return
            fuzzyCompare(view.faceVideoAspect, data.aspect, 1e-6)
            compare(view.faceVideoIsWide, data.wide)
            compare(view.preferredWidth, data.width)
            const preview = findChild(view, "quickSetupCameraPreview")
            tryVerify(function () { return preview.width > 0 })
            fuzzyCompare(preview.height, preview.width * data.aspect, 1)
        }

        function test_quickSetupRoomName() {
            video.faceVideoAspectRatio = 16 / 9
            const view = createTemporaryObject(quickSetupComponent, app.contentItem)
            compare(findChild(view, "quickSetupRoomName").text, "Demo Room")
            compare(view.smallScreenHeaderItemText, "You're about to join\nDemo Room")
            const panel = findChild(view, "panelAppStateViewPanel")
            tryCompare(panel, "width", 840)
        }

        // The microphone is joined as it is left here, and the choice is stored for the next room.
        function test_quickSetupJoinControls() {
            joinAudio.inputEnabled = false
            autoActivateMic.value = false
            const view = createTemporaryObject(quickSetupComponent, app.contentItem)
            const microphone = findChild(view, "quickSetupMicrophone")
            verify(microphone)
            compare(microphone.tooltipText, "You're joining with your microphone turned off")
            mouseClick(microphone.button)
            verify(joinAudio.inputEnabled)
            compare(autoActivateMic.value, true)
            compare(microphone.tooltipText, "You're joining with your microphone turned on")
            mouseClick(microphone.button)
            compare(autoActivateMic.value, false)
            compare(findChild(view, "quickSetupCamera").tooltipText, "Adjust camera state when joining")
            verify(findChild(view, "quickSetupSwitchCamera"))
        }

        // On a desktop window the update panel is as high as its buttons, not the window.
        function test_updatePanelFollowsItsContent() {
            const view = createTemporaryObject(updateComponent, app.contentItem)
            const skip = findChild(view, "buttonSkipUpdate")
            const opener = findChild(view, "buttonDiscoverWhatsNew")
            tryVerify(function () { return opener.visible && opener.height > 0 })
            verify(!view.screenBreakpointIsSmallScreen)
            // Once laid out: the last button inside the panel, little space under it.
            function contentBottom() {
                return opener.mapToItem(view.panel, 0, opener.height).y
            }
            tryVerify(function () {
                return contentBottom() < view.panel.height && view.panel.height - contentBottom() < 3 * skip.height
            }, 5000)
            verify(view.panel.height < view.height / 2,
                   "panel " + view.panel.height + " high, its content ends at " + contentBottom())
        }

        // The dialog's two ways out.
        function test_whatsNewDialog_data() {
            return [
                { tag: "back", button: "buttonWhatsNewBack" },
                { tag: "got it", button: "buttonWhatsNewGotIt" },
            ]
        }

        function test_whatsNewDialog(data) {
            const view = createTemporaryObject(updateComponent, app.contentItem)
            const dialog = findChild(view, "dialogWhatsNew")
            const opener = findChild(view, "buttonDiscoverWhatsNew")
            tryVerify(function () { return opener.visible && opener.width > 0 })
            mouseClick(opener)
            tryVerify(function () { return dialog.isOpen })
            compare(findChild(dialog.panel, "whatsNewTitle").text, "A new update is available")
            const button = findChild(dialog.panel, data.button)
            tryVerify(function () { return button.visible && button.width > 0 })
            mouseClick(button)
            tryVerify(function () { return !dialog.isOpen })
        }

        function test_installDuringTheDownloadWaitsAndSkipCancels() {
            const view = createTemporaryObject(updateComponent, app.contentItem)
            verify(view)
            verify(App.updateStatus !== Updater.UpdateReady)
            const title = findChild(view, "updateAvailableTitle")
            const install = findChild(view, "buttonInstallUpdate")
            compare(title.text, "A new update is available")
            compare(view.downloadProgress, 0)
            verify(!install.busy)

            view.install()
            verify(view.updateWhenReady)
            compare(title.text, "Downloading new version")
            verify(install.busy)
            compare(app.exitUpdates, 0)

            view.skip()
            verify(!view.updateWhenReady)
            compare(title.text, "A new update is available")
            verify(!install.busy)
            compare(app.exitUpdates, 0)
        }
    }
}
