import QtQml

// The three views the transcription panel serves.
QtObject {
    enum Type {
        Transcription,
        DigitalInterpreter,
        Translation
    }
}
