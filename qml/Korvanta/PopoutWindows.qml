import QtQml
import QtQuick
import qtvexo
import Korvanta.Components
import Korvanta.UIKit

// The stage's side panels that the user can detach into windows of their own, and the two
// developer windows. The panels inside those windows have content panel managers of their own,
// separate from the stage's, so that what a pop-out shows does not depend on the stage's panel;
// each of the two windows that hold two panels has its own, so that both can be open at once.
QtObject {
    id: root

    // The current room's window (participants and waiting room).
    readonly property ContentPanelManager contentPanelManager: ContentPanelManager {
        objectName: "popoutContentPanelManager"
    }

    // The transcription's window (transcription and translation).
    readonly property ContentPanelManager transcriptionPanelManager: ContentPanelManager {
        objectName: "popoutTranscriptionPanelManager"
    }

    // While this window has the focus, the user counts as reading the chat.
    readonly property WindowPopoutSidebarPanel chat: WindowPopoutSidebarPanel {
        objectName: "popoutChat"
        content: Component {
            PanelSidebarBase {
                objectName: "popoutPanelChat"
                radius: 0
                title: I18n.dTr("chat", "tr_group_chat")
                content: PanelSidebarGroupChat {
                    objectName: "popoutGroupChat"
                }
            }
        }
    }

    readonly property WindowPopoutSidebarPanel currentRoom: WindowPopoutSidebarPanel {
        objectName: "popoutCurrentRoom"
        content: Component {
            PanelSidebarResponsiveCurrentRoom {
                objectName: "popoutPanelCurrentRoom"
                radius: 0
                contentPanelManager: root.contentPanelManager
            }
        }
        onIsOpenChanged: {
            if (isOpen)
                root.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.RoomSubrooms)
        }
    }

    readonly property WindowPopoutSidebarPanel roomList: WindowPopoutSidebarPanel {
        objectName: "popoutRoomList"
        content: Component {
            PanelSidebarRoomList {
                objectName: "popoutPanelRoomList"
                radius: 0
            }
        }
    }

    readonly property WindowPopoutSidebarPanel settings: WindowPopoutSidebarPanel {
        objectName: "popoutSettings"
        content: Component {
            PanelSidebarSettings {
                objectName: "popoutPanelSettings"
                radius: 0
            }
        }
    }

    readonly property WindowPopoutSidebarPanel toolbox: WindowPopoutSidebarPanel {
        objectName: "popoutToolbox"
        content: Component {
            PanelSidebarBase {
                objectName: "popoutPanelToolbox"
                radius: 0
                title: I18n.dTr("control", "tr_toolbox")
                content: PanelSidebarToolbox {}
            }
        }
    }

    readonly property WindowPopoutSidebarPanel transcription: WindowPopoutSidebarPanel {
        objectName: "popoutTranscription"
        content: Component {
            PanelSidebarResponsiveTranscription {
                objectName: "popoutPanelTranscription"
                radius: 0
                contentPanelManager: root.transcriptionPanelManager
            }
        }
        onIsOpenChanged: {
            if (isOpen)
                root.transcriptionPanelManager.showContentType(ContentPanelManager.ContentPanel.Transcription)
        }
    }

    // Developer windows: their documents are not part of the delivered program, so without them
    // the windows stay empty.
    readonly property WindowPopoutSidebarPanel developerSettings: WindowPopoutSidebarPanel {
        objectName: "popoutDeveloperSettings"
        limitToAppState: -1
        topmost: true
        windowTitle: "Developer Settings"
        windowWidth: 600
        windowHeight: 800
        windowGeometrySetting: root._settingsDev ? root._settingsDev.devSettingsWindowGeometry : null
        show: !!root._settingsDev && !!root._settingsDev.showDevSettingsWindow.value
        content: Component {
            Loader {
                source: "qrc:/qt/qml/Dev/PanelSidebarDevSettings.qml"
                onLoaded: {
                    if (item.enableDropShadow !== undefined)
                        item.enableDropShadow = false
                }
            }
        }
    }

    readonly property WindowPopoutContentLoader uiTestbench: WindowPopoutContentLoader {
        objectName: "popoutUiTestbench"
        topmost: true
        windowTitle: "UI Testbench"
        windowWidth: 850
        windowHeight: 645
        windowGeometrySetting: root._settingsDev ? root._settingsDev.testbenchWindowGeometry : null
        show: !!root._settingsDev && !!root._settingsDev.showUITestbenchWindow.value
        content: Component {
            Loader {
                source: "qrc:/qt/qml/Dev/Testbench/TestbenchMain.qml"
            }
        }
    }

    readonly property QtObject _settingsDev: (typeof app !== "undefined" && app && app.settingsDev) || null
}
