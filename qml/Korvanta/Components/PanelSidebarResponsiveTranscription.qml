import QtQuick
import Korvanta

// The room's text sidebar: what is said (or the digital interpreter's text) and its translation.
PanelSidebarResponsiveBase {
    id: root

    objectName: "panelSidebarResponsiveTranscription"

    contentPanelManagerTypePrimaryContent: ContentPanelManager.ContentPanel.Transcription
    contentPanelManagerTypeSecondaryContent: ContentPanelManager.ContentPanel.Translation
    primaryContent: PanelSidebarTranscription {}
    secondaryContent: PanelSidebarTranslation {}
    headerContent: HeaderResponsivePanelSidebarTranscriptionTranslation {
        contentPanelManager: root.contentPanelManager
    }
}
