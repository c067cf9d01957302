import Korvanta.Assets.Icons

// The round button that expands or collapses a section. Collapsed, it points right, or up when
// the section opens upwards (upDown).
ButtonRound {
    id: control

    property bool expanded: false
    property bool upDown: false

    icon.source: control.expanded ? Icons.iconArrowDropDown
                                  : control.upDown ? Icons.iconArrowDropUp : Icons.iconArrowDropRight
    text: control.expanded ? I18n.dTr("control", "tr_collapse") : I18n.dTr("control", "tr_expand")
}
