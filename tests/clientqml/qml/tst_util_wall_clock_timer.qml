import QtQuick
import QtTest
import Korvanta.Util

TestCase {
    id: testCase
    name: "UtilWallClockTimer"
    when: windowShown

    property var elapsedAt: []

    WallClockTimer {
        id: timer
        onElapsed: testCase.elapsedAt.push(Date.now())
    }

    function init() {
        timer.stop()
        elapsedAt = []
    }

    // The wait ends no sooner than asked on the wall clock, once, and `running` holds until then.
    function test_elapsesOnceAfterTheWait() {
        const start = Date.now()
        timer.arm(300)
        compare(timer.span, 300)
        verify(timer.running)
        tryVerify(function () { return testCase.elapsedAt.length === 1 }, 3000)
        verify(elapsedAt[0] - start >= 300, "elapsed after " + (elapsedAt[0] - start) + " ms")
        verify(!timer.running)
        wait(100)
        compare(elapsedAt.length, 1)
    }

    // Arming again while the wait runs starts it afresh: one elapse, timed from the second arm.
    function test_armAgainRestartsTheWait() {
        timer.arm(200)
        wait(120)
        const second = Date.now()
        timer.arm(200)
        tryVerify(function () { return testCase.elapsedAt.length === 1 }, 3000)
        verify(elapsedAt[0] - second >= 200, "elapsed after " + (elapsedAt[0] - second) + " ms")
        wait(150)
        compare(elapsedAt.length, 1)
    }

    // A tick that comes before the time (as from an animation clock running ahead) waits for what
    // is left instead of elapsing.
    function test_earlyTickWaitsForTheRest() {
        const start = Date.now()
        timer.arm(400)
        timer.interval = 20 // the next tick comes far too early
        timer.restart()
        wait(60)
        compare(elapsedAt.length, 0, "elapsed on an early tick")
        verify(timer.running)
        tryVerify(function () { return testCase.elapsedAt.length === 1 }, 3000)
        verify(elapsedAt[0] - start >= 400, "elapsed after " + (elapsedAt[0] - start) + " ms")
    }

    // A wait of zero still goes through the timer and elapses.
    function test_zeroWait() {
        timer.arm(0)
        tryVerify(function () { return testCase.elapsedAt.length === 1 }, 1000)
    }
}
