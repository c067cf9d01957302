#pragma once

// The settings of the classic background blur as one value: it travels from the QML settings
// element through the capture to each camera, whose agent merges the values of all its captures.

#include <ostream>
#include <string>

#include <QMetaType>

struct BackgroundBlurSettingsInfo {
    bool enabled = false;
    bool blurTwice = false;
    double radius = 0; // box-blur radius on the scaled-down picture; below 1 nothing is blurred
    int scaleDownFactor = 0; // below 2: no scaling
    bool smoothDownscale = false;
    bool smoothUpscale = false;
    int cutoutSizeFactor = 0; // height of the sharp oval in percent of the picture's width
    int cutoutXOffset = 0; // percent of the free width: 0 left, 50 centred, 100 right
    int cutoutYOffset = 0; // percent of the free height

    bool operator==(const BackgroundBlurSettingsInfo& other) const;
    bool operator!=(const BackgroundBlurSettingsInfo& other) const { return !(*this == other); }
    std::string toString() const;
};
Q_DECLARE_METATYPE(BackgroundBlurSettingsInfo)

// "BlurSettingsInfo{enabled=yes,radius=2,...,coY=50}"
std::ostream& operator<<(std::ostream& out, const BackgroundBlurSettingsInfo& info);
