/*
 * Stores the blur properties and announces their changes in two stages. A setter that really
 * changes a value emits that property's own signal at once; a queued connection from each of these
 * signals then publishes the whole record from the event loop. Without a running event loop in
 * this object's thread the record is never published, though info() is already up to date.
 */
#include "video/background_blur_settings.h"

#include <QtGlobal>

BackgroundBlurSettings::BackgroundBlurSettings(QObject* parent)
    : QObject(parent)
{
    // Queued: a preset that sets several properties at once still publishes complete values.
    for (auto signal : { &BackgroundBlurSettings::enabledChanged, &BackgroundBlurSettings::blurTwiceChanged,
             &BackgroundBlurSettings::radiusChanged, &BackgroundBlurSettings::cutoutXOffsetChanged,
             &BackgroundBlurSettings::cutoutYOffsetChanged, &BackgroundBlurSettings::cutoutSizeFactorChanged,
             &BackgroundBlurSettings::scaleDownFactorChanged, &BackgroundBlurSettings::smoothDownscaleChanged,
             &BackgroundBlurSettings::smoothUpscaleChanged }) {
        // Each change queues its own call, and the slot reads _info only when it runs. Two
        // properties set in one go therefore publish twice, both times with both new values.
        connect(this, signal, this, &BackgroundBlurSettings::onBackgroundBlurPropertyChanged, Qt::QueuedConnection);
    }
}

namespace {

template <typename T, typename Signal>
void store(BackgroundBlurSettings* self, T& field, T value, Signal signal)
{
    // Writing the same value again emits nothing, which also stops bindings that write back to
    // each other.
    if (field == value) {
        return;
    }
    // The field is set before the signal, so handlers already read the new value.
    field = value;
    emit(self->*signal)();
}

} // namespace

void BackgroundBlurSettings::setEnabled(bool value)
{
    store(this, _info.enabled, value, &BackgroundBlurSettings::enabledChanged);
}

void BackgroundBlurSettings::setBlurTwice(bool value)
{
    store(this, _info.blurTwice, value, &BackgroundBlurSettings::blurTwiceChanged);
}

void BackgroundBlurSettings::setRadius(double value)
{
    // Compared with a relative tolerance, so that rounding noise in a double does not count as a
    // change.
    if (qFuzzyCompare(_info.radius, value)) {
        return;
    }
    _info.radius = value;
    emit radiusChanged();
}

void BackgroundBlurSettings::setScaleDownFactor(int value)
{
    store(this, _info.scaleDownFactor, value, &BackgroundBlurSettings::scaleDownFactorChanged);
}

void BackgroundBlurSettings::setSmoothDownscale(bool value)
{
    store(this, _info.smoothDownscale, value, &BackgroundBlurSettings::smoothDownscaleChanged);
}

void BackgroundBlurSettings::setSmoothUpscale(bool value)
{
    store(this, _info.smoothUpscale, value, &BackgroundBlurSettings::smoothUpscaleChanged);
}

void BackgroundBlurSettings::setCutoutSizeFactor(int value)
{
    store(this, _info.cutoutSizeFactor, value, &BackgroundBlurSettings::cutoutSizeFactorChanged);
}

void BackgroundBlurSettings::setCutoutXOffset(int value)
{
    store(this, _info.cutoutXOffset, value, &BackgroundBlurSettings::cutoutXOffsetChanged);
}

void BackgroundBlurSettings::setCutoutYOffset(int value)
{
    store(this, _info.cutoutYOffset, value, &BackgroundBlurSettings::cutoutYOffsetChanged);
}

void BackgroundBlurSettings::onBackgroundBlurPropertyChanged()
{
    emit backgroundBlurSettingsInfoChanged(_info);
}
