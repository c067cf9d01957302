import Quintel
import Korvanta.UIKit

// The frame of every home section: as high as its content, shielding tab focus from what lies
// behind and reachable by keyboard.
Panel {
    allowTabShielding: true
    autoSizeHeight: true
    activeFocusOnKeyboardNav: true
}
