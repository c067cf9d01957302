import QtQml

// The stage layouts, as the settings "StageLayout" and "MiniWindowStageLayout" store them.
QtObject {
    enum Layout {
        GalleryView = 0,
        SpeakerView = 1,
        WaitingRoom = 2
    }
}
