import QtQml
import qtvexo

// The voice-activity detectors of the microphone (VADDetector flags). One value of a per-device settings file.
Setting {
    key: "ModesVAD"
    type: Setting.Int
    defaultValue: VADDetector.RnnoiseVadProbability | VADDetector.VolumeGate | VADDetector.Hold
        | VADDetector.AdjacentSpeechFramesThreshold | VADDetector.AdjacentSpeechBuffer
}
