import QtQml

// One group of related side panels of the stage (the attendees, the transcription): the panels it
// holds, the first being its default, and the member the user looked at last.
QtObject {
    id: group

    enum ContentPanelGroups {
        Attendees = 0,
        Transcription = 1
    }

    property var items: []
    // The member shown last; -1 until one was shown.
    property int lastVisibleContentType: -1

    function containsContentType(type) {
        return group.items.indexOf(type) !== -1
    }

    function getFirstContentType() {
        return group.items.length > 0 ? group.items[0] : -1
    }

    function getLastSelectedContentType() {
        return group.lastVisibleContentType !== -1 ? group.lastVisibleContentType : getFirstContentType()
    }
}
