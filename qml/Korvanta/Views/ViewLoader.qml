import QtQuick
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// Loads one full-window view a while after it is wanted and fades it in and out: the view is
// created `loadDelay` after `load` turns true and shown 300 ms after that; while it waits the
// shared busy indicator covers the gap. A view that is no longer wanted fades out at once and is
// destroyed once it is invisible, so a state shorter than the delay never creates its view. Both
// delays run on the wall clock: the user waits real time however the frames are paced.
Loader {
    id: loader

    property bool load: false
    property int loadDelay: 500

    readonly property bool shown: status === Loader.Ready && load && internal.delayPassed && !showDelayTimer.running
    readonly property bool animating: opacityAnimator.running || scaleAnimator.running

    active: !internal.recreating && ((load && !loadDelayTimer.running && internal.delayPassed) || animating
                                     || opacity > 0)
    asynchronous: true
    visible: opacity > 0 || animating
    opacity: shown ? 1 : 0
    scale: shown ? 1 : DesignTokens.scaleAnimationViewStart

    onLoadChanged: {
        if (load) {
            internal.delayPassed = false
            // A view still fading out belongs to the state that was left: coming back gets a new one.
            internal.stale = item !== null
            loadDelayTimer.arm(loader.loadDelay)
        } else {
            loadDelayTimer.stop()
        }
    }

    Component.onCompleted: {
        showDelayTimer.arm(internal.showDelay)
        if (load)
            loadDelayTimer.arm(loader.loadDelay)
    }

    Behavior on opacity {
        OpacityAnimator {
            id: opacityAnimator
            duration: DesignTokens.timeDurationNormal
        }
    }
    Behavior on scale {
        ScaleAnimator {
            id: scaleAnimator
            duration: DesignTokens.timeDurationNormal
        }
    }

    QtObject {
        id: internal
        // Whether the last wait for `load` has ended (the timer not running alone does not say
        // so before it first started).
        property bool delayPassed: false
        // The loaded view outlived the state it was made for.
        property bool stale: false
        property bool recreating: false
        readonly property int showDelay: 300
    }

    WallClockTimer {
        id: loadDelayTimer
        objectName: "loadDelayTimer"
        // Its end (or its stop when the state is left) counts once `running` has dropped: the
        // timer's own ticks before the time has passed keep it running.
        onRunningChanged: {
            if (!running) {
                if (internal.stale && loader.load) {
                    internal.recreating = true
                    internal.recreating = false
                }
                internal.stale = false
                internal.delayPassed = loader.load
                showDelayTimer.arm(internal.showDelay)
            }
        }
    }

    WallClockTimer {
        id: showDelayTimer
        objectName: "showDelayTimer"
    }

    AppStateBusyIndicatorEnabler {
        active: loadDelayTimer.running
    }
}
