import QtQml

// The stage's side panels that the user can detach into windows of their own. The panels inside
// those windows have a content panel manager of their own, separate from the stage's, so that
// what a pop-out shows does not depend on the stage's panel.
QtObject {
    readonly property ContentPanelManager contentPanelManager: ContentPanelManager {
        objectName: "popoutContentPanelManager"
    }
}
