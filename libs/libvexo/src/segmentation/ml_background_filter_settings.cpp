/*
 * Keeps one Config record behind a set of property setters and tells listeners when it really
 * changes. Each setter passes a pointer to its Config field to one of two shared writers, which
 * compare, assign and then emit configChanged with the whole record. Doubles go through a writer
 * with a tolerant comparison, every other type is compared exactly. Values are stored as given,
 * except the mask update period, which is raised to at least 1.
 */
#include "segmentation/ml_background_filter_settings.h"

#include <QtGlobal>

// Compares all fields exactly, doubles included, unlike the tolerant test in storeDouble. A field
// added to Config must be added here too: the settings manager drops a config equal to the one it
// holds, so a change to a forgotten field would not be republished.
bool MLBackgroundFilterSettings::Config::operator==(const Config& o) const
{
    return enabled == o.enabled && modelType == o.modelType && preferHWExecution == o.preferHWExecution
        && preferOpenCL == o.preferOpenCL && maskUpdatePeriod == o.maskUpdatePeriod
        && asyncBackgroundProcessing == o.asyncBackgroundProcessing && blurSize == o.blurSize
        && temporalSmoothing == o.temporalSmoothing && imageSimilarityThreshold == o.imageSimilarityThreshold
        && maskSimilarityThreshold == o.maskSimilarityThreshold && devArtificialDelay == o.devArtificialDelay
        && minMaskValue == o.minMaskValue && minBlobAreaFrac == o.minBlobAreaFrac
        && backgroundImagePath == o.backgroundImagePath && useMaskThresholding == o.useMaskThresholding
        && makeBinaryMask == o.makeBinaryMask && smoothingFactor == o.smoothingFactor
        && shrinkBeforeFeatheringFactor == o.shrinkBeforeFeatheringFactor
        && featheringFactor == o.featheringFactor && blurItensityFactor == o.blurItensityFactor;
}

MLBackgroundFilterSettings::MLBackgroundFilterSettings(QObject* parent)
    : QObject(parent)
{
}

// T is deduced from both arguments, so field and value must have the same type. The early return
// keeps a QML binding that writes the same value back from starting a signal loop.
template <typename T> void MLBackgroundFilterSettings::store(T Config::*field, const T& value)
{
    if (_config.*field == value) {
        return;
    }
    _config.*field = value;
    emit configChanged(_config);
}

// The comparison is relative, about one part in 10^12: with 0.3 stored, writing 0.1 + 0.2 emits
// nothing, while 0.31 is stored and announced.
void MLBackgroundFilterSettings::storeDouble(double Config::*field, double value)
{
    // qFuzzyCompare treats 0 as different from every other value.
    if (qFuzzyCompare(_config.*field, value)) {
        return;
    }
    _config.*field = value;
    emit configChanged(_config);
}

void MLBackgroundFilterSettings::setEnabled(bool value)
{
    store(&Config::enabled, value);
}
void MLBackgroundFilterSettings::setModelType(MLProcessingInfo::ModelType value)
{
    store(&Config::modelType, value);
}
void MLBackgroundFilterSettings::setPreferHWExecution(bool value)
{
    store(&Config::preferHWExecution, value);
}
void MLBackgroundFilterSettings::setPreferOpenCL(bool value)
{
    store(&Config::preferOpenCL, value);
}
void MLBackgroundFilterSettings::setMaskUpdatePeriod(int value)
{
    // 0 and negative periods become 1 before the comparison, so writing 0 while 1 is stored emits
    // nothing and the property still reads 1.
    store(&Config::maskUpdatePeriod, value < 2 ? 1 : value);
}
void MLBackgroundFilterSettings::setAsyncBackgroundProcessing(bool value)
{
    store(&Config::asyncBackgroundProcessing, value);
}
void MLBackgroundFilterSettings::setTemporalSmoothing(double value)
{
    storeDouble(&Config::temporalSmoothing, value);
}
void MLBackgroundFilterSettings::setImageSimilarityThreshold(double value)
{
    storeDouble(&Config::imageSimilarityThreshold, value);
}
void MLBackgroundFilterSettings::setMaskSimilarityThreshold(double value)
{
    storeDouble(&Config::maskSimilarityThreshold, value);
}
void MLBackgroundFilterSettings::setBackgroundImagePath(const QString& value)
{
    store(&Config::backgroundImagePath, value);
}
void MLBackgroundFilterSettings::setBlurSize(int value)
{
    store(&Config::blurSize, value);
}
void MLBackgroundFilterSettings::setDevArtificialDelay(int value)
{
    store(&Config::devArtificialDelay, value);
}
void MLBackgroundFilterSettings::setUseMaskThresholding(bool value)
{
    store(&Config::useMaskThresholding, value);
}
void MLBackgroundFilterSettings::setMakeBinaryMask(bool value)
{
    store(&Config::makeBinaryMask, value);
}
void MLBackgroundFilterSettings::setMinMaskValue(int value)
{
    store(&Config::minMaskValue, value);
}
void MLBackgroundFilterSettings::setMinBlobAreaFrac(double value)
{
    storeDouble(&Config::minBlobAreaFrac, value);
}
void MLBackgroundFilterSettings::setSmoothingFactor(double value)
{
    storeDouble(&Config::smoothingFactor, value);
}
void MLBackgroundFilterSettings::setShrinkBeforeFeatheringFactor(double value)
{
    storeDouble(&Config::shrinkBeforeFeatheringFactor, value);
}
void MLBackgroundFilterSettings::setFeatheringFactor(double value)
{
    storeDouble(&Config::featheringFactor, value);
}
void MLBackgroundFilterSettings::setBlurItensityFactor(double value)
{
    storeDouble(&Config::blurItensityFactor, value);
}
