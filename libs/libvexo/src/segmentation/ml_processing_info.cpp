/*
 * Answers questions about models and acceleration from the ModelType meta-enum and the ONNX
 * Runtime provider list, through one shared object created on first use and never deleted.
 */
#include "segmentation/ml_processing_info.h"

#include <QMetaEnum>

#include "core/flog.h"
#include "core/utils.h"
#include "segmentation/ort_utils.h"

MLProcessingInfo* MLProcessingInfo::instance()
{
    static MLProcessingInfo* info = new MLProcessingInfo;
    return info;
}

// Decided by count, not by provider names: two providers give false, three give true.
bool MLProcessingInfo::hardwareAccelerationAvailable() const
{
    const QStringList& providers = OrtUtils::instance().availableProviders();
    FLOG_DEBUG << "Available ORT execution providers:"
               << "[" << providers.join(QLatin1Char(',')) << "]";
    return providers.size() > 2;
}

QString MLProcessingInfo::modelName(MLProcessingInfo::ModelType modelType) const
{
    // valueToKey returns null for a number outside the enum: 1 gives "MediaPipe", 7 the
    // placeholder text.
    const char* key = QMetaEnum::fromType<ModelType>().valueToKey(modelType);
    return key ? QString::fromLatin1(key) : QStringLiteral("<invalid model type>");
}

QVariantList MLProcessingInfo::availableModels() const
{
    // Built once from the meta-enum, so an enumerator added to ModelType shows up here unaided.
    static const QVariantList models = [] {
        const QMetaEnum e = QMetaEnum::fromType<ModelType>();
        QList<int> values;
        for (int i = 0; i < e.keyCount(); ++i) {
            values.append(e.value(i));
        }
        return utils::toVariantList(values);
    }();
    return models;
}
