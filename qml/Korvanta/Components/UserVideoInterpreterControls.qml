import QtQuick
import qtvexo
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Over an interpreter's tile, while the pointer is on it: who this is and the switch that makes
// the listener hear this interpreter. Only one interpreter is heard at a time.
Item {
    id: root

    property QtObject user: null
    property QtObject interpreterManager: App.interpreterManager ? App.interpreterManager : null
    // Set by the pointer; a test sets it directly.
    property bool hovered: hover.hovered

    readonly property bool activeInterpreter: !!user && !!interpreterManager && user.id !== ""
                                              && interpreterManager.activeInterpreter === user.id
    readonly property bool titleShown: titleText.implicitWidth <= width - 2 * DesignTokens.sizeSpacingXSmall
    readonly property bool nameShown: titleShown && nameText.implicitWidth <= width - 2 * DesignTokens.sizeSpacingXSmall
    readonly property bool fullButton: DesignTokens.sizeWidthButtonMinWidthLarge < width - DesignTokens.sizeSpacingSmall
    readonly property string buttonText: activeInterpreter ? I18n.dTr("transcription", "tr_turn_off")
                                                           : I18n.dTr("transcription", "tr_turn_on")

    function toggle() {
        if (!interpreterManager || !user)
            return
        // Choosing one replaces the one heard before.
        interpreterManager.activeInterpreter = activeInterpreter ? "" : user.id
    }

    objectName: "userVideoInterpreterControls"

    HoverHandler {
        id: hover
    }

    Rectangle {
        objectName: "userVideoInterpreterOverlay"
        anchors.fill: parent
        color: DesignTokens.colorBaseBlack
        opacity: root.hovered ? 0.7 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationFast
            }
        }
    }

    Column {
        objectName: "userVideoInterpreterColumn"
        anchors.centerIn: parent
        width: parent.width
        spacing: DesignTokens.sizeSpacingXxSmall
        opacity: root.hovered ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: DesignTokens.timeDurationFast
            }
        }

        Text {
            id: titleText

            objectName: "userVideoInterpreterTitle"
            anchors.horizontalCenter: parent.horizontalCenter
            text: I18n.dTr("transcription", "tr_interpreter")
            textFormat: Text.PlainText
            color: DesignTokens.colorBaseWhite
            size: DesignTokens.sizeFontXLarge
            weight: DesignTokens.weightFontMedium
            opacity: root.titleShown ? 1 : 0
            height: root.titleShown ? implicitHeight : 0
        }

        Text {
            id: nameText

            objectName: "userVideoInterpreterName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: root.user ? root.user.name : ""
            textFormat: Text.PlainText
            color: DesignTokens.colorBaseWhite
            size: DesignTokens.sizeFontLarge
            opacity: root.nameShown ? 1 : 0
            height: root.nameShown ? implicitHeight : 0
        }

        Button {
            id: fullButtonItem

            objectName: "userVideoInterpreterButton"
            anchors.horizontalCenter: parent.horizontalCenter
            preferredWidth: DesignTokens.sizeWidthButtonMinWidthLarge
            height: DesignTokens.sizeHeightButtonMedium
            type: root.activeInterpreter ? ComponentStyle.ButtonType.Danger : ComponentStyle.ButtonType.Accent
            icon.source: root.activeInterpreter ? Icons.iconVolumeOff : Icons.iconVolumeUp
            text: root.buttonText
            visible: root.fullButton
            Accessible.ignored: true
            onClicked: root.toggle()
        }

        ButtonRound {
            objectName: "userVideoInterpreterSlimButton"
            anchors.horizontalCenter: parent.horizontalCenter
            width: parent.width
            preferredWidth: parent.width
            maximumWidth: parent.width
            size: DesignTokens.sizeHeightButtonMedium
            type: root.activeInterpreter ? ComponentStyle.ButtonType.Danger : ComponentStyle.ButtonType.Accent
            icon.source: root.activeInterpreter ? Icons.iconVolumeOff : Icons.iconVolumeUp
            text: root.buttonText
            visible: !root.fullButton
            Accessible.ignored: true
            onClicked: root.toggle()
        }
    }
}
