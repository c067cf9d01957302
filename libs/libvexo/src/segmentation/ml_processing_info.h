#pragma once

// What QML needs to know about ML processing: whether it and hardware acceleration are available,
// the segmentation model types and their names.

#include <QObject>
#include <QVariantList>

class MLProcessingInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool mlProcessingAvailable READ mlProcessingAvailable CONSTANT)
    Q_PROPERTY(bool hardwareAccelerationAvailable READ hardwareAccelerationAvailable CONSTANT)
public:
    // Fixed underlying type: a value outside the list (from QML, a stored setting) is still a value.
    enum ModelType : int { SelfieSegmentation = 0, MediaPipe = 1 };
    Q_ENUM(ModelType)

    static MLProcessingInfo* instance();

    bool mlProcessingAvailable() const { return true; }
    bool hardwareAccelerationAvailable() const;

    Q_INVOKABLE QString modelName(MLProcessingInfo::ModelType modelType) const;
    Q_INVOKABLE QVariantList availableModels() const;

private:
    MLProcessingInfo() = default;
};
