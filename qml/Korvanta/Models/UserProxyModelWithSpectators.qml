import QtQuick
import qtvexo 1.0

// The participants and the spectators.
UserProxyModelBase {
    includeSpectators: true
}
