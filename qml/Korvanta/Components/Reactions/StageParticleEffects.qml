import QtQuick
import qtvexo
import Korvanta.Util
import Korvanta.Components
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The stage's reaction layer: plays the reactions that hosts send as invisible chat messages, and
// the product logos when an update has become available. Loaded while the user wants reaction
// effects. Only a sender with the right to promote others may play one; every other message, an
// unknown code or a text around a code included, is ignored.
Loader {
    id: layer

    objectName: "stageParticleEffects"
    anchors.fill: parent
    active: !!app.settings && app.settings.enableReactionEffects.value
    sourceComponent: Item {
        id: effects

        // The effect a message plays, or "" when it plays none.
        function effectOf(msg) {
            if (!msg || msg.type !== ChatMsgType.Invisible)
                return ""
            const users = app.userProxyModel ? app.userProxyModel.sourceModel : null
            const sender = users ? users.getUserById(msg.fromUserId) : null
            if (!sender || !sender.canPromote) {
                console.warn("stage reaction ignored: the sender may not send reactions")
                return ""
            }
            const effect = StageArithmetic.reactionEffect(msg.text)
            if (effect === "")
                console.warn("stage reaction ignored: unknown code of", String(msg.text).length, "characters")
            return effect
        }

        function play(effect) {
            if (sounds.item)
                sounds.item.play(effect)
            switch (effect) {
            case "confetti":
                confetti.pulse(1400)
                break
            case "clappingHands":
                reaction.emitClappingHands()
                break
            case "thumbsUp":
                reaction.emitThumbsUp()
                break
            case "heart":
                reaction.emitHeart()
                break
            case "graduationCap":
                reaction.emitGraduationCap()
                break
            case "trophy":
                reaction.emitTrophy()
                break
            case "joy":
                reaction.emitJoy()
                break
            case "astonished":
                reaction.emitAstonished()
                break
            case "korvanta":
                reaction.emitKorvanta()
                break
            }
        }

        ParticleEffectConfetti {
            id: confetti
            objectName: "stageConfetti"
            anchors.fill: parent
        }

        ParticleEffectReaction {
            id: reaction
            objectName: "stageReaction"
            anchors.fill: parent
        }

        Connections {
            target: App.chatModel
            function onNewMessage(msg) {
                effects.play(effects.effectOf(msg))
            }
        }

        Connections {
            target: app
            function onUpdateAvailableChanged() {
                if (app.updateAvailable)
                    effects.play("korvanta")
            }
        }

        // Developers may hear the reactions: the sounds belong to the developer module, which is
        // not delivered, so nothing sounds outside developer mode.
        Loader {
            id: sounds
            objectName: "reactionSounds"
            active: App.devMode && !!app.settingsDev && app.settingsDev.reactionSoundEffects.value
            sourceComponent: Item {
                id: soundSet

                readonly property string folder: "qrc:/qt/qml/Dev/Assets/Sounds/"
                readonly property var pops: [pop1, pop2]
                readonly property var applause: [applause1, applause2, applause3]
                property int popTurn: 0
                property int applauseTurn: 0
                // When a pop sound last started (ms since the epoch): at most one every 3000 ms.
                property real lastPopAt: 0

                // Starts the sound whose turn it is; a sound still playing is not restarted, and
                // then the turn stays.
                function playInTurn(list, turn) {
                    if (list[turn].isPlaying)
                        return turn
                    list[turn].play()
                    return (turn + 1) % list.length
                }

                function play(effect) {
                    switch (effect) {
                    case "confetti":
                        if (Date.now() - lastPopAt >= 3000) {
                            lastPopAt = Date.now()
                            popTurn = playInTurn(pops, popTurn)
                        }
                        applauseTurn = playInTurn(applause, applauseTurn)
                        break
                    case "clappingHands":
                    case "graduationCap":
                        applauseTurn = playInTurn(applause, applauseTurn)
                        break
                    case "korvanta":
                        if (!cheer.isPlaying)
                            cheer.play()
                        break
                    }
                }

                ReactionSound {
                    id: pop1
                    objectName: "reactionSoundPop1"
                    filename: soundSet.folder + "sfx_confetti_pop_01.ogg"
                }
                ReactionSound {
                    id: pop2
                    objectName: "reactionSoundPop2"
                    filename: soundSet.folder + "sfx_confetti_pop_02.ogg"
                }
                ReactionSound {
                    id: applause1
                    objectName: "reactionSoundApplause1"
                    filename: soundSet.folder + "sfx_applause_01.ogg"
                }
                ReactionSound {
                    id: applause2
                    objectName: "reactionSoundApplause2"
                    filename: soundSet.folder + "sfx_applause_02.ogg"
                }
                ReactionSound {
                    id: applause3
                    objectName: "reactionSoundApplause3"
                    filename: soundSet.folder + "sfx_applause_03.ogg"
                }
                ReactionSound {
                    id: cheer
                    objectName: "reactionSoundCheer"
                    filename: soundSet.folder + "sfx_yay.ogg"
                }
            }
        }
    }

    component ReactionSound: SoundEffect {
        requiresNotificationSoundsToBeOn: true
    }
}
