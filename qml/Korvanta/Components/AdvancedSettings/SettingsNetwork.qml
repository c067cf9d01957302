import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The network page: how the client reaches the platform (automatic detection, a manual HTTP
// proxy or none). The proxy manager tests every choice before it applies it; the page shows the
// test on the chosen card, edits the manual proxy and offers to apply a failed choice anyway.
// The proxy manager takes a new test only once the last one has finished, so every choice
// cancels the running test first.
SettingsBase {
    id: root

    property QtObject proxyManager: App.proxyManager ? App.proxyManager : null
    property QtObject appState: App.appState ? App.appState : null
    property bool componentCompleted: false
    readonly property bool proxyBusy: !!proxyManager && proxyManager.state !== ProxyManager.Finished
    readonly property bool proxyError: !!proxyManager && proxyManager.state === ProxyManager.Finished
                                       && proxyManager.statusCode === ProxyManager.Error
    readonly property int testingMode: proxyManager ? proxyManager.testingMode : ProxyManager.AutoDetectMode
    property int networkCardState: cardStateFor(proxyBusy, proxyError,
                                                manualEditor.shown && (manualEditor.emptyManual || manualEditor.isDirty()))
    readonly property alias manualEditor: manualEditor

    // The status the card of the tested mode shows, by the first rule that applies.
    function cardStateFor(busy, error, editing) {
        if (busy)
            return NetworkCard.Busy
        if (error)
            return NetworkCard.Error
        if (editing)
            return NetworkCard.Editing
        return NetworkCard.Checked
    }

    // A port the manual proxy accepts: digits only, 1 to 65535.
    function portAcceptable(text) {
        if (!/^[0-9]{1,5}$/.test(text))
            return false
        const port = Number(text)
        return port >= 1 && port <= 65535
    }

    // The text a stored port shows in its field; 0 means none is stored.
    function portText(port) {
        return port > 0 ? String(port) : ""
    }

    function cancelTest() {
        if (proxyManager)
            proxyManager.cancel()
    }

    function chooseMode(mode) {
        if (!proxyManager || testingMode === mode)
            return
        proxyManager.cancel()
        switch (mode) {
        case ProxyManager.AutoDetectMode:
            proxyManager.applyAutoDetect()
            break
        case ProxyManager.NoProxyMode:
            proxyManager.applyNoProxy()
            break
        case ProxyManager.ManualMode:
            proxyManager.applyManualProxy(hostField.text, Number(portField.text) || 0, usernameField.text,
                                          passwordField.text)
            break
        }
    }

    // Binds the four fields to the stored manual proxy again, dropping what the user typed.
    function bindFields() {
        hostField.text = Qt.binding(function () { return root.proxyManager ? root.proxyManager.manualHostname : "" })
        portField.text = Qt.binding(function () { return root.portText(root.proxyManager ? root.proxyManager.manualPort : 0) })
        usernameField.text = Qt.binding(function () { return root.proxyManager ? root.proxyManager.manualUsername : "" })
        passwordField.text = Qt.binding(function () { return root.proxyManager ? root.proxyManager.manualPassword : "" })
    }

    function connectManual() {
        if (!manualEditor.isValid) {
            manualEditor.showInputErrors = true
            return
        }
        manualEditor.showOverError = false
        if (!proxyManager)
            return
        proxyManager.cancel()
        proxyManager.applyManualProxy(hostField.text, Number(portField.text), usernameField.text, passwordField.text)
        hostField.input.forceActiveFocus()
    }

    function revertAndReapply() {
        if (!proxyManager)
            return
        proxyManager.revert()
        bindFields()
        proxyManager.reapply()
    }

    objectName: "settingsNetwork"

    Component.onCompleted: {
        bindFields()
        componentCompleted = true
    }
    // The network error view keeps showing the failed test, so it stays while the client is in
    // its network check.
    Component.onDestruction: {
        if (proxyManager && !(appState && appState.state === AppState.StateNetworkCheck))
            proxyManager.revert()
    }

    Connections {
        target: root.proxyManager
        ignoreUnknownSignals: true

        function onProxySettingsChanged() {
            root.bindFields()
        }
        function onTestingModeChanged() {
            root.bindFields()
            if (root.proxyManager.testingMode === ProxyManager.ManualMode)
                manualEditor.showInputErrors = root.proxyManager.manualHostname !== ""
                                               && root.proxyManager.manualPort > 0
        }
        function onInProgressChanged() {
            if (!root.proxyManager.inProgress && root.proxyManager.statusCode === ProxyManager.NoError)
                root.bindFields()
        }
        function onStateChanged() {
            manualEditor.showOverError = false
        }
    }

    Shortcut {
        sequences: ["Enter", "Return"]
        autoRepeat: false
        enabled: root.testingMode === ProxyManager.ManualMode && !root.proxyBusy && manualEditor.shown
        onActivated: connectButton.clicked()
    }

    Shortcut {
        sequence: StandardKey.Cancel
        autoRepeat: false
        enabled: root.proxyBusy
        onActivated: root.cancelTest()
    }

    leftColumn.children: [
        TextH3 {
            objectName: "networkHeading"
            width: root.leftColumn.width
            text: I18n.dTr("setting", "tr_proxy_settings")
        },

        Row {
            id: cards

            readonly property real cardWidth: (width - 2 * spacing) / 3

            objectName: "networkCards"
            width: root.leftColumn.width
            spacing: DesignTokens.sizeSpacingSmall

            NetworkCard {
                objectName: "networkCardAutomatic"
                width: cards.cardWidth
                focus: true
                text: I18n.dTr("setting", "tr_proxy_automatic")
                desc: I18n.dTr("setting", "tr_proxy_automatic_description")
                cardState: root.testingMode === ProxyManager.AutoDetectMode ? root.networkCardState : NetworkCard.Empty
                onClicked: root.chooseMode(ProxyManager.AutoDetectMode)
            }

            NetworkCard {
                objectName: "networkCardManual"
                width: cards.cardWidth
                text: I18n.dTr("setting", "tr_proxy_manual")
                desc: I18n.dTr("setting", "tr_proxy_manual_description")
                cardState: root.testingMode === ProxyManager.ManualMode ? root.networkCardState : NetworkCard.Empty
                onClicked: root.chooseMode(ProxyManager.ManualMode)
            }

            NetworkCard {
                objectName: "networkCardNone"
                width: cards.cardWidth
                text: I18n.dTr("setting", "tr_no_proxy")
                desc: I18n.dTr("setting", "tr_no_proxy_description")
                cardState: root.testingMode === ProxyManager.NoProxyMode ? root.networkCardState : NetworkCard.Empty
                onClicked: root.chooseMode(ProxyManager.NoProxyMode)
            }
        },

        CheckBox {
            objectName: "networkPreferProxyConnections"
            visible: root.testingMode === ProxyManager.AutoDetectMode
            text: I18n.dTr("setting", "tr_prefer_http_proxy_connections")
            remoteChecked: !!root.proxyManager && root.proxyManager.preferProxyConnections
            onClicked: {
                if (!root.proxyManager)
                    return
                root.proxyManager.cancel()
                root.proxyManager.preferProxyConnections = !root.proxyManager.preferProxyConnections
                root.proxyManager.applyAutoDetect()
            }
        },

        Row {
            objectName: "networkAutomaticProxyServer"
            visible: root.testingMode === ProxyManager.AutoDetectMode && !root.proxyError && !root.proxyBusy
                     && !!root.proxyManager && root.proxyManager.proxyUsed
            spacing: DesignTokens.sizeSpacingXxSmall

            Text {
                text: I18n.dTr("setting", "tr_proxy_server") + ":"
            }
            Text {
                objectName: "networkAutomaticProxyHost"
                text: root.proxyManager ? root.proxyManager.proxyHost : ""
            }
            Text {
                objectName: "networkAutomaticProxyPort"
                text: ":" + (root.proxyManager ? root.proxyManager.proxyPort : "")
                color: DesignTokens.colorFontSecondary
            }
        },

        Column {
            id: manualEditor

            property bool showInputErrors: false
            property bool showOverError: false
            readonly property bool shown: root.testingMode === ProxyManager.ManualMode
                                          && (!root.proxyError || showOverError)
            readonly property bool emptyManual: !root.proxyManager || root.proxyManager.manualHostname === ""
                                                || root.proxyManager.manualPort === 0
            readonly property bool isValid: hostField.text !== "" && root.portAcceptable(portField.text)

            function isDirty() {
                const manager = root.proxyManager
                if (!manager)
                    return false
                return hostField.text !== manager.manualHostname
                        || portField.text !== root.portText(manager.manualPort)
                        || usernameField.text !== manager.manualUsername
                        || passwordField.text !== manager.manualPassword
            }

            objectName: "networkManualEditor"
            width: 0.7 * root.leftColumn.width
            visible: shown
            spacing: DesignTokens.sizeSpacingSmall
            onShownChanged: {
                if (shown)
                    hostField.input.forceActiveFocus()
            }

            Text {
                objectName: "networkManualHeading"
                text: I18n.dTr("setting", "tr_manual_proxy_configuration")
                weight: DesignTokens.weightFontBold
            }

            Row {
                spacing: DesignTokens.sizeSpacingSmall

                TextField {
                    id: hostField
                    objectName: "networkManualHost"
                    width: manualEditor.width / 2
                    placeholder.text: I18n.dTr("control", "tr_host")
                    displayError: manualEditor.showInputErrors && text === ""
                    text: root.proxyManager ? root.proxyManager.manualHostname : ""
                }

                TextField {
                    id: portField
                    objectName: "networkManualPort"
                    width: manualEditor.width / 4
                    placeholder.text: I18n.dTr("control", "tr_port")
                    input.validator: IntValidator {
                        bottom: 1
                        top: 65535
                    }
                    input.inputMethodHints: Qt.ImhDigitsOnly
                    displayError: manualEditor.showInputErrors && !root.portAcceptable(text)
                    text: root.portText(root.proxyManager ? root.proxyManager.manualPort : 0)
                }
            }

            Row {
                spacing: DesignTokens.sizeSpacingSmall

                TextField {
                    id: usernameField
                    objectName: "networkManualUsername"
                    width: manualEditor.width / 2 - parent.spacing / 2
                    placeholder.text: I18n.dTr("control", "tr_username")
                    input.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                }

                TextField {
                    id: passwordField
                    objectName: "networkManualPassword"
                    width: manualEditor.width / 2 - parent.spacing / 2
                    placeholder.text: I18n.dTr("control", "tr_password")
                    input.echoMode: TextInput.Password
                    input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                }
            }

            Item {
                width: manualEditor.width
                height: connectButton.height

                Button {
                    objectName: "networkRevertChanges"
                    anchors.left: parent.left
                    flat: true
                    visible: root.componentCompleted && manualEditor.isDirty() && !root.proxyBusy
                    text: I18n.dTr("control", "tr_revert_changes")
                    onClicked: {
                        manualEditor.showOverError = false
                        root.revertAndReapply()
                    }
                }

                Row {
                    anchors.right: parent.right
                    spacing: DesignTokens.sizeSpacingXSmall

                    Button {
                        objectName: "networkCancelTest"
                        flat: true
                        visible: root.proxyBusy
                        text: I18n.dTr("control", "tr_cancel")
                        onClicked: root.cancelTest()
                    }

                    ButtonAccent {
                        id: connectButton
                        objectName: "networkConnect"
                        busy: root.proxyBusy
                        text: !!root.proxyManager && root.proxyManager.mode === ProxyManager.ManualMode
                              && !manualEditor.isDirty() && !root.proxyError
                              ? I18n.dTr("control", "tr_connected") : I18n.dTr("control", "tr_connect")
                        onClicked: root.connectManual()
                    }
                }
            }
        },

        DialogInline {
            objectName: "networkInlineError"
            visible: root.proxyError && !(root.testingMode === ProxyManager.ManualMode && manualEditor.showOverError)
            text: I18n.dTr("setting", "tr_proxy_test_generic_error") + " "
                  + I18n.dTr("setting", "tr_proxy_test_user_connecting_error")
            primaryActions: [
                Button {
                    objectName: "networkAbort"
                    flat: true
                    text: I18n.dTr("control", "tr_abort")
                    onClicked: root.revertAndReapply()
                },
                ButtonDanger {
                    objectName: "networkApplyAnyway"
                    text: I18n.dTr("control", "tr_apply_anyway")
                    onClicked: {
                        if (root.proxyManager)
                            root.proxyManager.forceApplyLastTestedSettings()
                    }
                }
            ]
            secondaryActions: [
                Button {
                    objectName: "networkEditConfiguration"
                    flat: true
                    visible: root.testingMode === ProxyManager.ManualMode
                    text: I18n.dTr("setting", "tr_edit_configuration")
                    onClicked: manualEditor.showOverError = true
                }
            ]
        }
    ]

    // Typing into a field while a test runs ends the test.
    Connections {
        target: hostField.input
        function onTextEdited() { root.cancelIfTyping(hostField) }
    }
    Connections {
        target: portField.input
        function onTextEdited() { root.cancelIfTyping(portField) }
    }
    Connections {
        target: usernameField.input
        function onTextEdited() { root.cancelIfTyping(usernameField) }
    }
    Connections {
        target: passwordField.input
        function onTextEdited() { root.cancelIfTyping(passwordField) }
    }

    function cancelIfTyping(field) {
        if (field.input.activeFocus && proxyBusy)
            cancelTest()
    }
}
