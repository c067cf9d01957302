import QtQuick
import Quintel

// Settings of the attached placement: a popup beside a target item, kept inside the window.
Object {
    enum AlignmentPreference {
        LeftOrTop = 0,
        Center = 1,
        RightOrBottom = 2
    }

    enum PositioningStrategy {
        Strict = 0,
        Push = 1
    }

    property real horizontalMargin: 0
    property int horizontalPreference: DialogStyleAttached.AlignmentPreference.RightOrBottom
    property int horizontalStrategy: DialogStyleAttached.PositioningStrategy.Push
    property real overlayHorizontalMargin: 0
    property real overlayVerticalMargin: 0
    property bool pointMode: false
    property Item target: null
    property point targetOffset: Qt.point(0, 0)
    property real verticalMargin: 0
    property int verticalPreference: DialogStyleAttached.AlignmentPreference.RightOrBottom
    property int verticalStrategy: DialogStyleAttached.PositioningStrategy.Push
    property bool visuallyAttach: false

    // The offset along one axis; see DialogBehavior. P: target's scene coordinate, T: target's
    // size, S: popup's size, O: overlay's size, m: margin, g: overlay margin, k: point offset.
    function placeAxis(P, T, S, O, m, g, k, pointMode, preference, strategy) {
        var H = pointMode ? k : T / 2
        var nearLocal = (pointMode ? k : T) - S - m
        var farLocal = m + (pointMode ? k : 0)
        var centreLocal = H - S / 2
        var placement = preference
        if (strategy === DialogStyleAttached.PositioningStrategy.Strict) {
            var nearFits = P + nearLocal > g
            var farFits = P + farLocal + S < O - g
            var centreFits = P + H - S / 2 >= 0 && P + H + S / 2 <= O
            if (preference === DialogStyleAttached.AlignmentPreference.LeftOrTop && nearFits)
                placement = DialogStyleAttached.AlignmentPreference.LeftOrTop
            else if (preference === DialogStyleAttached.AlignmentPreference.RightOrBottom && farFits)
                placement = DialogStyleAttached.AlignmentPreference.RightOrBottom
            else if (preference === DialogStyleAttached.AlignmentPreference.Center && centreFits)
                placement = DialogStyleAttached.AlignmentPreference.Center
            else if (farFits)
                placement = DialogStyleAttached.AlignmentPreference.RightOrBottom
            else if (nearFits)
                placement = DialogStyleAttached.AlignmentPreference.LeftOrTop
            else
                placement = DialogStyleAttached.AlignmentPreference.Center
        }
        switch (placement) {
        case DialogStyleAttached.AlignmentPreference.LeftOrTop:
            return Math.max(nearLocal, g - P)
        case DialogStyleAttached.AlignmentPreference.RightOrBottom:
            return Math.min(farLocal, O - g - S - P)
        }
        return centreLocal + Math.max(0, g - (P + centreLocal)) - Math.max(0, (P + centreLocal + S) - (O - g))
    }
}
