/*
 * Derives one quality from two reference counts, choosing anew when either reports a change of its
 * zero state and announcing the result only if it differs.
 */
#include "media/stream_quality_selector.h"

StreamQualitySelector::StreamQualitySelector(QObject* parent)
    : QObject(parent)
    , _mediumQualityRefCounter(this)
    , _highQualityRefCounter(this)
{
    connect(&_mediumQualityRefCounter, &RefCounter::isZeroChanged, this,
        &StreamQualitySelector::updateStreamQuality);
    connect(&_highQualityRefCounter, &RefCounter::isZeroChanged, this,
        &StreamQualitySelector::updateStreamQuality);
    updateStreamQuality();
}

void StreamQualitySelector::updateStreamQuality()
{
    StreamQuality::Type quality = StreamQuality::LowQuality;
    // High outranks medium: with two medium holders and one high holder the result is HighQuality,
    // then MediumQuality once the high one leaves.
    if (!_highQualityRefCounter.isZero()) {
        quality = StreamQuality::HighQuality;
    } else if (!_mediumQualityRefCounter.isZero()) {
        quality = StreamQuality::MediumQuality;
    }
    if (quality == _streamQuality) {
        return;
    }
    _streamQuality = quality;
    emit streamQualityChanged(quality);
    emit debugNameChanged();
}
