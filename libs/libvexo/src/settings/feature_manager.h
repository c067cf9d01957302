/*
 * Offers the switches as QML properties and as plain C++ calls on the same getters and setters.
 * The keyframe properties are views onto the fields of a single KeyframeOnDemandSettings, while
 * the other two switches are separate members. Consumers can bind to one property or take the
 * complete record from keyframeOnDemandSettingsChanged.
 */
#pragma once

// Process-wide media feature switches: downstream cut-off, screen sharing with audio, and the
// keyframe-on-demand tuning of the video encoders. Every change of a keyframe field is followed by
// one keyframeOnDemandSettingsChanged carrying the whole record.

#include <QObject>

#include "settings/keyframe_on_demand_settings.h"

// The members are plain and unlocked, so getters and setters belong on one thread; code on other
// threads gets its data from the record that the signal carries.
class FeatureManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool allowDownstreamCutOff READ allowDownstreamCutOff WRITE setAllowDownstreamCutOff NOTIFY
            allowDownstreamCutOffChanged)
    Q_PROPERTY(
        bool flashOnKeyframe READ flashOnKeyframe WRITE setFlashOnKeyframe NOTIFY flashOnKeyframeChanged)
    Q_PROPERTY(
        bool keyframeOnDemand READ keyframeOnDemand WRITE setKeyframeOnDemand NOTIFY keyframeOnDemandChanged)
    Q_PROPERTY(int minKeyframeInterval READ minKeyframeInterval WRITE setMinKeyframeInterval NOTIFY
            minKeyframeIntervalChanged)
    Q_PROPERTY(int minKeyframeSendDelay READ minKeyframeSendDelay WRITE setMinKeyframeSendDelay NOTIFY
            minKeyframeSendDelayChanged)
    Q_PROPERTY(int maxRandomAdditionalDelay READ maxRandomAdditionalDelay WRITE setMaxRandomAdditionalDelay
            NOTIFY maxRandomAdditionalDelayChanged)
    Q_PROPERTY(bool enableRandomAdditionalDelay READ enableRandomAdditionalDelay WRITE
            setEnableRandomAdditionalDelay NOTIFY enableRandomAdditionalDelayChanged)
    Q_PROPERTY(bool macScreenShareWithAudio READ macScreenShareWithAudio WRITE setMacScreenShareWithAudio
            NOTIFY macScreenShareWithAudioChanged)

public:
    // The process-wide instance, created on first use; it lives until the process ends.
    static FeatureManager* instance();

    // Public for tests and for owners that want a private instance; the client uses instance().
    explicit FeatureManager(QObject* parent = nullptr);

    bool allowDownstreamCutOff() const { return _allowDownstreamCutOff; }
    bool macScreenShareWithAudio() const { return _macScreenShareWithAudio; }
    bool flashOnKeyframe() const { return _keyframe.flashOnKeyframe; }
    bool keyframeOnDemand() const { return _keyframe.keyframeOnDemand; }
    // The record keeps qint64 while the properties are int. Narrowing loses nothing, because the
    // fields start at 8000 or less and are afterwards written only from int arguments.
    int minKeyframeInterval() const { return static_cast<int>(_keyframe.minKeyframeInterval); }
    int minKeyframeSendDelay() const { return static_cast<int>(_keyframe.minKeyframeSendDelay); }
    int maxRandomAdditionalDelay() const { return static_cast<int>(_keyframe.maxRandomAdditionalDelay); }
    bool enableRandomAdditionalDelay() const { return _keyframe.enableRandomAdditionalDelay; }
    // Returns a copy, so a caller that keeps it does not see later changes.
    KeyframeOnDemandSettings keyframeOnDemandSettings() const { return _keyframe; }

    void setAllowDownstreamCutOff(bool allow);
    void setMacScreenShareWithAudio(bool withAudio);
    void setFlashOnKeyframe(bool enabled);
    void setKeyframeOnDemand(bool enabled);
    void setMinKeyframeInterval(int interval);
    void setMinKeyframeSendDelay(int delay);
    void setMaxRandomAdditionalDelay(int delay);
    void setEnableRandomAdditionalDelay(bool enabled);

signals:
    void allowDownstreamCutOffChanged(bool allowDownstreamCutOff);
    void flashOnKeyframeChanged();
    void keyframeOnDemandChanged();
    void minKeyframeIntervalChanged();
    void minKeyframeSendDelayChanged();
    void maxRandomAdditionalDelayChanged();
    void enableRandomAdditionalDelayChanged();
    void macScreenShareWithAudioChanged();
    // Sent per field, not per batch. Starting from the defaults, setting the interval to 5000 and
    // then the send delay to 500 sends two records, first 5000 with 1000 and then 5000 with 500,
    // so receivers must cope with the step in between.
    void keyframeOnDemandSettingsChanged(KeyframeOnDemandSettings settings);

private:
    bool _allowDownstreamCutOff = false;
    bool _macScreenShareWithAudio = false;
    // Its minRandomAdditionalDelay has no property or setter here and therefore stays at its
    // initial 0.
    KeyframeOnDemandSettings _keyframe;
};
