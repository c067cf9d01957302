import QtQuick
import qtvexo 1.0

// A short sound when people join or leave the own group. The count is watched after a settling
// delay, so that the own move into another group, which changes the count at once, stays silent.
Loader {
    id: root

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property bool hideOnBreakUsers: !!_main && !!_main.settings && !!_main.settings.hideOnBreakUsers
                                             && !!_main.settings.hideOnBreakUsers.value
    // The people counted: the stage's people while people on break are hidden from it, else the
    // own group's people.
    readonly property QtObject watchedModel: !_main ? null
                                                    : (hideOnBreakUsers ? _main.userProxyModelStageVideo
                                                                        : _main.userProxyModel) || null
    // Where the own group comes from; its changes start a new settling delay.
    property QtObject clientService: App.clientService
    // Plays the sounds: anything with a `filename` and `play()`.
    property QtObject player: SoundEffect {}

    readonly property url joinedSound: "qrc:/qt/qml/Korvanta/Assets/Sounds/user_joined.wav"
    readonly property url leftSound: "qrc:/qt/qml/Korvanta/Assets/Sounds/user_left.wav"

    objectName: "userJoinLeaveSound"
    active: !!_main && !!_main.uiFeatureAccessManager
            && _main.uiFeatureAccessManager.featureJoinAndLeaveNotificationsAvailable === true

    sourceComponent: Item {
        id: watcher

        readonly property int modelSize: root.watchedModel ? root.watchedModel.size : 0
        readonly property string subroomId: root.clientService && root.clientService.subroomId !== undefined
                                            ? root.clientService.subroomId : ""
        property bool ignoreChanges: true
        property int lastCount: 0
        property int nextCount: 0
        readonly property alias ignoreTimer: ignoreTimer
        readonly property alias delayTimer: delayTimer

        objectName: "userJoinLeaveSoundWatcher"

        function ignoreForAWhile() {
            ignoreChanges = true
            delayTimer.stop()
            ignoreTimer.restart()
        }

        Component.onCompleted: ignoreForAWhile()
        onSubroomIdChanged: ignoreForAWhile()
        onModelSizeChanged: {
            if (ignoreChanges)
                return
            nextCount = modelSize
            delayTimer.restart()
        }

        Timer {
            id: ignoreTimer
            objectName: "userJoinLeaveSoundIgnoreTimer"
            interval: 200
            onTriggered: {
                watcher.ignoreChanges = false
                watcher.lastCount = watcher.modelSize
                watcher.nextCount = watcher.modelSize
            }
        }

        Timer {
            id: delayTimer
            objectName: "userJoinLeaveSoundDelayTimer"
            interval: 200
            onTriggered: {
                if (watcher.ignoreChanges || !root.player)
                    return
                root.player.filename = watcher.lastCount > watcher.nextCount ? root.leftSound : root.joinedSound
                root.player.play()
                watcher.lastCount = watcher.modelSize
            }
        }
    }
}
