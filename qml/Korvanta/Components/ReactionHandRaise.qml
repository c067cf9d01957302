import QtQuick
import QtQuick.Templates as T
import Quintel
import Korvanta.Assets.Icons
import Korvanta.UIKit

// The raised hand on a participant's video: it appears, waves, and, while several hands are
// raised, carries the position of this one in the queue. Hosts lower it with a tap.
EmojiIcon {
    id: root

    property QtObject user: null
    readonly property int queueLength: internal.model ? (internal.revision, internal.countOf(internal.model)) : 0
    readonly property int queuePosition: internal.model && root.user
                                         && typeof internal.model.getUserQueuePosition === "function"
                                         ? (internal.revision, root.queueLength, internal.model.getUserQueuePosition(root.user))
                                         : -1
    readonly property bool hasQueue: queueLength > 1
    readonly property bool isNextInQueue: queuePosition === 1
    readonly property bool canLowerHand: internal.helpers !== null
                                         && internal.helpers.localUserCanLowerRaisedHandOfUser(root.user, true) === true

    emojiIcon: EmojiIcons.raiseHand
    transformOrigin: Item.Bottom
    opacity: 0
    scale: 0.9

    onIsNextInQueueChanged: {
        if (isNextInQueue && !appearance.running)
            wave.restart()
    }

    Component.onCompleted: appearance.start()

    QtObject {
        id: internal

        readonly property QtObject main: typeof app !== "undefined" && app ? app : null
        readonly property QtObject model: main && main.raisedHandsProxyModelAll ? main.raisedHandsProxyModelAll : null
        readonly property QtObject helpers: main && main.helpers ? main.helpers : null
        // Bumped on every change of the queue, so the position is read again.
        property int revision: 0

        function countOf(model) {
            if (model.size !== undefined)
                return model.size
            return model.rowCount()
        }
    }

    Connections {
        target: internal.model
        ignoreUnknownSignals: true
        function onRowsInserted() { ++internal.revision }
        function onRowsRemoved() { ++internal.revision }
        function onRowsMoved() { ++internal.revision }
        function onLayoutChanged() { ++internal.revision }
        function onModelReset() { ++internal.revision }
        function onDataChanged() { ++internal.revision }
    }

    SequentialAnimation {
        id: appearance
        ParallelAnimation {
            NumberAnimation { target: root; property: "opacity"; to: 1; duration: 200; easing.type: Easing.InOutQuad }
            NumberAnimation { target: root; property: "scale"; from: 0.9; to: 1; duration: 200; easing.type: Easing.InOutQuad }
        }
        ScriptAction { script: wave.restart() }
    }

    SequentialAnimation {
        id: wave
        objectName: "reactionHandRaiseWave"
        PauseAnimation { duration: 250 }
        NumberAnimation { target: root; property: "rotation"; to: -30; duration: 200; easing.type: Easing.InOutQuad }
        NumberAnimation { target: root; property: "rotation"; to: 0; duration: 320; easing.type: Easing.InOutQuad }
    }

    Text {
        objectName: "reactionHandRaiseNumber"
        anchors.centerIn: parent
        anchors.verticalCenterOffset: root.size * 0.35
        anchors.horizontalCenterOffset: root.queuePosition < 10 ? -root.size * 0.08 : 0
        visible: root.hasQueue && root.queuePosition > 0
        text: root.queuePosition > 0 ? String(root.queuePosition) : ""
        color: "#6E3A00"
        size: Math.max(1, Math.round(root.size * 0.3))
        weight: Font.Bold
        accessible: false
    }

    HoverHandler {
        id: hover
        enabled: root.canLowerHand
        cursorShape: Qt.PointingHandCursor
    }

    TapHandler {
        objectName: "reactionHandRaiseTap"
        enabled: root.canLowerHand
        onTapped: {
            if (internal.helpers)
                internal.helpers.toggleUserHandState(root.user)
        }
    }

    T.ToolTip.visible: hover.hovered && root.canLowerHand
    T.ToolTip.text: I18n.dTr("reaction", "tr_lower_hand")
}
