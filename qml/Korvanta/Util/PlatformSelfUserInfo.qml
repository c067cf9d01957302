import QtQml
import qtvexo 1.0

// The logged-in user's name, e-mail address, initials and city from the company directory. Each
// new directory entry is copied when it arrives, so the profile keeps the last data while the
// directory reloads; an entry that was there before this object is not copied until it changes.
QtObject {
    id: root

    // The directory's user model (anything with a `selfUser`).
    property QtObject userModel: App.platformManager ? App.platformManager.userModel : null
    readonly property QtObject entry: userModel ? userModel.selfUser : null

    readonly property string name: entry ? entry.name : cache.name
    readonly property string email: entry ? entry.email : cache.email
    readonly property string initials: entry ? entry.initials : cache.initials
    readonly property string city: entry ? entry.city : cache.city

    readonly property QtObject cache: QtObject {
        property bool completed: false
        property string name: ""
        property string email: ""
        property string initials: ""
        property string city: ""
    }

    onEntryChanged: {
        if (!entry || !cache.completed)
            return
        cache.name = entry.name
        cache.email = entry.email
        cache.initials = entry.initials
        cache.city = entry.city
    }

    Component.onCompleted: cache.completed = true
}
