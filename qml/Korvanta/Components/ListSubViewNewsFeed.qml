import QtQuick
import Korvanta.UIKit

// The settings page with the release notes.
ListSubView {
    id: subView

    objectName: "listSubViewNewsFeed"
    title: I18n.dTr("update", "tr_discover_whats_new")

    ContentNewsFeed {
        width: parent ? parent.width : 0
        maximumHeight: parent ? parent.height : 0
    }
}
