import QtQuick
import Korvanta.UIKit

// The stage's microphone button. `enableInputDeviceOptions` says whether the audio device menu
// may be offered from it; that menu is not part of this build yet.
ButtonMenuMicrophoneBase {
    property bool enableInputDeviceOptions: true
}
