import QtQml
import Quintel

// Tuning values of the speaker view: the speaker selection's timers and factors (writable at run
// time) and the speaker layout's fixed sizes.
QtObject {
    // Speaker selection.
    property int promotionTimerInterval: 1200
    property int activeContributorThresholdTime: 1500
    property int activeContributorCooldownTime: 20000
    property int minThresholdTime: 1200
    property int maxThresholdTime: 1500
    property real decayFactor: 0.05
    property real growthFactor: 0.5
    property int importanceDeterminatorTimerInterval: 1000
    property real downstreamCutoffImportanceThreshold: 0.5

    // The web build saves the cross-fade's cost and limits the thumbnails (-1: no limit).
    property bool enableSpeakerVideoCrossfade: !Platform.osWasm
    property int maxFaceVideoThumbVideoCount: Platform.osWasm ? 13 : -1
    property bool showMediaThumbnails: !Platform.osWasm

    // Speaker layout.
    readonly property int mediaSplitLayoutLeftMinWidth: 216
    readonly property int mediaSplitLayoutLeftMaxWidth: 864
    readonly property int mediaSplitLayoutLeftPhoneWidth: 230
    readonly property int mediaSplitLayoutLeftTabletWidth: 320
    readonly property int participantThumbVideosMaxAutoHeight: 144
    readonly property int participantThumbVideosMinHeight: 64
    readonly property int participantThumbVideosPhoneLandscapeHeight: 56
    readonly property int participantThumbVideosPhonePortraitHeight: 96
}
