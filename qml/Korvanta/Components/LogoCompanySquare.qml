import QtQuick
import Quintel as Q
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// A company's square logo from the platform, 48 × 48 (the platform delivers exactly 48 or 96
// pixels). A logo that does not load shows the broken-image icon and is asked for again after
// 1, 2, 4 … seconds, at most every `retryIntervalMax` ms: an unbounded doubling would overflow
// and retry in a busy loop. A loaded logo starts the pauses at 1 s again.
Loader {
    id: root

    property string imageUrl: ""
    property int retryIntervalInitial: 1000
    property int retryIntervalMax: 300000
    // The pause before the next retry.
    readonly property alias retryInterval: retryTimer.pause
    readonly property bool failed: item !== null && item.status === Image.Error
    readonly property bool ready: item !== null && item.status === Image.Ready
    // Every load of the logo, the first one and each retry.
    signal loadStarted()

    width: 48
    height: 48
    sourceComponent: logoComponent

    onImageUrlChanged: reload()

    function reload() {
        active = false
        active = true
    }

    onLoaded: root.loadStarted()

    // Waits at least `pause` from its start: a coarse timer may fire a little early, and then it
    // waits out the rest.
    Timer {
        id: retryTimer

        property int pause: root.retryIntervalInitial
        property real startedAt: 0

        function begin() {
            startedAt = Date.now()
            interval = pause
            restart()
        }

        objectName: "logoRetryTimer"
        repeat: false
        onTriggered: {
            const left = pause - (Date.now() - startedAt)
            if (left > 0) {
                interval = left
                start()
                return
            }
            pause = Math.min(pause * 2, root.retryIntervalMax)
            root.reload()
        }
    }

    onFailedChanged: {
        if (failed)
            retryTimer.begin()
    }
    onReadyChanged: {
        if (ready) {
            retryTimer.stop()
            retryTimer.pause = root.retryIntervalInitial
        }
    }

    Component {
        id: logoComponent

        Item {
            readonly property alias status: image.status

            width: 48
            height: 48

            Image {
                id: image
                objectName: "logoCompanySquareImage"
                anchors.fill: parent
                source: root.imageUrl
                cache: true
                mipmap: true
                visible: false
            }

            Rectangle {
                id: roundedMask
                anchors.fill: parent
                radius: DesignTokens.sizeRadiusSmall
                visible: false
            }

            Q.Mask {
                anchors.fill: parent
                source: image
                mask: roundedMask
                opacity: image.status === Image.Ready ? 1 : 0
                Behavior on opacity {
                    NumberAnimation {
                        duration: DesignTokens.timeDurationSlow
                    }
                }
            }

            Icon {
                objectName: "logoCompanySquareBroken"
                anchors.centerIn: parent
                visible: image.status === Image.Error
                source: Icons.iconBrokenImage
                color: DesignTokens.colorFontPrimary
                size: 48
            }
        }
    }
}
