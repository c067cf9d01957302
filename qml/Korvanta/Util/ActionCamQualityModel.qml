import QtQml.Models

// The second camera's quality choices (setting "ActionCamQuality").
ListModel {
    ListElement {
        name: function () { return "480p" }
        quality: "low"
    }
    ListElement {
        name: function () { return "720p" }
        quality: "medium"
    }
    ListElement {
        name: function () { return "1080p" }
        quality: "high"
    }
}
