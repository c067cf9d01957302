import QtQuick
import QtQuick.Particles

// The confetti shower: four emitters along the top edge, each running for the pulse's duration
// times a random factor. The system is loaded on the first pulse and unloads itself once the
// last particle has landed; the first pulse waits 200 ms after loading so that the particle
// image is ready (otherwise blank squares fly). A pulse while confetti is flying adds to it.
Loader {
    id: effect

    property color color1: "#FE5677"
    property color color2: "#22C6E2"
    property color color3: "#47ED9D"
    property color color4: "#FF9B71"
    property real colorVariation: 0.15
    // The duration of the last pulse asked for.
    property int duration: 0
    // True once the loaded system is past its start delay and pulses at once.
    readonly property bool ready: status === Loader.Ready && item !== null && item.started

    function pulse(duration) {
        effect.duration = duration
        if (ready)
            item.pulse()
        else
            active = true
    }

    active: false
    sourceComponent: ParticleSystem {
        id: system

        property bool started: false
        // True once the first particle flew: an empty system before that is merely starting.
        property bool flown: false

        function pulse() {
            for (var i = 0; i < emitters.length; ++i)
                emitters[i].pulse(Math.round(effect.duration * (0.8 + Math.random() * 0.6)))
        }

        readonly property var emitters: [emitter1, emitter2, emitter3, emitter4]

        anchors.fill: parent
        onEmptyChanged: {
            if (!empty)
                flown = true
            else if (flown)
                effect.active = false
        }

        Timer {
            objectName: "confettiStartDelay"
            interval: 200
            running: true
            onTriggered: {
                system.started = true
                system.pulse()
            }
        }

        ConfettiEmitter {
            id: emitter1
            group: "confetti1"
            emitRate: 60
            size: 24
            sizeVariation: 18
            spread: 20
            speed: 1100
        }
        ConfettiEmitter {
            id: emitter2
            group: "confetti2"
            emitRate: 60
            size: 24
            sizeVariation: 16.2
            spread: 20
            speed: 880
        }
        ConfettiEmitter {
            id: emitter3
            group: "confetti3"
            emitRate: 24
            size: 16.8
            sizeVariation: 9
            spread: 6
            speed: 770
        }
        ConfettiEmitter {
            id: emitter4
            group: "confetti4"
            emitRate: 36
            size: 16.8
            sizeVariation: 9
            spread: 6
            speed: 770
        }

        ConfettiParticle {
            groups: ["confetti1"]
            color: effect.color1
            rotation: 180
            rotationVelocity: -40
        }
        ConfettiParticle {
            groups: ["confetti2"]
            color: effect.color2
            rotation: 20
            rotationVelocity: 120
        }
        ConfettiParticle {
            groups: ["confetti3"]
            color: effect.color3
            rotation: 180
            rotationVelocity: 40
        }
        ConfettiParticle {
            groups: ["confetti4"]
            color: effect.color4
            rotation: 180
            rotationVelocity: -180
        }
    }

    // An emitter across the full width above the top edge, raised by its largest particle and
    // 150 pixels more, throwing downwards.
    component ConfettiEmitter: Emitter {
        id: confettiEmitter

        property real spread: 0
        property real speed: 0

        x: 0
        y: -(size + sizeVariation + 150)
        width: parent ? parent.width : 0
        height: 1
        enabled: false
        lifeSpan: 2200
        maximumEmitted: 240
        velocity: AngleDirection {
            angle: 90
            angleVariation: confettiEmitter.spread
            magnitude: confettiEmitter.speed
            magnitudeVariation: 250
        }
    }

    component ConfettiParticle: ImageParticle {
        source: "qrc:/qt/qml/Korvanta/Assets/Particles/particle_confetti.png"
        colorVariation: effect.colorVariation
        entryEffect: ImageParticle.Fade
        xVector: PointDirection { xVariation: 0.1 }
        yVector: PointDirection { y: 0.5; yVariation: 0.1 }
    }
}
