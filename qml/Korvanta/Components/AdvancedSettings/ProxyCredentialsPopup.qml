import QtQuick
import QtQuick.Window
import qtvexo
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Asks for the user name and password the proxy demands. The main window creates it when the
// proxy manager asks for credentials and removes it once the manager stops asking; another
// request while it is open means the credentials were refused.
QuintelShadowWindow {
    id: root

    property bool busy: false
    property bool credentialError: false
    property string proxyAddress
    property var settingsWindow: null
    property QtObject proxyManager: App.proxyManager ? App.proxyManager : null
    readonly property var mainWindow: typeof app !== "undefined" && app ? app : null
    readonly property alias usernameField: usernameField
    readonly property alias passwordField: passwordField

    signal close()

    // The credentials were refused: the user starts again from the user name.
    function refused() {
        credentialError = true
        busy = false
        usernameField.input.forceActiveFocus()
    }

    function submit() {
        if (busy)
            return
        credentialError = false
        busy = true
        if (proxyManager)
            proxyManager.applyAuthInfo(usernameField.text, passwordField.text)
    }

    objectName: "proxyCredentialsPopup"
    title: I18n.dTr("setting", "tr_proxy_credentials_popup_title")
    minimumWidth: 390
    minimumHeight: 370
    width: 390
    height: 370
    color: DesignTokens.colorBackgroundPanelBase

    onClosing: function (event) {
        event.accepted = false
        root.close()
    }

    Component.onCompleted: {
        const anchor = settingsWindow ? settingsWindow : mainWindow
        if (anchor) {
            x = anchor.x + (anchor.width - width) / 2
            y = anchor.y + (anchor.height - height) / 2
        }
        if (proxyManager) {
            usernameField.text = proxyManager.testingUsername
            passwordField.text = proxyManager.testingPassword
        }
        visible = true
        requestActivate()
        usernameField.input.forceActiveFocus()
    }

    FramelessWindowResizeHelper {
        objectName: "proxyCredentialsMoveArea"
        targetWindow: root
    }

    Shortcut {
        sequences: ["Enter", "Return"]
        onActivated: root.submit()
    }

    Shortcut {
        sequence: "Esc"
        onActivated: root.close()
    }

    Column {
        id: content
        anchors.fill: parent
        anchors.margins: DesignTokens.sizeSpacingMedium
        spacing: DesignTokens.sizeSpacingSmall

        Text {
            objectName: "proxyCredentialsTitle"
            width: content.width
            text: root.title
            size: DesignTokens.sizeFontLarge
            weight: DesignTokens.weightFontBold
            heading: true
            wrapMode: Text.Wrap
        }

        Text {
            objectName: "proxyCredentialsDescription"
            width: content.width
            textFormat: Text.StyledText
            wrapMode: Text.Wrap
            text: I18n.dTr("setting", "tr_proxy_credentials_popup_description")
                  .arg("<nobr>" + root.proxyAddress + "</nobr>")
        }

        TextField {
            id: usernameField
            objectName: "proxyCredentialsUsername"
            width: content.width
            placeholder.text: I18n.dTr("control", "tr_username")
            input.inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            displayError: root.credentialError
        }

        TextField {
            id: passwordField
            objectName: "proxyCredentialsPassword"
            width: content.width
            placeholder.text: I18n.dTr("control", "tr_password")
            input.echoMode: TextInput.Password
            input.inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
            displayError: root.credentialError
        }
    }

    Row {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: DesignTokens.sizeSpacingMedium
        spacing: DesignTokens.sizeSpacingXSmall

        Button {
            objectName: "proxyCredentialsCancel"
            flat: true
            text: I18n.dTr("control", "tr_cancel")
            onClicked: root.close()
        }

        ButtonAccent {
            objectName: "proxyCredentialsSubmit"
            busy: root.busy
            text: I18n.dTr("control", "tr_submit")
            onClicked: root.submit()
        }
    }
}
