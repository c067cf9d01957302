import QtQuick
import Korvanta.Style.Tokens

// The stage's header bar: the room logo on the left, the main menu in the middle and the sidebar
// menu on the right.
LayoutHeaderStage {
    id: header

    readonly property alias roomLogo: roomLogo
    readonly property alias menuStagePrimary: menuStagePrimary
    readonly property alias menuStageSecondary: menuStageSecondary

    objectName: "headerStage"
    height: DesignTokens.sizeHeightButtonXxLarge
    defaultSpacing: DesignTokens.sizeSpacingMedium
    denseSpacing: DesignTokens.sizeSpacingXSmall
    leftItemVisibilityBreakpoint: roomLogo.implicitWidth
    rightContentMinimumWidth: menuStageSecondary.itemSize

    leftContent: RoomLogo {
        id: roomLogo
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        height: Math.min(implicitHeight, header.height)
    }

    MenuStagePrimary {
        id: menuStagePrimary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    rightContent: MenuStageSecondary {
        id: menuStageSecondary
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        anchors.right: parent ? parent.right : undefined
    }
}
