import QtQuick
import qtvexo
import Korvanta.Assets.Icons
import Korvanta.Style.Tokens
import Korvanta.UIKit

// What the transcription panel says while it has no text to show: the view's name and icon, and
// a line that depends on the service's state and on whether the reader may start it. Breakout
// groups get no transcription at all, which the line says instead.
InfoEmptyState {
    id: root

    property int viewType: TranscriptionViewType.Type.Translation
    property QtObject manager: App.transcriptionManager ? App.transcriptionManager : null
    property QtObject selfUser: typeof app !== "undefined" && app ? app.selfUser : null
    property bool inLobby: App.subroomModel ? App.subroomModel.isInLobby === true : false

    readonly property bool serviceActive: !!manager && manager.active === true
    readonly property bool moderator: !!selfUser && selfUser.canPromote === true
    readonly property bool showNotificationBadge: !!manager && manager.serviceAvailable === true && serviceActive
                                                  && inLobby

    function describe() {
        if (!inLobby)
            return I18n.dTr("transcription", "tr_transcription_translation_unavailable_in_subrooms")
        switch (viewType) {
        case TranscriptionViewType.Type.Transcription:
            if (serviceActive)
                return moderator ? I18n.dTr("transcription", "tr_transcription_active_moderator")
                                 : I18n.dTr("transcription", "tr_transcription_active_participant")
            return moderator ? I18n.dTr("transcription", "tr_transcription_inactive_moderator")
                             : I18n.dTr("transcription", "tr_transcription_inactive_participant")
        case TranscriptionViewType.Type.DigitalInterpreter:
            if (serviceActive)
                return moderator ? I18n.dTr("transcription", "tr_dig_interpreter_active_moderator")
                                 : I18n.dTr("transcription", "tr_dig_interpreter_active_participant")
            return moderator ? I18n.dTr("transcription", "tr_dig_interpreter_inactive_moderator")
                             : I18n.dTr("transcription", "tr_dig_interpreter_inactive_participant")
        default:
            if (serviceActive)
                return I18n.dTr("transcription", "tr_translation_active")
            return moderator ? I18n.dTr("transcription", "tr_translation_inactive_moderator")
                             : I18n.dTr("transcription", "tr_translation_inactive_participant")
        }
    }

    objectName: "emptyStateTranscription"
    descriptionPreferredWidth: 320
    text: viewType === TranscriptionViewType.Type.Transcription ? I18n.dTr("transcription", "tr_transcription")
          : viewType === TranscriptionViewType.Type.DigitalInterpreter ? I18n.dTr("transcription", "tr_digital_interpreter")
          : I18n.dTr("transcription", "tr_translation")
    icon: viewType === TranscriptionViewType.Type.Transcription ? Icons.iconTranscription
          : viewType === TranscriptionViewType.Type.DigitalInterpreter ? Icons.iconDigitalInterpreter
          : Icons.iconTranslate
    description: describe()

    NotificationBadge {
        objectName: "emptyStateTranscriptionBadge"
        parent: root.iconContainer
        anchors.top: parent.top
        anchors.right: parent.right
        show: root.showNotificationBadge
    }
}
