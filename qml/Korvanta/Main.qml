// The client's main window until the full interface arrives: the window title, the shared
// tooltip, the reactions to command links and the refused close. The current view is shown by
// its name, in the colours of the theme in force. Its minimum size comes from Style, which also
// loads the icon font and binds the focus indicator to the tokens.
import QtQuick
import QtQuick.Controls.Basic
import qtvexo 1.0
import Quintel as Q
import Korvanta.Style
import Korvanta.Style.Tokens
import Korvanta.UIKit

ApplicationWindow {
    id: app

    readonly property var viewStateNames: ["None", "Busy", "Welcome", "CrashReport", "VersionCheck",
        "VersionOutdated", "UpdateAvailable", "NetworkCheck", "NetworkError", "Login", "Home",
        "QuickSetup", "Connecting", "Stage", "RoomError", "MagicLoginToken"]
    readonly property string viewStateName: App.appState
        ? (viewStateNames[App.appState.viewState] || "invalid") : "None"

    function getSpecialDeploymentChannelId() {
        let channel = App.specialDeployChannel
        if (!channel)
            return ""
        const match = /^production-testing\/([a-z0-9]+)$/.exec(channel)
        if (match) {
            const build = App.appInfo.buildNumber
            const lastDigits = build > 999 ? String(build).slice(-3) : "0"
            channel = match[1].slice(0, 4) + "-" + lastDigits
        }
        return " (" + qsTranslate("app", "tr_preview_version") + App.languageChangeMarker + " " + channel + ")"
    }

    function getWindowTitle() {
        const separator = " \u2013 "
        let title = ""
        const append = function (part) {
            if (!part)
                return
            title = title ? title + separator + part : part
        }
        const company = App.clientService ? App.clientService.company : null
        if (!(company && company.stockBrandingDisabled))
            append(App.appInfo.productDisplayName)
        if (company)
            append(company.displayName)
        const room = App.clientService ? App.clientService.roomModel.currentRoom : null
        if (room) {
            let roomTitle = room.name
            const subroom = App.subroomModel.currentSubroom
            const self = App.userModel.self
            if (subroom && !subroom.isLobby)
                roomTitle += " " + App.resolveSubroomName(subroom, room.name) + App.languageChangeMarker
            else if (self && self.inWaitingRoom)
                roomTitle += " " + qsTranslate("subroom", "tr_waiting_room") + App.languageChangeMarker
            append(roomTitle)
        }
        return title + getSpecialDeploymentChannelId()
    }

    function performShutdown() {
        App.shutdown()
    }

    visible: true
    width: 1024
    height: 700
    minimumWidth: Style.appMinimumWidth
    minimumHeight: Style.appMinimumHeight
    color: DesignTokens.colorBackgroundBase
    title: getWindowTitle()

    onTitleChanged: App.windowTitleChanged(app.title)
    onClosing: function (close) {
        close.accepted = false
        performShutdown()
    }

    Item {
        anchors.fill: parent
        Accessible.role: Accessible.Client
        Accessible.name: app.title
        Accessible.description: qsTranslate("app", "tr_main_window_description") + App.languageChangeMarker

        Label {
            objectName: "viewStateLabel"
            anchors.centerIn: parent
            color: DesignTokens.colorFontPrimary
            text: app.viewStateName
        }
    }

    // The one tooltip that every item's attached tooltip shows; touch devices have none.
    Loader {
        active: Q.Platform.deviceDesktop
        sourceComponent: Tooltip {
            id: sharedToolTip
            delayInterval: DesignTokens.timeDelayTooltipBase
            Component.onCompleted: App.registerTooltipInstance(sharedToolTip)
        }
    }

    Connections {
        target: App.clientService
        function onCommandUrlReceived(command) {
            if (command === "launch" || command === "joinRoom") {
                app.raise()
                app.requestActivate()
            } else if (command === "quit") {
                App.shutdown()
            }
        }
    }

    Component.onCompleted: App.windowTitleChanged(app.title)
}
