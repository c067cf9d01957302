import QtQuick

// Asks for the face camera while active; the access controller opens and closes it with its
// delays, so views that replace each other quickly keep it open throughout.
Item {
    id: root

    property bool active: true

    Loader {
        active: root.active
        sourceComponent: Component {
            Item {
                property var registeredAt: null

                Component.onCompleted: {
                    const video = typeof app !== "undefined" && app ? app.video : null
                    const controller = video ? video.faceVideoCaptureDeviceAccessController : null
                    if (controller) {
                        registeredAt = controller
                        controller.register()
                    }
                }
                Component.onDestruction: {
                    if (registeredAt)
                        registeredAt.unregister()
                }
            }
        }
    }
}
