import QtQuick
import QtTest
import Korvanta.Components.Reactions

// The reaction effects drawn for real (OpenGL under Xvfb): the confetti falls into the stage in
// its colours, and a reaction's picture rises from the bottom.
TestCase {
    id: testCase
    name: "ReactionsDrawn"
    width: 400
    height: 300
    visible: true
    when: windowShown

    Rectangle {
        id: stage
        anchors.fill: parent
        color: "black"

        ParticleEffectConfetti {
            id: confetti
            anchors.fill: parent
        }

        ParticleEffectReaction {
            id: reaction
            anchors.fill: parent
        }
    }

    function test_drawnWithOpenGL() {
        compare(GraphicsInfo.api, GraphicsInfo.OpenGL)
    }

    // The share of sampled pixels in the band [top, bottom) that are not black, and whether any
    // of them is strongly coloured.
    function coverage(top, bottom) {
        const image = grabImage(stage)
        let lit = 0
        let samples = 0
        let coloured = false
        for (let y = Math.floor(top); y < bottom; y += 3) {
            for (let x = 0; x < image.width; x += 3) {
                const c = image.pixel(x, y)
                ++samples
                if (c.r + c.g + c.b > 0.15) {
                    ++lit
                    if (Math.max(c.r, c.g, c.b) - Math.min(c.r, c.g, c.b) > 0.3)
                        coloured = true
                }
            }
        }
        return { share: lit / samples, coloured: coloured }
    }

    function test_confettiFallsIntoTheStage() {
        compare(coverage(0, stage.height).share, 0)
        confetti.pulse(1400)
        tryVerify(function () {
            const seen = coverage(0, stage.height)
            return seen.share > 0.002 && seen.coloured
        }, 10000, "no coloured confetti on the stage")
        tryVerify(function () { return !confetti.active }, 20000)
        tryVerify(function () { return coverage(0, stage.height).share === 0 }, 5000)
    }

    function test_heartRisesFromTheBottom() {
        reaction.pulse = false
        reaction.emitHeart()
        tryVerify(function () { return coverage(0, stage.height).coloured }, 10000, "no heart drawn")
        tryVerify(function () { return !reaction.active }, 20000)
    }
}
