/*
 * Stores the feature switches and announces their changes. Each setter follows the same path:
 * return if nothing changes, store the new value, then emit. The setters for keyframe fields emit
 * two signals, first the one of the single property and then the one with the whole record, so a
 * receiver can follow either.
 */
#include "settings/feature_manager.h"

#include "core/flog.h"

FeatureManager* FeatureManager::instance()
{
    // A function-local static is initialised once even when threads race for it. The object
    // belongs to the thread of the first caller, and as it is never deleted, no destructor runs
    // during static teardown.
    static FeatureManager* const manager = new FeatureManager();
    return manager;
}

FeatureManager::FeatureManager(QObject* parent)
    : QObject(parent)
{
    // Makes the record known to the meta-object system by name, so that queued connections can
    // copy it to a receiver in another thread.
    qRegisterMetaType<KeyframeOnDemandSettings>("KeyframeOnDemandSettings");
}

void FeatureManager::setAllowDownstreamCutOff(bool allow)
{
    // Returning on an equal value keeps a QML binding that writes back what it has just read from
    // going round in a loop.
    if (allow == _allowDownstreamCutOff)
        return;
    _allowDownstreamCutOff = allow;
    emit allowDownstreamCutOffChanged(_allowDownstreamCutOff);
}

void FeatureManager::setMacScreenShareWithAudio(bool withAudio)
{
    if (withAudio == _macScreenShareWithAudio)
        return;
    _macScreenShareWithAudio = withAudio;
    emit macScreenShareWithAudioChanged();
}

void FeatureManager::setFlashOnKeyframe(bool enabled)
{
    if (enabled == _keyframe.flashOnKeyframe)
        return;
    // The field is written before either signal goes out, so a slot that calls a getter already
    // sees the new value, and the record sent below contains it.
    _keyframe.flashOnKeyframe = enabled;
    FLOG_DEBUG << "keyframe flash on keyframe changed" << flog::objField(this)
               << flog::field("enabled", enabled);
    emit flashOnKeyframeChanged();
    emit keyframeOnDemandSettingsChanged(_keyframe);
}

void FeatureManager::setKeyframeOnDemand(bool enabled)
{
    if (enabled == _keyframe.keyframeOnDemand)
        return;
    _keyframe.keyframeOnDemand = enabled;
    FLOG_DEBUG << "keyframe on demand changed" << flog::objField(this) << flog::field("enabled", enabled);
    emit keyframeOnDemandChanged();
    emit keyframeOnDemandSettingsChanged(_keyframe);
}

void FeatureManager::setMinKeyframeInterval(int interval)
{
    // The int is widened to the field's qint64 for this comparison, so no value is cut off.
    if (interval == _keyframe.minKeyframeInterval)
        return;
    _keyframe.minKeyframeInterval = interval;
    FLOG_DEBUG << "minimum keyframe interval changed" << flog::objField(this)
               << flog::field("minKeyframeInterval", interval);
    emit minKeyframeIntervalChanged();
    emit keyframeOnDemandSettingsChanged(_keyframe);
}

void FeatureManager::setMinKeyframeSendDelay(int delay)
{
    if (delay == _keyframe.minKeyframeSendDelay)
        return;
    _keyframe.minKeyframeSendDelay = delay;
    FLOG_DEBUG << "minimum keyframe send delay changed" << flog::objField(this)
               << flog::field("minKSD", delay);
    emit minKeyframeSendDelayChanged();
    emit keyframeOnDemandSettingsChanged(_keyframe);
}

void FeatureManager::setMaxRandomAdditionalDelay(int delay)
{
    if (delay == _keyframe.maxRandomAdditionalDelay)
        return;
    _keyframe.maxRandomAdditionalDelay = delay;
    FLOG_DEBUG << "maximum random additional delay changed" << flog::objField(this)
               << flog::field("maxRAD", delay);
    emit maxRandomAdditionalDelayChanged();
    emit keyframeOnDemandSettingsChanged(_keyframe);
}

void FeatureManager::setEnableRandomAdditionalDelay(bool enabled)
{
    if (enabled == _keyframe.enableRandomAdditionalDelay)
        return;
    _keyframe.enableRandomAdditionalDelay = enabled;
    FLOG_DEBUG << "enable random additional delay changed" << flog::objField(this)
               << flog::field("enabled", enabled);
    emit enableRandomAdditionalDelayChanged();
    emit keyframeOnDemandSettingsChanged(_keyframe);
}
