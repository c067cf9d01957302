import QtQml

// The enumerations that select the look of the kit's buttons, checkable items and list items.
QtObject {
    enum ButtonShape {
        Custom = 0,
        Base = 1,
        Chip = 2
    }

    // The last two carry no style of their own and look like Base.
    enum ButtonType {
        Custom = 0,
        Base = 1,
        Accent = 2,
        Warning = 3,
        Danger = 4,
        TabMenuButtonSelected = 5,
        TabMenuFlapSelected = 6
    }

    enum Checkable {
        CheckBox = 0,
        RadioButton = 1
    }

    enum ListItem {
        Base = 0,
        Accordion = 1,
        Stage = 2
    }
}
