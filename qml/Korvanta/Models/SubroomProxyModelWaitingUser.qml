import QtQuick
import qtvexo 1.0

// The waiting room's subrooms, sorted: the groups that waiting people want to enter.
SubroomProxyModel {
    sourceModel: (typeof app !== "undefined" && app && app.waitingUserSubroomModel) || null
}
