import QtQuick
import Quintel
import qtvexo 1.0
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit
import Korvanta.Util

// One shared tool of the room: its icon, title and description, the button of its first action
// and, when it has any, a menu of further actions.
ListItemTwoLine {
    id: root

    property QtObject card: null
    readonly property QtObject firstButton: card ? card.firstButton : null
    property QtObject toolboxManager: App.toolboxManager
    readonly property bool hasContextOptions: contextOptions.size > 0
    readonly property bool firstActionAllowed: !!firstButton && !!firstButton.url
    readonly property alias contextMenu: contextMenu
    readonly property alias firstActionButton: firstActionButton
    readonly property alias moreOptionsButton: moreButton

    function translate(source) {
        return typeof app !== "undefined" && app && app.getToolboxTranslation
                ? app.getToolboxTranslation(source) : String(source)
    }

    // The button's rule, for the button and the keyboard alike: an action with an address, and
    // only while links may be opened.
    function runFirstAction() {
        if (!firstActionAllowed || !ExternalLink.allowExternalLinks || !toolboxManager)
            return false
        toolboxManager.processAction(firstButton)
        return true
    }

    objectName: "listItemToolboxCard_" + (card ? card.id : "")
    implicitWidth: 320
    visible: !!card
    interactive: false
    allowNavigationFocus: true
    keyboardInteractionEnabled: true
    activeFocusOnTab: true
    background.radius: DesignTokens.sizeRadiusMedium
    colorBackground.up: DesignTokens.colorBackgroundPanelChatBubbleOtherBase
    colorBackground.hover: DesignTokens.colorBackgroundPanelChatBubbleOtherBase
    contentRightMargin: moreButton.visible ? DesignTokens.sizeSpacingXSmall : DesignTokens.sizeSpacingSmall
    text: card ? translate(card.title) : ""
    description: card ? card.description : ""
    Accessible.role: Accessible.ListItem

    onKeyInteractPressed: function (event) {
        if (event)
            event.accepted = true
        runFirstAction()
    }

    primary.data: Icon {
        anchors.centerIn: parent
        source: root.card ? IconHelpers.iconFromId(root.card.icon) : ""
    }

    secondary.data: [
        ButtonRoundMore {
            id: moreButton

            objectName: "toolboxCardMoreOptions"
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            visible: root.hasContextOptions
            flat: !contextMenu.isOpen && !Platform.primaryInputDeviceTouch
            onClicked: contextMenu.toggle()
            onVisibleChanged: {
                if (!visible)
                    contextMenu.close()
            }

            DialogToolboxContext {
                id: contextMenu

                objectName: "toolboxCardContextMenu"
                toolboxManager: root.toolboxManager
                options: contextOptions
            }
        },
        ButtonAccent {
            id: firstActionButton

            objectName: "toolboxCardFirstAction"
            anchors.verticalCenter: parent ? parent.verticalCenter : undefined
            visible: !!root.firstButton
            enabled: root.firstActionAllowed
            preferredWidth: DesignTokens.sizeWidthButtonMinWidthSmall
            maximumWidth: DesignTokens.sizeWidthButtonMinWidthLarge
            text: root.firstButton ? root.translate(root.firstButton.text) : ""
            onClicked: root.runFirstAction()
        }
    ]

    ToolboxOptionProxyModel {
        id: contextOptions

        filterType: ToolboxOptionType.Context
        sourceModel: root.card ? root.card.optionModel : null
    }
}
