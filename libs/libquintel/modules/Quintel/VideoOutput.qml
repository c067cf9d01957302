import QtMultimedia as QM

// Qt Multimedia's video output under the library's name.
QM.VideoOutput {
}
