pragma Singleton
import QtQml

// The application's main view state; dialogs compare it before giving the focus back.
QtObject {
    property int state: 0
}
