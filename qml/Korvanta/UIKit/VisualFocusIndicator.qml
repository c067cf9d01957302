import QtQuick
import Quintel.Accessibility as QA
import Korvanta.UIKit

// The keyboard-focus frame; Style binds its colour, width and radius to the tokens.
QA.VisualFocusIndicator {}
