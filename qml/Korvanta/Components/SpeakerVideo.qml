import QtQuick
import qtvexo
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The speaker's picture. Two speaker elements take turns: on a new speaker the idle one gets the
// new user and fades in while the other fades out with the previous speaker, then unloads.
// Without cross-fading one element just changes its user.
Item {
    id: root

    property User assignedUser: null
    property color backgroundColor: DesignTokens.colorBackgroundPanelBase
    property bool enableNameLabel: true
    property bool enableRadiusLayerMask: false
    property bool interactive: true
    property real userStateIconSize: Number.POSITIVE_INFINITY
    property Item contextDialogParent: null
    readonly property alias radiusOverlay: radiusOverlay
    readonly property bool crossfade: {
        const settings = typeof app !== "undefined" && app ? app.speakerViewSettings : null
        return settings && settings.enableSpeakerVideoCrossfade !== undefined
                ? settings.enableSpeakerVideoCrossfade === true : true
    }
    // The element that shows the assigned user.
    readonly property SpeakerViewVideoElement activeElement: internal.firstActive ? elementA : elementB

    onAssignedUserChanged: {
        // The first user is given once the elements exist.
        if (!internal.completed)
            return
        if (crossfade)
            internal.firstActive = !internal.firstActive
        activeElement.user = assignedUser
    }

    Component.onCompleted: {
        internal.completed = true
        activeElement.user = assignedUser
    }

    QtObject {
        id: internal
        property bool firstActive: true
        property bool completed: false
    }

    component Element: SpeakerViewVideoElement {
        anchors.fill: parent
        backgroundColor: root.backgroundColor
        contextDialogParent: root.contextDialogParent
        enableNameLabel: root.enableNameLabel
        enableRadiusLayerMask: root.enableRadiusLayerMask
        interactive: root.interactive
        userStateIconSize: root.userStateIconSize
        show: first === internal.firstActive

        property bool first: true
    }

    Element {
        id: elementA
        objectName: "speakerVideoElementA"
    }

    Element {
        id: elementB
        objectName: "speakerVideoElementB"
        first: false
    }

    RadiusOverlay {
        id: radiusOverlay
        objectName: "speakerVideoRadiusOverlay"
        anchors.fill: parent
        color: DesignTokens.colorBackgroundBase
        radius: DesignTokens.sizeRadiusLarge
        visible: !root.enableRadiusLayerMask
    }
}
