/*
 * Compares the classic blur settings and prints them as one line of text. toString goes through
 * operator<<, so the notation is defined in one place only.
 */
#include "video/background_blur_settings_info.h"

#include <sstream>

// Radii are compared exactly, without a tolerance. Setters and agents use this result to decide
// whether a change is announced, so a field added to the struct must be added here too, or a
// change to it alone would pass unnoticed.
bool BackgroundBlurSettingsInfo::operator==(const BackgroundBlurSettingsInfo& other) const
{
    return enabled == other.enabled && blurTwice == other.blurTwice && radius == other.radius
        && scaleDownFactor == other.scaleDownFactor && smoothDownscale == other.smoothDownscale
        && smoothUpscale == other.smoothUpscale && cutoutSizeFactor == other.cutoutSizeFactor
        && cutoutXOffset == other.cutoutXOffset && cutoutYOffset == other.cutoutYOffset;
}

std::string BackgroundBlurSettingsInfo::toString() const
{
    std::ostringstream out;
    out << *this;
    return out.str();
}

std::ostream& operator<<(std::ostream& out, const BackgroundBlurSettingsInfo& info)
{
    const auto yesNo = [](bool value) { return value ? "yes" : "no"; };
    std::ostringstream text; // the default notation whatever the caller's stream is set to
    text << "BlurSettingsInfo{enabled=" << yesNo(info.enabled) << ",radius=" << info.radius
         << ",scaleDownFactor=" << info.scaleDownFactor << ",smoothDownscale=" << yesNo(info.smoothDownscale)
         << ",smoothUpscale=" << yesNo(info.smoothUpscale) << ",blurTwice=" << yesNo(info.blurTwice)
         << ",cutoutSizeFactor=" << info.cutoutSizeFactor << ",coX=" << info.cutoutXOffset
         << ",coY=" << info.cutoutYOffset << "}";
    return out << text.str();
}
