import QtQml

// The categories of the advanced settings window, one page each.
QtObject {
    enum SettingsPanel {
        General = 0,
        Audio = 1,
        Video = 2,
        Appearance = 3,
        Accessibility = 4,
        Network = 5,
        Help = 6,
        About = 7
    }
}
