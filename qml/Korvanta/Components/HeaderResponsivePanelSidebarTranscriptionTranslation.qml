import QtQuick
import qtvexo
import Korvanta
import Korvanta.Assets.Icons
import Korvanta.Style
import Korvanta.UIKit

// The tabs over the transcription pair when the sidebar shows one of them at a time: the spoken
// text (or the digital interpreter's) and the translation. A narrow sidebar drops the icons.
TabBarTabs {
    id: root

    property QtObject contentPanelManager: typeof app !== "undefined" && app ? app.contentPanelManager : null
    property bool interpreterMode: !!App.transcriptionManager
                                   && App.transcriptionManager.userSpokenLanguageOverrideAllowed === true
    readonly property int visibleContentType: contentPanelManager ? contentPanelManager.visibleContentType
                                                                  : ContentPanelManager.ContentPanel.Hidden
    readonly property bool textOnly: width < 0.9 * Style.defaultSidebarWidth

    function show(type) {
        if (contentPanelManager)
            contentPanelManager.showContentType(type)
    }

    objectName: "headerResponsivePanelSidebarTranscriptionTranslation"
    Accessible.name: I18n.dTr("transcription", "tr_sidebar_transcription")

    TabBarTabsItem {
        id: transcriptionTab

        readonly property bool shown: root.visibleContentType === ContentPanelManager.ContentPanel.Transcription

        objectName: "tabTranscription"
        text: root.interpreterMode ? I18n.dTr("transcription", "tr_digital_interpreter")
                                   : I18n.dTr("transcription", "tr_transcription")
        icon.source: root.textOnly ? "" : root.interpreterMode ? Icons.iconDigitalInterpreter : Icons.iconTranscription
        remoteChecked: shown
        onClicked: {
            root.show(ContentPanelManager.ContentPanel.Transcription)
            // The tab follows what the sidebar shows, not the click.
            checked = shown
        }
    }

    TabBarTabsItem {
        id: translationTab

        readonly property bool shown: root.visibleContentType === ContentPanelManager.ContentPanel.Translation

        objectName: "tabTranslation"
        text: I18n.dTr("transcription", "tr_translation")
        icon.source: root.textOnly ? "" : Icons.iconTranslate
        remoteChecked: shown
        onClicked: {
            root.show(ContentPanelManager.ContentPanel.Translation)
            checked = shown
        }
    }
}
