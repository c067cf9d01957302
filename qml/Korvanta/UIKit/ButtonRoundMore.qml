import Korvanta.Assets.Icons

// The round button that opens a menu of further options.
ButtonRound {
    icon.source: Icons.iconMoreVert
    text: I18n.dTr("control", "tr_more_options")
}
