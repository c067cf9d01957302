import QtQuick
import Korvanta.Components.Snackbar
import Korvanta.Style.Tokens

// The stack of snackbars over a view, one of every kind, always in this order from the top.
Column {
    id: messages
    objectName: "snackbarMessages"

    spacing: DesignTokens.sizeSpacingXSmall

    SnackbarNotificationManager {
        width: messages.width
    }
    SnackbarAudioReconnect {}
    SnackbarStalePlatformData {}
    SnackbarMeetingCreateError {}
    SnackbarMicrophoneAccessDenied {}
    SnackbarMicrophoneCaptureError {}
    SnackbarSpeakerOutputError {}
    SnackbarNoSpeakerFoundError {}
    SnackbarFacecamCaptureError {}
    SnackbarSecondCamCaptureError {}
    SnackbarScreenShareError {}
    SnackbarCameraAccessDenied {}
    SnackbarSpectatorJoin {}
    SnackbarWaitingUserJoin {}
    SnackbarSelfUserSpectatorDowngrade {}
    SnackbarLinkedAudioDevicePluggedIn {}
    SnackbarCoffeeBreak {}
    SnackbarHandRaised {}
    SnackbarAudioUserInteractionRequired {}
    SnackbarTranscription {}
    SnackbarGPUDriverMissing {}
}
