import Korvanta.Assets.Icons

// The round button that goes back one view.
ButtonRound {
    icon.source: Icons.iconChevronLeft
    text: I18n.dTr("control", "tr_go_back")
}
