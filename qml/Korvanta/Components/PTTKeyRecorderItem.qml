import QtQuick
import qtvexo 1.0
import Korvanta.Style.Tokens
import Korvanta.UIKit

// Shows the stored push-to-talk combination and records a new one with the main window's key
// recorder. A click starts recording; a second click saves a recorded combination or cancels.
Column {
    id: root

    readonly property QtObject recorder: typeof app !== "undefined" && app ? app.pttKeyRecorderHelper || null : null
    readonly property var storedKeys: typeof app !== "undefined" && app && app.settings && app.settings.pushToTalkKeys
                                      && app.settings.pushToTalkKeys.value ? app.settings.pushToTalkKeys.value : []
    readonly property bool recording: !!recorder && recorder.enabled
    readonly property bool receiving: recording && recorder.pressedKeys.length > 0 && !recorder.sequenceRecordingFinished
    readonly property bool received: recording && recorder.lastSequence.length > 0
    readonly property bool hovered: hover.hovered
    readonly property string state: receiving ? "receiving" : received ? "received" : recording ? "recording"
                                                                                             : hovered ? "hovered" : ""
    readonly property var sequence: receiving ? recorder.pressedKeys : received ? recorder.lastSequence : storedKeys
    readonly property string sequenceText: recorder ? recorder.keyList2String(sequence) : ""
    readonly property string buttonText: received ? I18n.dTr("control", "tr_save")
                                                  : recording ? I18n.dTr("control", "tr_cancel") : I18n.dTr("control", "tr_edit")
    readonly property string warningText: recording ? I18n.dTr("setting", "tr_ptt_app_shortcuts_disabled") : ""

    function toggle() {
        if (!recorder) {
            console.warn("PTTKeyRecorderItem: no key recorder")
            return
        }
        if (!recorder.enabled) {
            // The field takes the keyboard, so the keys being recorded do not also act on the
            // control that had it (Enter would toggle a focused switch).
            field.forceActiveFocus()
            recorder.enabled = true
            return
        }
        if (recorder.validSequence)
            recorder.save()
        else
            recorder.cancel()
    }

    objectName: "pttKeyRecorderItem"
    width: parent ? parent.width : 0
    spacing: DesignTokens.sizeSpacingXxSmall

    Rectangle {
        id: field

        objectName: "pttKeyRecorderField"
        width: root.width
        height: DesignTokens.sizeHeightInputLarge
        radius: DesignTokens.sizeRadiusInputMedium
        color: root.hovered ? DesignTokens.colorBackgroundControlHover : DesignTokens.colorBackgroundPanelListItemUp
        border.width: 1
        border.color: root.recording ? DesignTokens.colorFeedbackDangerBase : DesignTokens.colorBorderInputBase

        Keys.onPressed: function (event) {
            if (root.recording)
                event.accepted = true
        }

        SequentialAnimation on opacity {
            running: root.recording
            loops: Animation.Infinite
            alwaysRunToEnd: true
            NumberAnimation { to: 0.4; duration: 800 }
            NumberAnimation { to: 1; duration: 600 }
        }

        Text {
            objectName: "pttKeyRecorderText"
            anchors.left: parent.left
            anchors.leftMargin: DesignTokens.sizeSpacingSmall
            anchors.right: label.left
            anchors.verticalCenter: parent.verticalCenter
            elide: Text.ElideRight
            font.weight: DesignTokens.weightFontMedium
            text: root.sequenceText
        }

        Rectangle {
            id: label

            objectName: "pttKeyRecorderLabel"
            anchors.right: parent.right
            anchors.rightMargin: DesignTokens.sizeSpacingXxSmall
            anchors.verticalCenter: parent.verticalCenter
            height: parent.height - 2 * DesignTokens.sizeSpacingXxSmall
            width: labelText.implicitWidth + 2 * DesignTokens.sizeSpacingSmall
            radius: DesignTokens.sizeRadiusInputMedium
            color: root.recording && !root.received ? DesignTokens.colorFeedbackDangerBase
                                                    : root.hovered ? DesignTokens.colorBackgroundButtonDefaultHover
                                                                   : DesignTokens.colorBackgroundButtonDefaultBase

            Behavior on width {
                NumberAnimation { duration: DesignTokens.timeDurationXFast }
            }

            Text {
                id: labelText
                anchors.centerIn: parent
                text: root.buttonText
            }
        }

        HoverHandler {
            id: hover
            cursorShape: Qt.PointingHandCursor
        }

        TapHandler {
            onTapped: root.toggle()
        }
    }

    TextSecondary {
        objectName: "pttKeyRecorderWarning"
        width: root.width
        wrapMode: Text.WordWrap
        visible: text !== ""
        text: root.warningText
    }
}
