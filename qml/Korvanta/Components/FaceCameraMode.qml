import QtQml

// The three camera modes the user chooses between. The type only carries the enumeration.
QtObject {
    enum FaceCameraModeEnum {
        CameraOn = 0,
        CameraToVIPOnly = 1,
        CameraOff = 2
    }
}
