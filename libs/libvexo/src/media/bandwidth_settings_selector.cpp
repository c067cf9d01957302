/*
 * Two selectors that keep a chosen encoder step current as their inputs change. The first looks a
 * step up from manager, profile, quality and participant count and falls back to the default step;
 * the second takes a target step and lowers it to fit a maximum bitrate. In both, setters ignore
 * unchanged values, signals trigger the recomputation, and a result is announced only if it
 * differs. Both watch the destroyed signal of steps they do not own, so that no dead pointer is
 * kept.
 */
#include "media/bandwidth_settings_selector.h"

#include "core/flog.h"

BandwidthSettingsSelector::BandwidthSettingsSelector(QObject* parent)
    : QObject(parent)
    , _encoderSettings(EncoderSettings::defaultSettings())
{
    // Connected in the constructor, ahead of any outside receiver. Qt calls direct connections in
    // the order they were made, so outside handlers of these signals find the settings already
    // refreshed.
    connect(this, &BandwidthSettingsSelector::managerChanged, this,
        &BandwidthSettingsSelector::refreshEncoderSettings);
    connect(this, &BandwidthSettingsSelector::participantCountChanged, this,
        &BandwidthSettingsSelector::refreshEncoderSettings);
    connect(this, &BandwidthSettingsSelector::profileChanged, this,
        &BandwidthSettingsSelector::refreshEncoderSettings);
}

void BandwidthSettingsSelector::setManager(BandwidthManager* manager)
{
    if (manager == _manager) {
        return;
    }
    if (_manager) {
        disconnect(_manager, nullptr, this, nullptr);
    }
    _manager = manager;
    if (manager) {
        // Any profile registered later may change the answer, whatever its name, so each
        // registration repeats the lookup; an equal result stays silent.
        connect(manager, &BandwidthManager::encoderProfileChanged, this,
            &BandwidthSettingsSelector::refreshEncoderSettings);
        connect(manager, &BandwidthManager::bandwidthProfileChanged, this,
            &BandwidthSettingsSelector::refreshEncoderSettings);
    }
    emit managerChanged();
}

void BandwidthSettingsSelector::setParticipantCount(int count)
{
    if (count == _participantCount) {
        return;
    }
    _participantCount = count;
    emit participantCountChanged();
}

void BandwidthSettingsSelector::setProfile(const QString& profile)
{
    if (profile == _profile) {
        return;
    }
    _profile = profile;
    FLOG_INFO << "BandwidthSettingsSelector profile changed" << flog::field("profile", profile);
    emit profileChanged();
}

void BandwidthSettingsSelector::setQuality(const QString& quality)
{
    if (quality == _quality) {
        return;
    }
    _quality = quality;
    FLOG_INFO << "BandwidthSettingsSelector quality changed" << flog::field("quality", quality);
    // Handlers of qualityChanged already see the settings of the new quality.
    refreshEncoderSettings();
    emit qualityChanged(quality);
}

void BandwidthSettingsSelector::refreshEncoderSettings()
{
    // A negative count means no lookup, but 0 is let through and findProfileEntry treats it as 1.
    if (_manager && _participantCount >= 0 && !_profile.isEmpty() && !_quality.isEmpty()) {
        setEncoderSettings(_manager->getEncSettings(_profile, _quality, _participantCount));
    } else {
        setEncoderSettings(nullptr);
    }
}

void BandwidthSettingsSelector::setEncoderSettings(EncoderSettings* step)
{
    if (!step) {
        step = EncoderSettings::defaultSettings();
    }
    if (step == _encoderSettings) {
        return;
    }
    // Drops the watch on the previous step; otherwise its later destruction would clear a
    // selection that no longer refers to it.
    disconnect(_stepDestroyed);
    _encoderSettings = step;
    _stepDestroyed
        = connect(step, &QObject::destroyed, this, &BandwidthSettingsSelector::encoderSettingsDestroyed);
    emit encoderSettingsChanged(step);
}

void BandwidthSettingsSelector::encoderSettingsDestroyed()
{
    // Cleared before the new lookup so that setEncoderSettings compares against null and not
    // against the address of a destroyed object, and announces the replacement.
    _encoderSettings = nullptr;
    refreshEncoderSettings();
}

EncoderSettingsSelector::EncoderSettingsSelector(QObject* parent)
    : QObject(parent)
{
    connect(this, &EncoderSettingsSelector::enabledChanged, this,
        &EncoderSettingsSelector::selectEncoderSettings);
    connect(this, &EncoderSettingsSelector::maxBitrateChanged, this,
        &EncoderSettingsSelector::selectEncoderSettings);
    connect(this, &EncoderSettingsSelector::managerChanged, this,
        &EncoderSettingsSelector::selectEncoderSettings);
    connect(this, &EncoderSettingsSelector::targetEncoderSettingsChanged, this,
        &EncoderSettingsSelector::selectEncoderSettings);
}

void EncoderSettingsSelector::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    emit enabledChanged(enabled);
}

void EncoderSettingsSelector::setMaxBitrate(int bitrate)
{
    if (bitrate == _maxBitrate) {
        return;
    }
    _maxBitrate = bitrate;
    emit maxBitrateChanged(bitrate);
}

void EncoderSettingsSelector::setManager(BandwidthManager* manager)
{
    if (manager == _manager) {
        return;
    }
    disconnect(_managerDestroyed);
    _manager = manager;
    if (manager) {
        // The field is cleared before the signal, so selectEncoderSettings already sees no manager
        // and its result becomes null.
        _managerDestroyed = connect(manager, &QObject::destroyed, this, [this] {
            _manager = nullptr;
            emit managerChanged();
        });
    }
    emit managerChanged();
}

void EncoderSettingsSelector::setTargetEncoderSettings(EncoderSettings* target)
{
    if (target == _target) {
        return;
    }
    disconnect(_targetDestroyed);
    _target = target;
    if (target) {
        // The captured pointer serves for comparing addresses only; the step must not be
        // dereferenced while destroyed is being emitted.
        _targetDestroyed = connect(target, &QObject::destroyed, this, [this, target] {
            _target = nullptr;
            if (_encoderSettings == target) {
                _encoderSettings = nullptr; // the result was the target itself: it is gone too
                emit encoderSettingsChanged(nullptr);
            }
            // If the result was cleared above, the selection run triggered here finds null
            // unchanged and emits nothing more. If it was a lower step of the ladder, that run
            // sets it to null.
            emit targetEncoderSettingsChanged();
        });
    }
    emit targetEncoderSettingsChanged();
}

void EncoderSettingsSelector::selectEncoderSettings()
{
    EncoderSettings* result = nullptr;
    // The manager only has to be present: the bitrate lookup is static and works from the target's
    // own encoder profile.
    if (_manager && _target) {
        if (!_enabled) {
            result = _target;
        } else {
            // A maximum of 0 or less means no cap. With a target of 496000 from webcam.vp8, a
            // maximum of 200000 selects step 8, while 0 or 600000 leaves the limit at 496000, so
            // the result never exceeds the target.
            const int limit
                = _maxBitrate > 0 && _maxBitrate < _target->bitrate() ? _maxBitrate : _target->bitrate();
            result = BandwidthManager::getEncSettingsForBitrate(_target, limit);
        }
    }
    if (result == _encoderSettings) {
        return;
    }
    _encoderSettings = result;
    emit encoderSettingsChanged(result);
}
