import QtQuick
import QtQuick.Particles
import Korvanta.Assets.Icons

// The reaction pictures rising from a strip at the bottom of the stage. Each emit function
// remembers its reaction and emits at once when the system is loaded and past its 200 ms start
// delay; otherwise it loads the system, and the delay's end emits the remembered reaction. The
// system unloads itself when its last particle has gone.
Loader {
    id: effect

    // True: each reaction emits for a short while; false: one burst of a single particle.
    property bool pulse: true
    // The group of the reaction asked for last.
    property string reaction: ""
    readonly property bool ready: status === Loader.Ready && item !== null && item.started

    function emitPartyPopper() { __emit("partyPopper") }
    function emitClappingHands() { __emit("clappingHands") }
    function emitThumbsUp() { __emit("thumbsUp") }
    function emitHeart() { __emit("heart") }
    function emitGraduationCap() { __emit("graduationCap") }
    function emitTrophy() { __emit("trophy") }
    function emitJoy() { __emit("joy") }
    function emitAstonished() { __emit("astonished") }
    function emitKorvanta() { __emit("korvanta") }
    function emitVexodev() { __emit("vexodev") }

    function __emit(reaction) {
        effect.reaction = reaction
        if (ready)
            item.emitReaction(reaction)
        else
            active = true
    }

    active: false
    sourceComponent: ParticleSystem {
        id: system

        property bool started: false
        property bool flown: false

        function emitReaction(reaction) {
            for (var i = 0; i < emitters.length; ++i) {
                if (emitters[i].group !== reaction)
                    continue
                if (effect.pulse)
                    emitters[i].pulse(280)
                else
                    emitters[i].burst(1)
            }
        }

        readonly property var emitters: [partyPopper, clappingHands, thumbsUp, heart, joy, astonished, graduationCap,
                                         trophy, korvanta, vexodev]

        anchors.fill: parent
        onEmptyChanged: {
            if (!empty)
                flown = true
            else if (flown)
                effect.active = false
        }

        Timer {
            interval: 200
            running: true
            onTriggered: {
                system.started = true
                if (effect.reaction !== "")
                    system.emitReaction(effect.reaction)
            }
        }

        RisingEmitter { id: partyPopper; group: "partyPopper" }
        RisingEmitter { id: clappingHands; group: "clappingHands" }
        RisingEmitter { id: thumbsUp; group: "thumbsUp" }
        RisingEmitter { id: heart; group: "heart" }
        RisingEmitter { id: joy; group: "joy" }
        RisingEmitter { id: astonished; group: "astonished" }
        RisingEmitter { id: trophy; group: "trophy" }
        ThrownEmitter { id: graduationCap; group: "graduationCap"; size: 92; sizeVariation: 32 }
        ThrownEmitter { id: korvanta; group: "korvanta"; size: 72; sizeVariation: 32 }
        ThrownEmitter { id: vexodev; group: "vexodev"; size: 72; endSize: 92; lifeSpan: 1500 }

        // Thrown pictures fall back.
        Gravity {
            groups: ["graduationCap", "korvanta", "vexodev"]
            anchors.fill: parent
            angle: 90
            magnitude: 1000
        }

        ReactionParticle {
            groups: ["partyPopper"]
            source: EmojiIcons.assetConfetti
            rotationVelocity: -20
            rotationVelocityVariation: 0
        }
        ReactionParticle { groups: ["clappingHands"]; source: EmojiIcons.assetApplause }
        ReactionParticle { groups: ["heart"]; source: EmojiIcons.assetLove }
        ReactionParticle { groups: ["joy"]; source: EmojiIcons.assetJoy }
        ReactionParticle { groups: ["astonished"]; source: EmojiIcons.assetAstonished }
        ReactionParticle { groups: ["trophy"]; source: EmojiIcons.assetTrophy }
        ReactionParticle {
            groups: ["thumbsUp"]
            source: EmojiIcons.assetLike
            rotationVariation: 1
            rotationVelocityVariation: 1
        }
        ReactionParticle {
            groups: ["graduationCap"]
            source: EmojiIcons.assetGraduation
            rotationVariation: 10
            rotationVelocity: 20
            rotationVelocityVariation: 100
            entryEffect: ImageParticle.None
        }
        ReactionParticle {
            groups: ["korvanta"]
            source: "qrc:/qt/qml/Korvanta/Assets/Particles/particle_korvanta.png"
        }
        ReactionParticle {
            groups: ["vexodev"]
            source: "qrc:/qt/qml/Korvanta/Assets/Particles/particle_vexodev.png"
        }
    }

    // A strip 50 high and 0.8 of the width, centred at the bottom.
    component StripEmitter: Emitter {
        x: parent ? parent.width * 0.1 : 0
        y: parent ? parent.height - 50 : 0
        width: parent ? parent.width * 0.8 : 0
        height: 50
        enabled: false
        emitRate: 40
        maximumEmitted: 120
    }

    // Floating upwards and growing from 72 to 92.
    component RisingEmitter: StripEmitter {
        size: 72
        endSize: 92
        lifeSpan: 1500
        velocity: AngleDirection {
            angle: -90
            angleVariation: 30
            magnitude: 350
            magnitudeVariation: 100
        }
    }

    // Thrown up hard; gravity brings them back.
    component ThrownEmitter: StripEmitter {
        lifeSpan: 5000
        velocity: AngleDirection {
            angle: -90
            angleVariation: 10
            magnitude: 1100
            magnitudeVariation: 200
        }
    }

    component ReactionParticle: ImageParticle {
        rotationVariation: 5
        rotationVelocityVariation: 20
        entryEffect: ImageParticle.Fade
    }
}
