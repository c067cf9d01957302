import QtQuick
import QtQuick.Window
import qtvexo
import Quintel
import Quintel.Accessibility
import Korvanta.Assets.Icons
import Korvanta.Style
import Korvanta.UIKit
import Korvanta.Util
import "QmlIgnoredWarnings.js" as QmlIgnoredWarnings
import "../DeploymentLinks.js" as DeploymentLinks

// A random tester of the interface for developers. While a run is active it presses random
// navigation keys on the focused item, switches language, theme, font size, window size and the
// simulated device, toggles device lists, fake users and room states, and reports every new QML
// warning with a screenshot and the last actions before it. Runs only in developer mode.
Item {
    id: root

    // The main window the run acts on.
    property QtObject mainWindow: typeof app !== "undefined" && app ? app : null
    // The companies in which a run may act: identifiers or short names.
    property var allowedCompanies: DeploymentLinks.fuzzAllowedCompanies
    // A number in [0, 1): every random choice of a run.
    property var random: function () {
        return Math.random()
    }

    property int interval: 256
    property real maximumActionCount: Number.POSITIVE_INFINITY
    readonly property bool isInfiniteRun: !isFinite(maximumActionCount)
    property int maximumActionLogs: 20
    property int screenshotCountLimit: 100

    readonly property bool active: runLoader.active
    readonly property bool running: runLoader.item ? runLoader.item.stepping : false
    readonly property real progress: !active || isInfiniteRun || maximumActionCount <= 0
                                     ? 0 : internal.actionCount / maximumActionCount
    readonly property real eta: !active ? -1
                                        : (isInfiniteRun ? 0 : Math.round((maximumActionCount - internal.actionCount)
                                                                          * interval / 1000 / 60))
    readonly property var actionLog: internal.actionLog
    readonly property int actionCount: internal.actionCount
    // Warnings of this run reported so far, and the screenshots taken for them.
    readonly property int reportedWarningCount: internal.reportedWarningCount
    readonly property int screenshotCount: internal.screenshotCount

    // The navigation keys in draw order with their weights.
    readonly property var keyWeights: [20, 35, 12.5, 12.5, 19, 1]
    readonly property var navigationKeys: [QuintelAccessibility.keyUp[0], QuintelAccessibility.keyDown[0],
        QuintelAccessibility.keyLeft[0], QuintelAccessibility.keyRight[0],
        QuintelAccessibility.keyInteract[0], QuintelAccessibility.keyBack[0]]
    readonly property real keyWeightSum: {
        let sum = 0
        for (let i = 0; i < keyWeights.length; ++i)
            sum += keyWeights[i]
        return sum
    }
    readonly property var labelBlockList: ["help", "hilfe", "decline", "ablehnen", "restart", "neustarten",
        "update", "aktualisieren", "remove", "entfernen", "meeting", "tool manager", "tool-manager",
        "debug", "developer"]

    readonly property real randomAppStateProbability: 0.002

    // Every message the tester logs, as logged, for whoever watches a run.
    signal logged(string text)
    readonly property int serviceErrorClearDelay: 2000

    function toggle(actionCount, quitAfterCompletion) {
        if (active) {
            runLoader.active = false
            return
        }
        if (!App.devMode) {
            const rejected = "FuzzMonkey run rejected! FuzzMonkey can only be executed in development mode."
            console.error(rejected)
            logged(rejected)
            return
        }
        maximumActionCount = actionCount === undefined ? Number.POSITIVE_INFINITY : actionCount
        internal.quitAfterCompletion = quitAfterCompletion === true
        runLoader.active = true
    }

    // The index of the navigation key that a number in [0, keyWeightSum) draws: the first key whose
    // running sum of weights (rounded to two decimals) is not below the number.
    function keyIndexFor(number) {
        let sum = 0
        for (let i = 0; i < keyWeights.length; ++i) {
            sum = Math.round((sum + keyWeights[i]) * 100) / 100
            if (sum >= number)
                return i
        }
        return keyWeights.length - 1
    }

    // Whether the run may activate the item with the interact key.
    function mayInteractWith(item) {
        if (!item)
            return false
        if (/^TextLink(_QML\w*)?\(/.test(String(item)))
            return false
        const label = typeof item.text === "string" ? item.text.toLowerCase() : ""
        if (label === "")
            return true
        if (label === "logout" || label === "abmelden")
            return !!App.username && !!App.password
        for (let i = 0; i < labelBlockList.length; ++i) {
            if (label.indexOf(labelBlockList[i]) !== -1)
                return false
        }
        return true
    }

    function isCompanyAllowed(company) {
        if (!company || !allowedCompanies)
            return false
        for (let i = 0; i < allowedCompanies.length; ++i) {
            const allowed = allowedCompanies[i]
            if (allowed === company.id || (!!company.shortName && allowed === company.shortName))
                return true
        }
        return false
    }

    function recordAction(action) {
        const log = internal.actionLog.slice()
        while (log.length >= maximumActionLogs && log.length > 0)
            log.shift()
        log.push(action)
        internal.actionLog = log
    }

    // A warning of the QML engine: new texts are kept and reported after a short delay.
    function onQmlWarning(message) {
        if (!active)
            return
        const text = String(message)
        if (internal.seenWarnings.indexOf(text) !== -1)
            return
        internal.seenWarnings.push(text)
        warningReportTimer.restart()
    }

    // The report of the newest warning: ignored ones briefly, the others with a screenshot and the
    // actions that led to them.
    function reportNewestWarning() {
        if (internal.seenWarnings.length === 0)
            return
        const message = internal.seenWarnings[internal.seenWarnings.length - 1]
        internal.reportedWarningCount += 1
        if (QmlIgnoredWarnings.isIgnored(message)) {
            const ignored = "[IGNORED: FuzzMonkey QML WARNING] " + message
            console.warn(ignored)
            logged(ignored)
            return
        }
        let screenshot = "[no screenshot: limit exceeded]"
        if (internal.screenshotCount < screenshotCountLimit) {
            internal.screenshotCount += 1
            const file = App.systemUtilities && mainWindow ? App.systemUtilities.takeScreenshot(mainWindow, "QML_WARNING")
                                                           : ""
            screenshot = "[screenshot: " + file + "]"
        }
        const report = "[FuzzMonkey QML WARNING] " + message + " " + screenshot
        const actions = "[FuzzMonkey last actions] [" + lastActionsText() + "]"
        console.warn(report)
        logged(report)
        console.warn(actions)
        logged(actions)
    }

    function lastActionsText() {
        const log = internal.actionLog
        if (log.length === 0)
            return "Wasn't me!"
        let text = "..."
        for (let i = 0; i < log.length; ++i)
            text += " -> " + log[i]
        return text
    }

    function setSetting(name, value) {
        const setting = mainWindow && mainWindow.settings ? mainWindow.settings[name] : null
        if (setting)
            setting.value = value
        return setting
    }

    function settingValue(name) {
        const setting = mainWindow && mainWindow.settings ? mainWindow.settings[name] : null
        return setting ? setting.value : undefined
    }

    function randomInt(from, to) {
        return from + Math.floor(random() * (to - from + 1))
    }

    function logInfo(text) {
        console.info("[FuzzMonkey] " + text)
        logged("[FuzzMonkey] " + text)
    }

    function failRun(message) {
        const text = "[FuzzMonkey] run failed! message: " + message
        console.warn(text)
        logged(text)
        runLoader.active = false
    }

    // One step of a run.
    function step() {
        if (internal.actionCount + 1 > maximumActionCount) {
            const quit = internal.quitAfterCompletion
            runLoader.active = false
            if (quit && mainWindow)
                mainWindow.performShutdown()
            return
        }
        const clientService = App.clientService
        if (clientService && clientService.companyId !== "" && !isCompanyAllowed(clientService.company)
                && !isCompanyAllowed({ "id": clientService.companyId })) {
            const candidates = []
            const model = clientService.companyModel
            const count = model ? model.rowCount() : 0
            for (let row = 0; row < count; ++row) {
                const company = model.data(model.index(row, 0), Qt.DisplayRole)
                if (isCompanyAllowed(company))
                    candidates.push(company.id)
            }
            if (candidates.length === 0) {
                failRun("no whitelisted company found!")
                return
            }
            const id = candidates[Math.floor(random() * candidates.length)]
            recordAction("requestSwitchCompany(" + id + ")")
            clientService.requestSwitchCompany(id)
            return
        }
        const debugTool = App.vexoStateDebugTool
        if (random() < randomAppStateProbability) {
            logInfo("triggering random app state.")
            const states = [function () {
                if (debugTool)
                    debugTool.triggerRoomConnectionErrorInsufficientPermissions()
            }]
            const index = Math.floor(random() * states.length)
            recordAction("triggerRandomAppState(index: " + index + ")")
            states[index]()
            if (runLoader.item)
                runLoader.item.restartServiceErrorClear()
            return
        }
        if (mainWindow && mainWindow.dialogCount > 0 && random() < 0.05) {
            sendKey(QuintelAccessibility.keyBack[0])
            return
        }
        indicator.color = Qt.rgba(random(), random(), random(), 1)
        const deviceCentral = mainWindow ? mainWindow.deviceCentral : null
        if (deviceCentral && deviceCentral.isPretendingDevice) {
            if (random() < 0.5) {
                recordAction("app.deviceCentral.toggleRotation()")
                deviceCentral.toggleRotation()
            }
        } else if (Platform.osSupportsMultiWindow && mainWindow && random() < 0.2) {
            const width = randomInt(Style.appMinimumWidth, 999)
            const height = randomInt(Style.appMinimumHeight, 999)
            recordAction("change app window size(" + width + "x" + height + ")")
            mainWindow.width = width
            mainWindow.height = height
        }
        if (random() < 0.5) {
            const language = settingValue("language") === "de" ? "en" : "de"
            recordAction("change language(" + language + ")")
            setSetting("language", language)
        }
        if (random() < 0.05) {
            recordAction("changeInterfaceFontSize")
            stepFontScale(random() < 0.5 ? 1 : -1)
        }
        if (random() < 0.1) {
            recordAction("toggleDarkTheme")
            setSetting("darkTheme", !settingValue("darkTheme"))
        }
        if (random() < 0.01) {
            const fullTabNav = !settingValue("fullTabNavigation")
            recordAction("changeFullTabNavigation(" + fullTabNav + ")")
            setSetting("fullTabNavigation", fullTabNav)
            logInfo("toggled keyboard navigation scheme, fullTabNav: " + fullTabNav)
        }
        const cutOff = random() < 0.2
        if (App.featureManager && cutOff !== App.featureManager.allowDownstreamCutOff) {
            recordAction("setAllowDownstreamCutOff(" + cutOff + ")")
            App.featureManager.allowDownstreamCutOff = cutOff
        }
        if (debugTool && debugTool.canAddFakeUsers && random() < 0.01) {
            if (random() < 0.5) {
                recordAction("addFakeUser")
                debugTool.addFakeUser(random() < 0.5, randomInt(1, 7))
            } else {
                recordAction("removeAllFakeUsers")
                debugTool.removeAllFakeUsers()
            }
        }
        const self = App.userModel ? App.userModel.self : null
        const clones = App.cloneUsersProvider
        if (self && self.admin && clones && random() < 0.01) {
            clones.pctInWaitingRoom = randomInt(0, 99)
            clones.pctHandRaise = randomInt(0, 99)
            clones.pctInterpreter = randomInt(0, 99)
            if (random() < 0.5) {
                const count = randomInt(1, 7)
                recordAction("setClones(" + count + ")")
                clones.clones = count
            } else {
                recordAction("removeClones")
                clones.clones = 0
            }
        }
        const focusItem = mainWindow ? mainWindow.activeFocusItem : null
        if (!focusItem)
            return
        const keyIndex = keyIndexFor(random() * keyWeightSum)
        if (keyIndex === 4 && !mayInteractWith(focusItem))
            return
        sendKey(navigationKeys[keyIndex])
    }

    function sendKey(key) {
        const name = App.systemUtilities ? App.systemUtilities.keyName(key) : String(key)
        recordAction("sendKeyEvent(" + name + ")")
        App.simulateKeyEvent(key)
        internal.actionCount += 1
    }

    // One step up or down the interface font scales, stopping at either end.
    function stepFontScale(direction) {
        const model = mainWindow ? mainWindow.fontScaleModelInterface : null
        if (!model || model.count === 0)
            return
        const current = settingValue("fontScaleFactor")
        let index = 0
        for (let i = 0; i < model.count; ++i) {
            if (model.get(i).value === current)
                index = i
        }
        const next = Math.max(0, Math.min(model.count - 1, index + direction))
        setSetting("fontScaleFactor", model.get(next).value)
    }

    function startRun() {
        ExternalLink.allowExternalLinks = false
        QuintelDebug.runQuintelQA = true
        QuintelDebug.debugLayoutBounds = true
        if (mainWindow) {
            if (mainWindow.analytics)
                mainWindow.analytics.enabled = false
            if (mainWindow.quintelQA)
                mainWindow.quintelQA.updateRate = interval / 2
            mainWindow.showAFIOverlay = true
            mainWindow.showFPSOverlay = true
        }
        internal.actionCount = 0
        internal.actionLog = []
        internal.seenWarnings = []
        internal.screenshotCount = 0
        internal.reportedWarningCount = 0
        if (App.appState && App.appState.viewState === AppState.Stage && App.clientService
                && App.clientService.companyId === "") {
            return false
        }
        logInfo("===== FuzzMonkey Started =====")
        return true
    }

    function endRun() {
        ExternalLink.allowExternalLinks = true
        QuintelDebug.runQuintelQA = false
        QuintelDebug.debugLayoutBounds = false
        if (mainWindow) {
            const analytics = mainWindow.analytics
            // Analytics follow the user's consent again; a run never switches them on by itself.
            if (analytics)
                analytics.enabled = Qt.binding(function () {
                    return analytics.__setting("shareTechnicalAnalytics") === true
                })
            if (mainWindow.quintelQA)
                mainWindow.quintelQA.updateRate = QuintelDebug.quintelQADefaultUpdateRate
            mainWindow.showAFIOverlay = false
            mainWindow.showFPSOverlay = false
        }
        logInfo("===== FuzzMonkey Stopped =====")
        logInfo("actionCount: " + internal.actionCount)
    }

    anchors.fill: parent
    visible: active

    Icon {
        id: indicator
        objectName: "fuzzMonkeyIndicator"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        source: Icons.iconFuzzMonkey
    }

    Connections {
        target: App
        function onQmlWarning(message) {
            root.onQmlWarning(message)
        }
    }

    Timer {
        id: warningReportTimer
        interval: 10
        onTriggered: root.reportNewestWarning()
    }

    Loader {
        id: runLoader
        active: false
        sourceComponent: Component {
            Item {
                id: run

                property bool started: false
                readonly property bool stepping: started && !!root.mainWindow && root.mainWindow.active

                function restartServiceErrorClear() {
                    serviceErrorTimer.restart()
                }

                Component.onCompleted: {
                    if (!root.startRun()) {
                        Qt.callLater(root.failRun, "in room and no company id found!")
                        return
                    }
                    started = true
                }
                Component.onDestruction: root.endRun()

                Timer {
                    interval: root.interval
                    repeat: true
                    running: run.stepping
                    onTriggered: root.step()
                }

                Timer {
                    id: serviceErrorTimer
                    interval: root.serviceErrorClearDelay
                    onTriggered: {
                        if (App.vexoStateDebugTool)
                            App.vexoStateDebugTool.clearClientServiceErrorCode()
                    }
                }

                Timer {
                    interval: 30000
                    repeat: true
                    running: run.stepping
                    onTriggered: {
                        if (App.audioDeviceManager) {
                            App.audioDeviceManager.enableInputDeviceList = root.random() < 0.1
                            App.audioDeviceManager.enableOutputDeviceList = root.random() < 0.1
                        }
                        if (App.videoDeviceManager)
                            App.videoDeviceManager.enableSystemVideoDevices = root.random() < 0.1
                    }
                }

                Timer {
                    interval: 10000
                    repeat: true
                    running: run.started
                    onTriggered: {
                        const window = root.mainWindow
                        if (!window)
                            return
                        if (window.visibility === Window.Minimized && window.showNormal)
                            window.showNormal()
                        if (window.requestActivate)
                            window.requestActivate()
                        if (window.raise)
                            window.raise()
                    }
                }

                Timer {
                    interval: root.mainWindow && root.mainWindow.deviceCentral
                              && root.mainWindow.deviceCentral.isPretendingDevice ? 2000 : 10000
                    repeat: true
                    running: run.stepping
                    onTriggered: {
                        if (root.mainWindow && root.mainWindow.deviceCentral)
                            root.mainWindow.deviceCentral.nextDevice()
                    }
                }
            }
        }
    }

    QtObject {
        id: internal

        property real actionCount: 0
        property var actionLog: []
        property var seenWarnings: []
        property int screenshotCount: 0
        property int reportedWarningCount: 0
        property bool quitAfterCompletion: false
    }
}
