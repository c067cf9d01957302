import QtQuick
import qtvexo 1.0
import Quintel
import Korvanta.Util
import Korvanta.Components

// Watches the health of the audio upstream and of the participants' audio downstreams, and tells
// the user by sound when the connection became unhealthy and when it recovered (on the stage and
// with notifications not switched off).
Object {
    id: observer

    readonly property int upstreamConnectionTimeoutMs: 2000
    readonly property int downstreamErrorHandlerIntervalMs: 1000
    // Debug lines with the whole state on every change.
    property bool extraLogs: false

    readonly property QtObject upstreamHandler: App.streamManager ? App.streamManager.audioUpstreamHandler : null
    readonly property bool upstreamIsLive: !!upstreamHandler && upstreamHandler.state === StreamState.Live
    readonly property bool upstreamHasConnectionError: !!upstreamHandler && upstreamHandler.hasConnectionError
    readonly property bool audioUpstreamConnectionTimeout: upstreamTimeout.triggeredMark
    // Whether the audio upstream should be running: connected, with the right to speak, no break.
    readonly property bool enableUpstream: internal.connected && internal.selfUserAudioAllowed && !internal.coffeeBreak

    // The participants' downstreams: those with an error and those that are up (disjoint counts).
    property int downstreamErrorCount: audioInfo.audioErrorCount
    property int downstreamConnectedCount: audioInfo.connectedCount
    readonly property int elapsedSeconds: internal.elapsedSeconds
    readonly property bool hasDownstreamError: internal.hasDownstreamError

    readonly property bool hasUnhealtyConnection: upstreamHasConnectionError || audioUpstreamConnectionTimeout
                                                  || hasDownstreamError

    readonly property SoundEffect sfxAudioDisconnected: SoundEffect {
        objectName: "sfxAudioDisconnected"
        filename: "qrc:/qt/qml/Korvanta/Assets/Sounds/audio_disconnected.wav"
    }
    readonly property SoundEffect sfxAudioReconnected: SoundEffect {
        objectName: "sfxAudioReconnected"
        filename: "qrc:/qt/qml/Korvanta/Assets/Sounds/audio_reconnected.wav"
    }

    // Seconds of errors after which the downstream error is set: 10 when few streams fail, down to
    // 2 when all fail. The share counts the failing streams among all streams: the failing ones are
    // not among the connected ones, so dividing by the connected alone would give thresholds below
    // 2 s, and a negative one with every stream failing.
    function downstreamErrorThresholdSeconds(failing, connected) {
        const share = failing / Math.max(1, failing + connected)
        return (2 - 10) * share + 10
    }

    function stateAsJson() {
        return JSON.stringify({
            "hasUnhealtyConnection": hasUnhealtyConnection,
            "upstreamConnected": upstreamIsLive,
            "upstreamHandler": {
                "state": upstreamHandler ? upstreamHandler.state : -1,
                "hasConnectionError": upstreamHasConnectionError
            },
            "audioUpstreamConnectionTimeout": audioUpstreamConnectionTimeout,
            "enableUpstream": enableUpstream,
            "downstream": {
                "hasDownstreamError": hasDownstreamError,
                "errorCount": downstreamErrorCount,
                "connectedCount": downstreamConnectedCount,
                "elapsedSeconds": elapsedSeconds
            },
            "clientInfo": {
                "connected": internal.connected,
                "selfUserAudioAllowed": internal.selfUserAudioAllowed,
                "coffeeBreak": internal.coffeeBreak
            }
        })
    }

    function logState() {
        if (extraLogs)
            console.debug("[AudioStateObserver]", stateAsJson())
    }

    onHasUnhealtyConnectionChanged: {
        logState()
        const viewState = App.appState ? App.appState.viewState : AppState.None
        if (viewState !== AppState.Stage || internal.notificationStyle === NotificationLevelModel.Style.Off)
            return
        if (hasUnhealtyConnection)
            sfxAudioDisconnected.play()
        else
            sfxAudioReconnected.play()
    }
    onUpstreamIsLiveChanged: logState()
    onUpstreamHasConnectionErrorChanged: logState()
    onAudioUpstreamConnectionTimeoutChanged: logState()
    onEnableUpstreamChanged: logState()
    onHasDownstreamErrorChanged: logState()
    onDownstreamErrorCountChanged: {
        // The error goes only once no stream fails, so the warning does not flicker while users
        // join and leave.
        if (downstreamErrorCount <= 0)
            internal.hasDownstreamError = false
        logState()
    }
    onDownstreamConnectedCountChanged: logState()
    onElapsedSecondsChanged: logState()

    UserModelAudioInfo {
        id: audioInfo
        sourceModel: typeof app !== "undefined" && app ? app.userProxyModel : null
    }

    // Runs while the upstream should run and is not live; its first expiry marks the timeout,
    // which every start and stop clears.
    Timer {
        id: upstreamTimeout
        objectName: "audioUpstreamTimeout"
        property bool triggeredMark: false
        interval: observer.upstreamConnectionTimeoutMs
        repeat: true
        running: observer.enableUpstream && !observer.upstreamIsLive
        onRunningChanged: triggeredMark = false
        onTriggered: triggeredMark = true
    }

    Timer {
        id: downstreamErrorTimer
        objectName: "audioDownstreamErrorTimer"
        interval: observer.downstreamErrorHandlerIntervalMs
        repeat: true
        running: observer.downstreamErrorCount > 0
        onRunningChanged: {
            if (!running)
                internal.elapsedSeconds = 0
        }
        onTriggered: {
            internal.elapsedSeconds += 1
            const threshold = observer.downstreamErrorThresholdSeconds(observer.downstreamErrorCount,
                                                                       observer.downstreamConnectedCount)
            if (internal.elapsedSeconds >= threshold)
                internal.hasDownstreamError = true
        }
    }

    QtObject {
        id: internal

        property int elapsedSeconds: 0
        property bool hasDownstreamError: false
        readonly property bool connected: !!App.clientService && App.clientService.connected
        readonly property bool coffeeBreak: !!App.clientService && App.clientService.coffeeBreak
        readonly property QtObject selfUser: App.userModel ? App.userModel.self : null
        readonly property bool selfUserAudioAllowed: !!selfUser && selfUser.audioAllowed
        readonly property int notificationStyle: {
            const settings = typeof app !== "undefined" && app ? app.settings : null
            return settings && settings.notificationStyle ? settings.notificationStyle.value
                                                          : NotificationLevelModel.Style.Discreet
        }
    }
}
