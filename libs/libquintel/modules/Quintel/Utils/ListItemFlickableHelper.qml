import QtQuick

// A scroll-to helper that also tells whether the enclosing view is moving.
ScrollToHelper {
    readonly property bool parentFlickableIsMoving: parentFlickable !== null && parentFlickable !== undefined
                                                    && parentFlickable.moving === true
}
