import QtQuick
import Quintel
import Korvanta.Style.Tokens
import Korvanta.UIKit

// One spoken passage: who said it and when, then the text, which is updated in place while the
// speaker goes on. From the second change on a dot in the corner shows that the passage is still
// growing. A screen reader hears each passage once, after it has been quiet for a while.
Rectangle {
    id: root

    property QtObject chat: null
    property QtObject settings: typeof app !== "undefined" && app ? app.settings : null
    property QtObject announcements: typeof app !== "undefined" && app ? app.accessibleAnnouncements : null
    property bool debugTranscriptions: typeof app !== "undefined" && app ? app.enableDebugTranscriptions === true : false

    readonly property bool translation: !!chat && chat.language !== chat.sourceLanguage
    readonly property string displayName: !chat ? "" : chat.fromDisplayName + (debugTranscriptions && translation ? " (t)" : "")
    readonly property string message: !chat ? "" : (debugTranscriptions ? chat.language + ": " : "") + chat.text
    readonly property string timeText: chat && chat.timestamp
                                       ? new Date(chat.timestamp).toLocaleTimeString(Qt.locale(), Locale.ShortFormat) : ""
    readonly property string headerText: I18n.dTr("transcription", "tr_transcription_message_from")
                                         .arg(chat ? chat.fromDisplayName : "").arg(timeText)
    readonly property real fontSize: {
        const value = settings && settings.transcriptionFontSize ? Number(settings.transcriptionFontSize.value) : NaN
        return isFinite(value) && value > 0 ? value : DesignTokens.sizeFontMedium
    }
    readonly property bool updateIndicatorShown: indicatorTimer.running
    readonly property int changeCount: internal.changes
    readonly property alias readoutTimer: readoutTimer

    objectName: "listItemTranscriptionMessage"
    implicitWidth: 320
    implicitHeight: column.implicitHeight + 2 * DesignTokens.sizeSpacingXSmall
    color: DesignTokens.colorBackgroundPanelChatBubbleOtherBase
    radius: DesignTokens.sizeRadiusMedium
    activeFocusOnTab: true

    Accessible.role: Accessible.StaticText
    Accessible.name: headerText
    Accessible.description: chat ? chat.text : ""

    Behavior on height {
        NumberAnimation {
            duration: DesignTokens.timeDurationSlow
        }
    }

    Component.onCompleted: internal.restartReadout()
    onChatChanged: {
        internal.changes = 0
        internal.restartReadout()
    }

    Connections {
        target: root.chat
        ignoreUnknownSignals: true

        function onTextChanged() {
            ++internal.changes
            if (internal.changes >= 2)
                indicatorTimer.restart()
            internal.restartReadout()
        }
    }

    QtObject {
        id: internal

        property int changes: 0

        function restartReadout() {
            if (root.chat && root.announcements && root.announcements.includeTranscriptionMessageLiveReadout === true)
                readoutTimer.restart()
        }
    }

    // Waits for a pause in the speech, so a passage that grows word by word is read once.
    Timer {
        id: readoutTimer

        interval: 5000
        onTriggered: {
            if (root.chat && root.announcements)
                root.announcements.announceTranscriptionMessage(root.headerText + ": " + root.chat.text)
        }
    }

    Timer {
        id: indicatorTimer

        interval: 3000
    }

    Rectangle {
        objectName: "listItemTranscriptionMessageUpdateDot"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: DesignTokens.sizeSpacingXxSmall
        width: 6
        height: 6
        radius: 3
        color: DesignTokens.colorFeedbackInfoBase
        visible: indicatorTimer.running
    }

    Column {
        id: column

        x: DesignTokens.sizeSpacingSmall
        y: DesignTokens.sizeSpacingXSmall
        width: root.width - 2 * DesignTokens.sizeSpacingSmall
        spacing: DesignTokens.sizeSpacingXxSmall

        Item {
            width: parent.width
            height: Math.max(nameText.implicitHeight, timeLabel.implicitHeight)

            Text {
                id: nameText

                objectName: "listItemTranscriptionMessageName"
                anchors.left: parent.left
                anchors.right: timeLabel.left
                anchors.rightMargin: DesignTokens.sizeSpacingXSmall
                text: root.displayName
                textFormat: Text.PlainText
                weight: DesignTokens.weightFontMedium
                elide: Text.ElideRight
                // Names read left to right whatever script the text is in.
                horizontalAlignment: Text.AlignLeft
                LayoutMirroring.enabled: false
                accessible: false
            }

            Text {
                id: timeLabel

                objectName: "listItemTranscriptionMessageTime"
                anchors.right: parent.right
                text: root.timeText
                textFormat: Text.PlainText
                size: DesignTokens.sizeFontSmall
                color: DesignTokens.colorFontHint
                accessible: false
            }
        }

        Text {
            objectName: "listItemTranscriptionMessageText"
            width: parent.width
            text: root.message
            textFormat: Text.PlainText
            size: root.fontSize
            wrapMode: Text.Wrap
            // Large glyphs stay crisp with the Qt renderer.
            renderType: root.fontSize > 17 ? Text.QtRendering : Text.NativeRendering
            accessible: false
        }
    }
}
