import QtQuick
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Components
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The live transcription button of the stage's sidebar menu, with a dot while a transcription runs.
ButtonMenu {
    id: root

    // True while this button's pop-out menu is open.
    readonly property bool popoutMenuOpen: popoutMenu.isOpen
    readonly property var mainWindow: typeof app !== "undefined" ? app : null
    readonly property QtObject manager: mainWindow ? mainWindow.contentPanelManager : null
    readonly property bool panelShown: !!manager && manager.groupItemIsShown(ContentPanelManagerTypeGroup.ContentPanelGroups.Transcription)
    readonly property bool transcriptionRunning: !!App.transcriptionManager
                                                 && App.transcriptionManager.serviceAvailable === true
                                                 && App.transcriptionManager.active === true
                                                 && !!App.subroomModel && App.subroomModel.isInLobby === true

    objectName: "buttonMenuTranscription"
    z: 80
    text: I18n.dTr("control", "tr_sidebar_transcription")
    accessibleName: text
    tooltipText: remoteChecked ? I18n.dTr("tooltip", "tr_close_live_transcription") : I18n.dTr("tooltip", "tr_open_live_transcription")
    icon.source: Icons.iconTranscription
    actionAvailable: !!manager && manager.isContentTypeAvailable(ContentPanelManager.ContentPanel.Transcription)
    remoteChecked: panelShown || popoutMenuOpen
    shortcut: UserShortcuts.sidebarTranscriptionToggle

    onClicked: {
        if (manager)
            manager.toggleContentTypeGroup(ContentPanelManagerTypeGroup.ContentPanelGroups.Transcription)
    }

    NotificationBadge {
        objectName: root.objectName + "Badge"
        parent: root.button
        anchors.top: parent ? parent.top : undefined
        anchors.right: parent ? parent.right : undefined
        anchors.topMargin: DesignTokens.sizeSpacingXxSmall
        anchors.rightMargin: DesignTokens.sizeSpacingXxSmall
        count: 1
        show: root.transcriptionRunning
    }

    Keys.onMenuPressed: function (event) {
        event.accepted = true
        popoutMenu.toggle()
    }

    ContentPopoutMenu {
        id: popoutMenu

        objectName: root.objectName + "PopoutMenu"
        target: root.button
        popoutContent: !!root.mainWindow && !!root.mainWindow.popoutWindows ? root.mainWindow.popoutWindows.transcription : null
    }
}
