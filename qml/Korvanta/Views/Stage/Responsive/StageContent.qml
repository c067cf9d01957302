import QtQuick
import Quintel
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util
import Korvanta.Views.Stage
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The videos of the stage: the gallery, the speaker view, the waiting room or, while users on a
// break are hidden and nobody is left, the empty-room notice. Each layout is loaded only in its
// own state, so a switch destroys the previous one.
Item {
    id: content

    objectName: "stageContent"

    readonly property QtObject mainWindow: typeof app !== "undefined" ? app : null
    readonly property bool noUserOrMediaPresent: {
        const users = mainWindow ? mainWindow.userProxyModelStageVideo : null
        const media = mainWindow ? mainWindow.userMediaSelector : null
        return (!users || !(users.size > 0)) && !(media && media.mediaAvailable)
    }
    readonly property bool hideOnBreakUsers: mainWindow && mainWindow.settings
                                             && mainWindow.settings.hideOnBreakUsers
                                             ? mainWindow.settings.hideOnBreakUsers.value === true : false
    readonly property int activeStageLayout: mainWindow ? mainWindow.activeStageLayout : StageLayout.Layout.GalleryView
    readonly property var choice: StageArithmetic.stageLayoutChoice(noUserOrMediaPresent, hideOnBreakUsers,
                                                                     activeStageLayout, {
                                                                         waitingRoom: StageLayout.Layout.WaitingRoom,
                                                                         speakerView: StageLayout.Layout.SpeakerView,
                                                                         galleryView: StageLayout.Layout.GalleryView
                                                                     })
    // "empty", "waiting", "speaker" or "gallery".
    readonly property string shownLayout: choice.shown
    property size toolMenuSize: Qt.size(0, 0)

    // A stray layout value is told once per value, not on every evaluation.
    property var __reportedLayouts: ({})
    onChoiceChanged: {
        if (choice.known || __reportedLayouts[activeStageLayout])
            return
        __reportedLayouts[activeStageLayout] = true
        console.warn("unknown stage layout, showing the gallery:", activeStageLayout)
    }

    Loader {
        id: emptyNotice

        objectName: "stageEmptyNoticeLoader"
        anchors.fill: parent
        active: content.shownLayout === "empty"

        sourceComponent: Item {
            objectName: "stageEmptyNotice"
            opacity: 0
            Component.onCompleted: opacity = 1

            Behavior on opacity {
                NumberAnimation {
                    duration: DesignTokens.timeDurationSlow
                }
            }

            Column {
                anchors.centerIn: parent
                width: Math.min(parent.width, 512)
                spacing: DesignTokens.sizeSpacingSmall

                Icon {
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: Icons.iconDiversity3
                    size: DesignTokens.sizeIconXxxLarge
                    color: DesignTokens.colorIconSecondary
                }

                TextH3 {
                    objectName: "stageEmptyNoticeText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: I18n.dTr("info", "tr_empty_stage_message")
                }
            }
        }
    }

    // The layouts' loaders.
    Loader {
        objectName: "stageLayoutWaitingLoader"
        anchors.fill: parent
        active: content.shownLayout === "waiting"
        sourceComponent: Component {
            StageLayoutWaitingView {}
        }
    }

    Loader {
        objectName: "stageLayoutSpeakerLoader"
        anchors.fill: parent
        active: content.shownLayout === "speaker"
        sourceComponent: Component {
            StageLayoutSpeakerView {}
        }
    }

    Loader {
        objectName: "stageLayoutGalleryLoader"
        anchors.fill: parent
        active: content.shownLayout === "gallery"
        sourceComponent: Component {
            StageLayoutGalleryView {
                toolMenuSize: content.toolMenuSize
            }
        }
    }

    Connections {
        target: content.mainWindow
        ignoreUnknownSignals: true

        function onShowPopoutMediaView() {
            if (!Platform.osSupportsMultiWindow || !content.mainWindow.settings)
                return
            content.mainWindow.settings.mediaWindowPoppedOut.value = true
        }
    }
}
