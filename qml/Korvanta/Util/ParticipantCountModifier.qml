import QtQuick

// Lowers the participant count that picks the face camera's bandwidth step while the self user
// speaks, so the speaker's picture gets the bandwidth of a small room. A cough never counts: only
// talking without a pause for talkDelay does; after silenceDelay of silence the count rises back
// over recoveryDuration, slowly at first. With a VIP present the speaker view only switches between
// VIPs, so the count stays real.
QtObject {
    id: root

    property int input: 0
    readonly property int output: root.vipPresent
        ? root.input : Math.floor(Math.max(root.input - root.input * root.qualityPct, 1))

    // The share of the count taken away: 1 while speaking, 0 in silence.
    property real qualityPct: 0

    property int talkDelay: 1000
    property int silenceDelay: 2000
    property int recoveryDuration: 30000

    readonly property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    readonly property bool talking: root.selfUser ? root.selfUser.talking === true : false
    readonly property bool vipPresent: typeof app !== "undefined" && app && app.vipUserProxyModel
        ? app.vipUserProxyModel.size > 0 : false

    readonly property Timer talkTimer: Timer {
        interval: root.talkDelay
        running: root.talking
        onTriggered: {
            root.recovery.stop()
            root.qualityPct = 1
        }
    }

    readonly property Timer silenceTimer: Timer {
        interval: root.silenceDelay
        running: !root.talking
        onTriggered: {
            if (root.qualityPct > 0)
                root.recovery.start()
        }
    }

    readonly property NumberAnimation recovery: NumberAnimation {
        target: root
        property: "qualityPct"
        to: 0
        duration: root.recoveryDuration
        easing.type: Easing.InCubic
    }
}
