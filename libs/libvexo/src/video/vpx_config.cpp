/*
 * Keeps encoder settings within their limits and announces real changes. Numeric setters pass
 * through correctValue, then every setter ends in store, which compares, writes and emits.
 */
#include "video/vpx_config.h"

#include <algorithm>

#include "core/flog.h"

namespace {

int correctValue(const char* property, int value, int min, int max)
{
    // A sharpness of 9 becomes 7 and is logged; a value already in range passes silently.
    const int corrected = std::max(min, std::min(value, max));
    if (corrected != value) {
        FLOG_WARNING << std::string(property) + " corrected to stay within limits"
                     << flog::field("incoming", value) << flog::field("min", min) << flog::field("max", max);
    }
    return corrected;
}

} // namespace

VpxConfig::VpxConfig(QObject* parent)
    : QObject(parent)
{
}

template <typename T> void VpxConfig::store(T& field, T value)
{
    // Setting an equal value emits nothing, which also stops binding loops. The comparison sees
    // the corrected value, so asking for 2000 while the threshold is already 1000 logs a warning
    // but sends no signal.
    if (field == value) {
        return;
    }
    field = value;
    emit configChanged(_config);
}

void VpxConfig::setTemporalScalabilityEnabled(bool value)
{
    store(_config.temporalScalabilityEnabled, value);
}

void VpxConfig::setStaticThreshold(int value)
{
    store(_config.staticThreshold,
        correctValue("staticThreshold", value, StaticThresholdMin, StaticThresholdMax));
}

void VpxConfig::setSharpness(int value)
{
    store(_config.sharpness, correctValue("sharpness", value, SharpnessMin, SharpnessMax));
}

void VpxConfig::setCpuUsed(int value)
{
    store(_config.cpuUsed, correctValue("cpuUsed", value, CpuUsedMin, CpuUsedMax));
}

void VpxConfig::setVp8ScreenContentMode(VP8ScreenContentMode value)
{
    store(_config.vp8ScreenContentMode, value);
}

void VpxConfig::setVp8NoiseSensitivity(VP8NoiseSensitivity value)
{
    store(_config.vp8NoiseSensitivity, value);
}
