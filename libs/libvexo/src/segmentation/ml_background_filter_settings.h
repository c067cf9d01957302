/*
 * Holds the filter's tuning values in a copyable record and exposes each as a read-write property.
 * A real change through a setter emits configChanged with a copy of the whole record, so a
 * receiver gets a consistent set and needs no further reads. All properties share that one notify
 * signal, hence a change to one makes bindings on the others re-evaluate too. The field defaults
 * are also what the settings manager publishes while no element is attached, and they leave the
 * filter disabled.
 */
#pragma once

// One configuration of the ML background filter, as a value record and as a QML element whose
// properties are its fields.

#include <QMetaType>
#include <QObject>
#include <QString>

#include "segmentation/ml_processing_info.h"

class MLBackgroundFilterSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY configChanged)
    Q_PROPERTY(MLProcessingInfo::ModelType modelType READ modelType WRITE setModelType NOTIFY configChanged)
    Q_PROPERTY(bool preferHWExecution READ preferHWExecution WRITE setPreferHWExecution NOTIFY configChanged)
    Q_PROPERTY(bool preferOpenCL READ preferOpenCL WRITE setPreferOpenCL NOTIFY configChanged)
    Q_PROPERTY(int maskUpdatePeriod READ maskUpdatePeriod WRITE setMaskUpdatePeriod NOTIFY configChanged)
    Q_PROPERTY(bool asyncBackgroundProcessing READ asyncBackgroundProcessing WRITE
            setAsyncBackgroundProcessing NOTIFY configChanged)
    Q_PROPERTY(
        double temporalSmoothing READ temporalSmoothing WRITE setTemporalSmoothing NOTIFY configChanged)
    Q_PROPERTY(double imageSimilarityThreshold READ imageSimilarityThreshold WRITE setImageSimilarityThreshold
            NOTIFY configChanged)
    Q_PROPERTY(double maskSimilarityThreshold READ maskSimilarityThreshold WRITE setMaskSimilarityThreshold
            NOTIFY configChanged)
    Q_PROPERTY(QString backgroundImagePath READ backgroundImagePath WRITE setBackgroundImagePath NOTIFY
            configChanged)
    Q_PROPERTY(int blurSize READ blurSize WRITE setBlurSize NOTIFY configChanged)
    Q_PROPERTY(
        int devArtificialDelay READ devArtificialDelay WRITE setDevArtificialDelay NOTIFY configChanged)
    Q_PROPERTY(
        bool useMaskThresholding READ useMaskThresholding WRITE setUseMaskThresholding NOTIFY configChanged)
    Q_PROPERTY(bool makeBinaryMask READ makeBinaryMask WRITE setMakeBinaryMask NOTIFY configChanged)
    Q_PROPERTY(int minMaskValue READ minMaskValue WRITE setMinMaskValue NOTIFY configChanged)
    Q_PROPERTY(double minBlobAreaFrac READ minBlobAreaFrac WRITE setMinBlobAreaFrac NOTIFY configChanged)
    Q_PROPERTY(double smoothingFactor READ smoothingFactor WRITE setSmoothingFactor NOTIFY configChanged)
    Q_PROPERTY(double shrinkBeforeFeatheringFactor READ shrinkBeforeFeatheringFactor WRITE
            setShrinkBeforeFeatheringFactor NOTIFY configChanged)
    Q_PROPERTY(double featheringFactor READ featheringFactor WRITE setFeatheringFactor NOTIFY configChanged)
    Q_PROPERTY(
        double blurItensityFactor READ blurItensityFactor WRITE setBlurItensityFactor NOTIFY configChanged)

public:
    // A plain value whose copies are independent, so it can be sent through signals and compared
    // to detect changes. A new field needs a default here, a property with getter and setter, and
    // a term in operator==.
    struct Config {
        bool enabled = false;
        MLProcessingInfo::ModelType modelType = MLProcessingInfo::MediaPipe;
        bool preferHWExecution = true;
        // Only a preference: resizeBlurUpscale also needs OpenCL to be present and the kernel
        // compiled, and otherwise blurs on the CPU.
        bool preferOpenCL = true;
        // At least 1 when set through setMaskUpdatePeriod; a Config filled in directly is not
        // clamped.
        int maskUpdatePeriod = 1;
        bool asyncBackgroundProcessing = false;
        // Below 1, as by default, resizeBlurUpscale copies the picture unblurred. On the CPU it is
        // the kernel width, raised to odd; on OpenCL it is the radius.
        int blurSize = 0;
        double temporalSmoothing = 0.3;
        double imageSimilarityThreshold = 40.0;
        double maskSimilarityThreshold = 40.0;
        int devArtificialDelay = 0;
        // Compared with 8-bit mask pixels: by default 115 and below become 0, 116 and above count
        // as person.
        int minMaskValue = 115;
        // Fraction of the mask's pixels: in a 100x100 mask the default clears blobs with an area
        // up to 1000. 0 or less turns the clearing off.
        double minBlobAreaFrac = 0.1;
        QString backgroundImagePath;
        // True cuts the raw mask to 0 or 255; false keeps values above minMaskValue as they are.
        bool useMaskThresholding = true;
        // Cuts the mask again after feathering, so the edge ends up hard even when
        // featheringFactor is above 0.
        bool makeBinaryMask = false;
        // 0 or less skips the smoothing and the cut after scaling. The default gives an 11 pixel
        // kernel: 0.8 * 11 + 3 = 11.8, truncated.
        double smoothingFactor = 0.8;
        // Read only when featheringFactor is above 0, as a share of the feathering kernel: 5 * 0.2
        // gives one shrinking step.
        double shrinkBeforeFeatheringFactor = 0.2;
        // The default gives a 5 pixel kernel: 0.1 * 40 = 4, raised to odd. 0 or less leaves the
        // edge unfeathered.
        double featheringFactor = 0.1;
        // Reaches the OpenCL kernel only; the CPU blur does not read it.
        double blurItensityFactor = 1.0;

        bool operator==(const Config& other) const;
        bool operator!=(const Config& other) const { return !(*this == other); }
    };

    explicit MLBackgroundFilterSettings(QObject* parent = nullptr);

    // Refers to the live record, which later setter calls change; copy it to keep a snapshot.
    const Config& config() const { return _config; }

    bool enabled() const { return _config.enabled; }
    MLProcessingInfo::ModelType modelType() const { return _config.modelType; }
    bool preferHWExecution() const { return _config.preferHWExecution; }
    bool preferOpenCL() const { return _config.preferOpenCL; }
    int maskUpdatePeriod() const { return _config.maskUpdatePeriod; }
    bool asyncBackgroundProcessing() const { return _config.asyncBackgroundProcessing; }
    double temporalSmoothing() const { return _config.temporalSmoothing; }
    double imageSimilarityThreshold() const { return _config.imageSimilarityThreshold; }
    double maskSimilarityThreshold() const { return _config.maskSimilarityThreshold; }
    QString backgroundImagePath() const { return _config.backgroundImagePath; }
    int blurSize() const { return _config.blurSize; }
    int devArtificialDelay() const { return _config.devArtificialDelay; }
    bool useMaskThresholding() const { return _config.useMaskThresholding; }
    bool makeBinaryMask() const { return _config.makeBinaryMask; }
    int minMaskValue() const { return _config.minMaskValue; }
    double minBlobAreaFrac() const { return _config.minBlobAreaFrac; }
    double smoothingFactor() const { return _config.smoothingFactor; }
    double shrinkBeforeFeatheringFactor() const { return _config.shrinkBeforeFeatheringFactor; }
    double featheringFactor() const { return _config.featheringFactor; }
    double blurItensityFactor() const { return _config.blurItensityFactor; }

    void setEnabled(bool value);
    void setModelType(MLProcessingInfo::ModelType value);
    void setPreferHWExecution(bool value);
    void setPreferOpenCL(bool value);
    void setMaskUpdatePeriod(int value);
    void setAsyncBackgroundProcessing(bool value);
    void setTemporalSmoothing(double value);
    void setImageSimilarityThreshold(double value);
    void setMaskSimilarityThreshold(double value);
    void setBackgroundImagePath(const QString& value);
    void setBlurSize(int value);
    void setDevArtificialDelay(int value);
    void setUseMaskThresholding(bool value);
    void setMakeBinaryMask(bool value);
    void setMinMaskValue(int value);
    void setMinBlobAreaFrac(double value);
    void setSmoothingFactor(double value);
    void setShrinkBeforeFeatheringFactor(double value);
    void setFeatheringFactor(double value);
    void setBlurItensityFactor(double value);

signals:
    void configChanged(MLBackgroundFilterSettings::Config config);

private:
    template <typename T> void store(T Config::*field, const T& value);
    void storeDouble(double Config::*field, double value);

    Config _config;
};

// Lets a Config travel inside a QVariant. The macro needs the complete type and must stand outside
// the class.
Q_DECLARE_METATYPE(MLBackgroundFilterSettings::Config)
