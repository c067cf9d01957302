import QtQuick

// A single-shot timer held to the wall clock. Quick's own timers advance with the scene graph's
// animation clock, which runs ahead of real time when frames are not paced by the display (vsync
// turned off, a virtual display); waits a user perceives (a screen reader's reading time, a sound
// that waits for the stage) are real time. `arm(ms)` starts the wait afresh; an early tick re-arms
// for what is left, so `running` stays true until the time has really passed, and `elapsed` fires
// then.
Timer {
    id: timer

    property real dueAt: 0
    // The length of the current wait.
    property int span: 0

    signal elapsed()

    function arm(ms) {
        timer.span = ms
        timer.dueAt = Date.now() + ms
        timer.interval = Math.max(1, ms)
        timer.restart()
    }

    repeat: false
    onTriggered: {
        const left = timer.dueAt - Date.now()
        if (left > 0) {
            timer.interval = Math.ceil(left)
            timer.restart()
            return
        }
        timer.elapsed()
    }
}
