/*
 * Describes the enumerators of Type as a list, a name or a sentence, with the list and the names
 * read from Qt's meta-object data.
 */
#include "audio/audio_pipeline_stage.h"

#include <QMetaEnum>

#include "core/utils.h"

QVariantList AudioPipelineStage::allStages()
{
    // Built once, on the first call, in the order of declaration, so a new enumerator appears
    // without a change here.
    static const QVariantList stages = [] {
        const QMetaEnum meta = QMetaEnum::fromType<Type>();
        QList<int> values;
        for (int i = 0; i < meta.keyCount(); ++i) {
            values.append(meta.value(i));
        }
        return utils::toVariantList(values);
    }();
    return stages;
}

QString AudioPipelineStage::toString(AudioPipelineStage::Type stage)
{
    // The name is the enumerator's own spelling, so renaming one changes this string. A value
    // outside the enum has no key and gives "invalid".
    const char* key = QMetaEnum::fromType<Type>().valueToKey(stage);
    return key ? QString::fromLatin1(key) : QStringLiteral("invalid");
}

QString AudioPipelineStage::description(AudioPipelineStage::Type stage)
{
    switch (stage) {
    case None:
        return QStringLiteral("Hear no evil.");
    case Raw:
        return QStringLiteral("Raw unprocessed samples.");
    case WebRTCAudioProcessor:
        return QStringLiteral("After samples pass through WebRTCAudioProcessor.");
    case RNNoise:
        return QStringLiteral("After RNNoise is applied.");
    case LevelAttenuation:
        return QStringLiteral("After we lower the volume to compensate for the added loudness (from AGC2).");
    case SpeechBuffer:
        return QStringLiteral("After the previous speech has been popped out of the speech buffer.");
    case PostProcessing:
        return QStringLiteral("After all pre-processing is done and silence is applied due to input turned off.");
    }
    // Reached only by a value without a case above, such as an integer cast to Type.
    return QStringLiteral("Oups! This not supposed to happen you know..");
}
