import QtQuick
import qtvexo
import Korvanta.UIKit

// The sidebar's live transcription, or in interpreter mode the digital interpreter's text.
PanelSidebarTranscriptionBase {
    objectName: "panelSidebarTranscription"
    title: I18n.dTr("transcription", "tr_transcription")
    viewType: App.transcriptionManager && App.transcriptionManager.userSpokenLanguageOverrideAllowed === true
              ? TranscriptionViewType.Type.DigitalInterpreter : TranscriptionViewType.Type.Transcription
}
