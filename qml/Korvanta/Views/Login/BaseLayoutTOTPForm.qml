import QtQuick
import qtvexo
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The common column of the second-factor forms and of the expired-session notice: title,
// description, the form's input, its error message and up to two buttons.
Column {
    id: root

    // The log-in errors the forms show (the same values as LoginView.ErrorType).
    enum ErrorType {
        NoError = 0,
        NoCredentials = 1,
        WrongCredentials = 2,
        InvalidLengthCredentials = 3,
        RefreshTokenExpired = 4,
        TokenOutdated = 5,
        Timeout = 6,
        UnknownError = 7
    }

    property string title: ""
    property string description: ""
    property alias errorMessage: errorMessageItem.text
    property string primaryButtonLabel: ""
    property string secondaryButtonLabel: ""
    property bool busy: false
    property alias userInputContent: inputSlot.data
    readonly property alias errorMessageItem: errorMessageItem
    readonly property alias primaryButton: primaryButton
    readonly property alias secondaryButton: secondaryButton

    signal buttonPrimaryClicked()
    signal buttonSecondaryClicked()

    width: parent ? parent.width : implicitWidth
    spacing: DesignTokens.sizeSpacingSmall
    padding: DesignTokens.sizeSpacingSmall

    TextH3 {
        objectName: root.objectName + "Title"
        width: root.width - 2 * root.padding
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        text: root.title
    }

    TextSecondary {
        objectName: root.objectName + "Description"
        width: root.width - 2 * root.padding
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignHCenter
        text: root.description
    }

    Item {
        id: inputSlot
        width: root.width - 2 * root.padding
        height: childrenRect.height
        visible: children.length > 0
    }

    ErrorMessage {
        id: errorMessageItem
        objectName: root.objectName + "ErrorMessage"
        width: root.width - 2 * root.padding
        onLinkActivated: link => {
            if (link === "network-check" && App.appState)
                App.appState.gotoNetworkCheck()
        }
    }

    ButtonAccent {
        id: primaryButton
        objectName: root.objectName + "PrimaryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        height: DesignTokens.sizeHeightButtonXLarge
        preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxLarge
        visible: text !== ""
        busy: root.busy
        text: root.primaryButtonLabel
        onClicked: root.buttonPrimaryClicked()
    }

    Button {
        id: secondaryButton
        objectName: root.objectName + "SecondaryButton"
        anchors.horizontalCenter: parent.horizontalCenter
        height: DesignTokens.sizeHeightButtonXLarge
        preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxLarge
        flat: true
        visible: text !== ""
        text: root.secondaryButtonLabel
        onClicked: root.buttonSecondaryClicked()
    }
}
