import QtQuick
import qtvexo
import Korvanta.Util
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// Chooses who the speaker view shows large. A talking participant becomes the speaker only after
// a threshold that shortens the more they have been contributing, so coughs and short remarks do
// not make the picture jump. Every participant who may be the speaker has a delegate that keeps
// their importance; a participant who stops qualifying loses it and starts afresh.
Item {
    id: root

    // A participant list, one user per row in the role "user" (the speaker view's proxy model).
    property var model: null
    readonly property QtObject speaker: internal.speaker
    readonly property QtObject prospect: internal.prospect

    readonly property QtObject settings: (typeof app !== "undefined" && app && app.speakerViewSettings)
                                         || internal.defaultSettings
    readonly property int vipCount: (typeof app !== "undefined" && app && app.vipUserProxyModel)
                                    ? app.vipUserProxyModel.size : 0
    readonly property bool spectatorFeatureEnabled: (typeof app !== "undefined" && app && app.spectatorUtilities)
                                                    ? app.spectatorUtilities.spectatorFeatureEnabledInRoom : false
    readonly property int modelSize: rows.count

    function userFacts(user) {
        if (!user)
            return { "exists": false }
        return {
            "exists": true,
            "self": user.self,
            "vip": user.vip,
            "interpreter": user.interpreter,
            "spectator": user.spectator,
            "inSameSubroom": user.inSameSubroom,
            "connected": user.state === UserState.Connected,
            "talking": user.talking,
            "videoAllowed": user.videoAllowed,
            "faceDecoder": !!user.videoFace && !!user.videoFace.videoDecoder
        }
    }

    function canBeSpeaker(user) {
        return StageArithmetic.speakerEligible(userFacts(user), {
            "vipCount": root.vipCount,
            "modelSize": root.modelSize,
            "spectatorFeature": root.spectatorFeatureEnabled
        })
    }

    function canBeActiveSpeaker(user) {
        return canBeSpeaker(user) && user.state === UserState.Connected
    }

    // The delegate that keeps a participant's importance, or null while they cannot be the speaker.
    function candidateFor(user) {
        for (let row = 0; row < rows.count; ++row) {
            const entry = rows.objectAt(row)
            if (entry && entry.candidate && entry.candidate.user === user)
                return entry.candidate
        }
        return null
    }

    function chooseNextSpeaker() {
        const current = internal.speaker
        const visited = []
        for (let row = 0; row < rows.count; ++row) {
            const entry = rows.objectAt(row)
            const candidate = entry ? entry.candidate : null
            if (!candidate || !canBeSpeaker(candidate.user)) {
                visited.push(null)
                continue
            }
            visited.push({
                "score": StageArithmetic.speakerScore(userFacts(candidate.user)),
                "current": candidate.user === current
            })
        }
        const chosen = StageArithmetic.nextSpeakerRow(visited)
        if (chosen >= 0)
            internal.speaker = rows.objectAt(chosen).candidate.user
    }

    // A speaker who no longer qualifies is cleared; one who is not connected (on break) gives way
    // to the best other participant, and stays only when nobody else can take the place.
    function ensureValidSpeaker() {
        if (rows.count === 0) {
            internal.speaker = null
            return
        }
        if (internal.speaker && !canBeSpeaker(internal.speaker))
            internal.speaker = null
        if (!canBeActiveSpeaker(internal.speaker))
            chooseNextSpeaker()
    }

    function offerProspect(user, thresholdTime) {
        if (!user || user === internal.prospect || user === internal.speaker)
            return
        internal.prospect = user
        prospectTimer.arm(thresholdTime)
    }

    function withdrawProspect(user) {
        if (!user || internal.prospect !== user)
            return
        internal.prospect = null
        prospectTimer.stop()
    }

    visible: false
    onVipCountChanged: Qt.callLater(ensureValidSpeaker)

    QtObject {
        id: internal

        property QtObject speaker: null
        property QtObject prospect: null
        readonly property SpeakerViewSettings defaultSettings: SpeakerViewSettings {}
        // Any change that can disqualify the speaker (state, subroom, spectator, VIP, leaving).
        readonly property bool speakerValid: root.canBeActiveSpeaker(speaker)

        onSpeakerValidChanged: {
            if (!speakerValid)
                Qt.callLater(root.ensureValidSpeaker)
        }
    }

    // The prospect takes the place once the threshold has really passed.
    WallClockTimer {
        id: prospectTimer
        onElapsed: {
            const prospect = internal.prospect
            internal.prospect = null
            if (prospect && root.canBeSpeaker(prospect))
                internal.speaker = prospect
        }
    }

    // The first choice on entering a room waits until the delegates have settled.
    Timer {
        id: settleTimer
        interval: 100
        onTriggered: root.ensureValidSpeaker()
    }

    Instantiator {
        id: rows

        model: root.model
        onObjectAdded: Qt.callLater(root.ensureValidSpeaker)
        onObjectRemoved: Qt.callLater(root.ensureValidSpeaker)

        delegate: QtObject {
            id: row

            required property QtObject user
            readonly property bool eligible: root.canBeSpeaker(user)
            readonly property QtObject candidate: candidates.count > 0 ? candidates.objectAt(0) : null

            readonly property Instantiator candidates: Instantiator {
                model: row.eligible ? 1 : 0
                delegate: SpeakerCandidate {
                    user: row.user
                }
                onObjectAdded: settleTimer.restart()
            }
        }
    }

    // One participant who may be the speaker: their importance, threshold and talk timers.
    component SpeakerCandidate: QtObject {
        id: candidate

        required property QtObject user
        property real importance: 0.5
        property bool activeContributor: false
        readonly property bool talking: !!user && user.talking
        readonly property int thresholdTime: StageArithmetic.speakerThresholdTime(
                                                 importance, root.settings.minThresholdTime,
                                                 root.settings.maxThresholdTime)

        function talkingStarted() {
            cooldownTimer.stop()
            contributorTimer.restart()
        }

        onTalkingChanged: {
            if (talking) {
                talkingStarted()
                return
            }
            contributorTimer.stop()
            if (activeContributor)
                cooldownTimer.restart()
            root.withdrawProspect(user)
        }
        Component.onCompleted: {
            if (talking)
                talkingStarted()
        }
        Component.onDestruction: root.withdrawProspect(user)

        // Offers the talking participant as prospect at once and again every period.
        readonly property Timer promotionTimer: Timer {
            interval: root.settings.promotionTimerInterval
            repeat: true
            triggeredOnStart: true
            running: candidate.talking
            onTriggered: root.offerProspect(candidate.user, candidate.thresholdTime)
        }

        readonly property Timer contributorTimer: Timer {
            interval: root.settings.activeContributorThresholdTime
            onTriggered: candidate.activeContributor = true
        }

        readonly property Timer cooldownTimer: Timer {
            interval: StageArithmetic.scaledInterval(root.settings.activeContributorCooldownTime)
            onTriggered: candidate.activeContributor = false
        }

        readonly property Timer importanceTimer: Timer {
            interval: root.settings.importanceDeterminatorTimerInterval
            repeat: true
            running: candidate.talking || candidate.importance > 0.1
            onTriggered: candidate.importance = StageArithmetic.nextImportance(
                             candidate.importance, candidate.talking, candidate.activeContributor,
                             root.settings.growthFactor, root.settings.decayFactor)
        }

        // Recent speakers keep their camera stream, so they can be shown again without waiting.
        readonly property UserVideoDownstreamEnabler downstreamEnabler: UserVideoDownstreamEnabler {
            userMedia: candidate.importance > root.settings.downstreamCutoffImportanceThreshold
                       && candidate.user ? candidate.user.videoFace : null
        }
    }
}
