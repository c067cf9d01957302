#pragma once

// The settings object of the web build (web codecs, capture and audio processing switches). The
// desktop client keeps it so that shared QML can bind to it: every switch reads false and writes
// are ignored.

#include <QObject>

class WasmSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool webCodecsAvailable READ webCodecsAvailable CONSTANT)
    Q_PROPERTY(bool highResolutionCapture READ highResolutionCapture CONSTANT)
    Q_PROPERTY(bool customVideoEncoderEnabled READ customVideoEncoderEnabled WRITE
            setCustomVideoEncoderEnabled NOTIFY customVideoEncoderEnabledChanged)
    Q_PROPERTY(
        bool echoCancellation READ echoCancellation WRITE setEchoCancellation NOTIFY echoCancellationChanged)
    Q_PROPERTY(
        bool noiseSuppression READ noiseSuppression WRITE setNoiseSuppression NOTIFY noiseSuppressionChanged)
    Q_PROPERTY(
        bool autoGainControl READ autoGainControl WRITE setAutoGainControl NOTIFY autoGainControlChanged)

public:
    // The process-wide instance, created on first use as a child of the application object.
    static WasmSettings* instance();

    explicit WasmSettings(QObject* parent = nullptr);

    bool webCodecsAvailable() const { return false; }
    bool highResolutionCapture() const { return false; }
    bool customVideoEncoderEnabled() const { return false; }
    bool echoCancellation() const { return false; }
    bool noiseSuppression() const { return false; }
    bool autoGainControl() const { return false; }

    void setCustomVideoEncoderEnabled(bool) { }
    void setEchoCancellation(bool) { }
    void setNoiseSuppression(bool) { }
    void setAutoGainControl(bool) { }

public slots:
    void refresh() { }

signals:
    void customVideoEncoderEnabledChanged(bool enabled);
    void echoCancellationChanged(bool enabled);
    void noiseSuppressionChanged(bool enabled);
    void autoGainControlChanged(bool enabled);
    void refreshRequested();
};
