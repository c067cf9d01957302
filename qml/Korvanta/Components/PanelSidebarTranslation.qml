import QtQuick
import Korvanta.UIKit

// The sidebar's translation into the language the reader chooses.
PanelSidebarTranscriptionBase {
    objectName: "panelSidebarTranslation"
    title: I18n.dTr("transcription", "tr_translation")
    viewType: TranscriptionViewType.Type.Translation
}
