import QtQuick
import QtQuick.Layouts
import Korvanta.Components
import Korvanta.Style.Tokens
import "qrc:/qt/qml/Korvanta/Components/StageArithmetic.js" as StageArithmetic

// While the user waits to be admitted: an information card beside their own camera picture,
// side by side, or one above the other where the width is short, shrunk where the height is.
Loader {
    id: root

    readonly property QtObject _main: typeof app !== "undefined" && app ? app : null
    readonly property real itemAspectRatio: _main && _main.video ? _main.video.faceVideoAspectRatio : 4 / 3
    readonly property real itemSpacing: DesignTokens.sizeSpacingXxSmall
    readonly property real preferredMinimumHeight: 450
    readonly property bool cameraShown: item !== null && item.cameraShown
    readonly property var sizes: StageArithmetic.waitingLayout({
        availableWidth: width,
        availableHeight: height,
        aspectRatio: itemAspectRatio,
        itemSpacing: itemSpacing,
        cameraShown: cameraShown,
        spacingSmall: DesignTokens.sizeSpacingSmall,
        spacingMedium: DesignTokens.sizeSpacingMedium,
        radiusSmall: DesignTokens.sizeRadiusSmall,
        radiusMedium: DesignTokens.sizeRadiusMedium
    })

    objectName: "stageLayoutWaitingView"

    sourceComponent: Item {
        readonly property bool cameraShown: preview.shown
        readonly property alias grid: grid

        GridLayout {
            id: grid
            objectName: "stageLayoutWaitingGrid"
            anchors.centerIn: parent
            width: root.sizes.width
            height: root.sizes.height
            columns: root.sizes.columns
            rowSpacing: root.itemSpacing
            columnSpacing: root.itemSpacing

            // The information card's cell.
            Item {
                objectName: "stageLayoutWaitingInfoCell"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.margins: DesignTokens.sizeSpacingXSmall

                WaitingViewInfo {}
            }

            Item {
                objectName: "stageLayoutWaitingCameraCell"
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: 1
                Layout.margins: DesignTokens.sizeSpacingXSmall
                visible: preview.shown

                WaitingViewUserVideoElement {
                    id: preview
                    anchors.centerIn: parent
                    // The cell's size, within the preview's own shape.
                    width: Math.min(parent.width, parent.height * root.itemAspectRatio)
                    height: width / root.itemAspectRatio
                    radius: root.sizes.radius
                }
            }
        }
    }
}
