import Korvanta.Assets.Icons

// The round button that closes a dialog, panel or message.
ButtonRound {
    icon.source: Icons.iconClose
    text: I18n.dTr("control", "tr_close")
}
