/*
 * Plain value record with defaults and field-by-field comparison, registered as a meta type so
 * that it can be held in a QVariant and passed through signals.
 */
#pragma once

// The keyframe-on-demand tuning that the video encoders follow; travels between threads in
// FeatureManager's settings signal.

#include <QMetaType>
#include <QtGlobal>

struct KeyframeOnDemandSettings {
    qint64 minKeyframeInterval = 8000; // ms
    qint64 minKeyframeSendDelay = 1000; // ms
    qint64 minRandomAdditionalDelay = 0; // ms
    qint64 maxRandomAdditionalDelay = 250; // ms
    bool flashOnKeyframe = false;
    bool keyframeOnDemand = false;
    bool enableRandomAdditionalDelay = true;

    // Covers all seven fields. A field added to the record has to be added here too, or records
    // that differ only in it would compare equal.
    friend bool operator==(const KeyframeOnDemandSettings& a, const KeyframeOnDemandSettings& b)
    {
        return a.minKeyframeInterval == b.minKeyframeInterval
            && a.minKeyframeSendDelay == b.minKeyframeSendDelay
            && a.minRandomAdditionalDelay == b.minRandomAdditionalDelay
            && a.maxRandomAdditionalDelay == b.maxRandomAdditionalDelay
            && a.flashOnKeyframe == b.flashOnKeyframe && a.keyframeOnDemand == b.keyframeOnDemand
            && a.enableRandomAdditionalDelay == b.enableRandomAdditionalDelay;
    }
    friend bool operator!=(const KeyframeOnDemandSettings& a, const KeyframeOnDemandSettings& b)
    {
        return !(a == b);
    }
};

// Has to stand at global scope, after the complete struct.
Q_DECLARE_METATYPE(KeyframeOnDemandSettings)
