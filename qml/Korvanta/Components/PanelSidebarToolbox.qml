import QtQuick
import Quintel.Controls as QC
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The room's toolbox in the sidebar: the shared tools as cards and, while the room offers any,
// the tool manager with the room-wide actions.
Item {
    id: root

    readonly property string title: I18n.dTr("control", "tr_toolbox")
    property var cardModel: typeof app !== "undefined" && app && app.toolboxCardProxyModel ? app.toolboxCardProxyModel : null
    property QtObject toolboxManager: App.toolboxManager
    property var controlModel: toolboxManager ? toolboxManager.controlModel : null
    readonly property bool hasCards: !!cardModel && cardModel.size > 0
    readonly property bool footerShown: roomActions.size > 0
    readonly property alias cardLoader: cardLoader
    readonly property alias toolManagerMenu: toolManagerMenu

    objectName: "panelSidebarToolbox"

    ToolboxOptionProxyModel {
        id: roomActions

        filterType: ToolboxOptionType.Button
        sourceModel: root.controlModel
    }

    InfoEmptyState {
        objectName: "toolboxEmptyState"
        anchors.centerIn: cardArea
        width: cardArea.width
        visible: !root.hasCards
        icon: Icons.iconToolbox
        text: I18n.dTr("control", "tr_toolbox")
        description: I18n.dTr("control", "tr_toolbox_empty_state_description")
    }

    Item {
        id: cardArea

        anchors.top: parent.top
        anchors.bottom: footer.visible ? footer.top : parent.bottom
        width: parent.width

        Loader {
            id: cardLoader

            objectName: "toolboxCardLoader"
            anchors.fill: parent
            active: root.hasCards
            asynchronous: true
            opacity: status === Loader.Ready ? 1 : 0

            Behavior on opacity {
                NumberAnimation {}
            }

            sourceComponent: ListView {
                id: cardList

                objectName: "toolboxCardList"
                clip: true
                spacing: DesignTokens.sizeSpacingXSmall
                topMargin: DesignTokens.sizeSpacingXSmall
                bottomMargin: DesignTokens.sizeSpacingXSmall
                model: root.cardModel
                delegate: ListItemToolboxCard {
                    required property var model

                    width: ListView.view ? ListView.view.width : 0
                    card: model.card
                    toolboxManager: root.toolboxManager
                }

                PanelFadeout {
                    anchors.top: parent.top
                    width: parent.width
                    z: 2
                    show: !cardList.atYBeginning
                }

                PanelFadeout {
                    anchors.bottom: parent.bottom
                    width: parent.width
                    z: 2
                    invert: true
                    show: !cardList.atYEnd
                }
            }
        }
    }

    Item {
        id: footer

        objectName: "toolboxFooter"
        anchors.bottom: parent.bottom
        width: parent.width
        height: DesignTokens.sizeHeightListItemLarge
        visible: root.footerShown
        onVisibleChanged: {
            if (!visible)
                toolManagerMenu.close()
        }

        ButtonAccent {
            id: toolManagerButton

            objectName: "toolboxToolManager"
            anchors.centerIn: parent
            height: DesignTokens.sizeHeightButtonXLarge
            preferredWidth: DesignTokens.sizeWidthButtonMinWidthXxxLarge
            text: I18n.dTr("control", "tr_tool_manager")
            remoteChecked: toolManagerMenu.isOpen
            onClicked: toolManagerMenu.toggle()

            DialogToolboxContext {
                id: toolManagerMenu

                objectName: "toolboxToolManagerMenu"
                toolboxManager: root.toolboxManager
                options: roomActions
                behavior.attached.horizontalPreference: QC.DialogStyleAttached.AlignmentPreference.Center
            }
        }
    }
}
