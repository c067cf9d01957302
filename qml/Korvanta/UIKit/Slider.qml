import QtQuick
import Quintel.Controls as QC
import Korvanta.Style.Tokens
import Korvanta.UIKit

// The library's slider in the kit's colours; the halo and the handle move on the kit's curve.
QC.Slider {
    colorHandle: DesignTokens.colorBackgroundSliderHandleInfo
    colorHandleDisabled: DesignTokens.colorBackgroundSliderDisabledHandle
    colorTrack: DesignTokens.colorBackgroundSliderBase
    colorTrackDisabled: DesignTokens.colorBackgroundSliderDisabledBase
    animatorOpacityHalo: OpacityAnimator {
        duration: DesignTokens.timeDurationXFast
    }
    animatorScaleHalo: ScaleAnimator {
        duration: DesignTokens.timeDurationXFast
    }
    animatorScaleHandle: ScaleAnimator {
        duration: DesignTokens.timeDurationXFast
    }
}
