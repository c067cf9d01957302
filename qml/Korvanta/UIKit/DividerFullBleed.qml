import QtQuick
import Quintel as Q
import Korvanta.Style.Tokens

// A one-pixel line across the whole width of its parent, hidden from screen readers.
Q.Divider {
    color: DesignTokens.colorBackgroundDividerBase
    Accessible.ignored: true
    Accessible.role: Accessible.Separator
}
