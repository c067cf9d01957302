import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.Components
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// The medium the mini window shows: the selected participant's share edge to edge, and the
// speaker as a small square in the bottom-right corner that slides in from the right. Transparent
// and empty while nothing is selected.
Rectangle {
    id: root

    property User selectedUser: null
    // Who the speaker thumbnail shows; null hides it.
    property User speaker: null
    readonly property bool shown: selectedUser !== null
    readonly property bool speakerThumbShown: shown && speaker !== null
    readonly property var speakerThumb: StageArithmetic.miniWindowSpeakerThumb(height)
    readonly property alias mediaVideoElement: mediaLoader.item

    objectName: "miniWindowMediaView"
    color: DesignTokens.colorBackgroundBase
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: DesignTokens.timeDurationFast }
    }

    // The element goes with the selection, so that no stream is held for a hidden medium.
    Loader {
        id: mediaLoader
        objectName: "miniWindowMediaLoader"
        anchors.fill: parent
        active: root.shown
        sourceComponent: MediaVideoElement {
            objectName: "miniWindowMediaVideo"
            user: root.selectedUser
            floating: false
            displayVideoBorderOutside: false
            radius: 0
        }
    }

    Item {
        id: speakerThumbItem
        objectName: "miniWindowMediaSpeakerThumb"
        readonly property real margin: DesignTokens.sizeSpacingXSmall
        // How far the square has come in from the right edge, 0 (outside) to 1 (in its place);
        // animated apart from the view's size, so that a resize moves it without a slide.
        property real shownFraction: root.speakerThumbShown ? 1 : 0
        width: root.speakerThumb.side
        height: width
        x: root.width - shownFraction * (width + margin)
        y: root.height - height - margin
        visible: shownFraction > 0

        Behavior on shownFraction {
            NumberAnimation { duration: DesignTokens.timeDurationFast }
        }

        UserVideoElement {
            objectName: "miniWindowMediaSpeakerTile"
            anchors.fill: parent
            user: root.speaker
            style: UserVideoElement.StyleSpeakerViewFaceThumb
            interactive: false
            enableRadiusLayerMask: true
            radius: root.speakerThumb.radius
            requestStreamQuality: StreamQuality.LowQuality
        }
    }
}
