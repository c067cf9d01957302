import QtQuick
import Quintel.Accessibility as QA

// The keyboard-focus frame; Style binds its colour, width and radius to the tokens.
QA.VisualFocusIndicator {}
