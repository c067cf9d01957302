import QtQuick
import qtvexo
import Korvanta.Style.Tokens

// One picture of the speaker: a participant tile of the speaker style that fades in while it is
// shown and has a user, and fades out otherwise. The tile is only built while it can be seen, so
// a faded-out element holds no stream.
Loader {
    id: root

    property User user: null
    property bool show: true
    property color backgroundColor: DesignTokens.colorBackgroundPanelBase
    property Item contextDialogParent: null
    property bool enableNameLabel: true
    property bool enableRadiusLayerMask: false
    property bool interactive: true
    property real radius: DesignTokens.sizeRadiusLarge
    property real userStateIconSize: Number.POSITIVE_INFINITY

    readonly property bool shown: show && user !== null

    opacity: shown ? 1 : 0
    active: opacity > 0 || fade.running
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation {
            id: fade
            duration: DesignTokens.timeDurationSlow
        }
    }

    sourceComponent: UserVideoElement {
        objectName: "speakerViewVideoElementTile"
        style: UserVideoElement.StyleSpeakerViewPrimary
        cropMaxDiffRatio: 2
        user: root.user
        backgroundColor: root.backgroundColor
        enableNameLabel: root.enableNameLabel
        enableRadiusLayerMask: root.enableRadiusLayerMask
        interactive: root.interactive
        radius: root.radius
        maxUserStateIconSize: root.userStateIconSize

        // Without a parent of the owner's the context dialog keeps the tile's own.
        Component.onCompleted: {
            if (root.contextDialogParent)
                contextDialogParent = Qt.binding(() => root.contextDialogParent)
        }
    }
}
