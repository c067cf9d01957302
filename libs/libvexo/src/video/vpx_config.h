/*
 * Collects encoder settings in a plain struct and offers them to QML as properties. A setter
 * changes one field of the struct, and the signal then carries a copy of the whole struct, so a
 * receiver needs no access to this object. That lets an encoder on another thread take the
 * settings over without sharing state.
 */
#pragma once

// The tuning of a VP8/VP9 encoder as QML sets it; every change travels to the encoder as one
// whole Config value.

#include <QMetaType>
#include <QObject>

class VpxConfig : public QObject {
    Q_OBJECT

public:
    // The limits used by the numeric setters, kept in an enum so that the meta-object system can
    // show them to QML as well.
    enum MinMaxEnums {
        StaticThresholdMin = 0,
        StaticThresholdMax = 1000,
        SharpnessMin = 0,
        SharpnessMax = 7,
        // This is the wider VP8 range. VpxEnc narrows the value to -8..8 when the codec is VP9, so
        // 12 is accepted here but reaches a VP9 encoder as 8.
        CpuUsedMin = -16,
        CpuUsedMax = 16,
    };
    Q_ENUM(MinMaxEnums)
    enum VP8ScreenContentMode {
        VP8ScreenContentMode_Off = 0,
        VP8ScreenContentMode_On = 1,
        VP8ScreenContentMode_OnAggressively = 2,
    };
    Q_ENUM(VP8ScreenContentMode)
    enum VP8NoiseSensitivity {
        VP8NoiseSensitivity_Off = 0,
        VP8NoiseSensitivity_OnOnlyY = 1,
        VP8NoiseSensitivity_OnYUV = 2,
        VP8NoiseSensitivity_OnYUVAggressive = 3,
        VP8NoiseSensitivity_Adaptive = 4,
    };
    Q_ENUM(VP8NoiseSensitivity)
    enum VP9NoiseSensitivity {
        VP9NoiseSensitivity_Off = 0,
        VP9NoiseSensitivity_On = 1,
    };
    Q_ENUM(VP9NoiseSensitivity)

    struct Config {
        // These defaults apply until a setter is called, because construction emits no signal.
        bool temporalScalabilityEnabled = false;
        int staticThreshold = 1000;
        int sharpness = 0;
        int cpuUsed = 5;
        VP8ScreenContentMode vp8ScreenContentMode = VP8ScreenContentMode_Off;
        VP8NoiseSensitivity vp8NoiseSensitivity = VP8NoiseSensitivity_Off;
        VP9NoiseSensitivity vp9NoiseSensitivity = VP9NoiseSensitivity_Off;
    };

    // The properties share one notify signal, so a change to any of them makes bindings on the
    // others evaluate again.
    Q_PROPERTY(bool temporalScalabilityEnabled READ temporalScalabilityEnabled WRITE
            setTemporalScalabilityEnabled NOTIFY configChanged)
    Q_PROPERTY(int staticThreshold READ staticThreshold WRITE setStaticThreshold NOTIFY configChanged)
    Q_PROPERTY(int sharpness READ sharpness WRITE setSharpness NOTIFY configChanged)
    Q_PROPERTY(int cpuUsed READ cpuUsed WRITE setCpuUsed NOTIFY configChanged)
    Q_PROPERTY(VP8ScreenContentMode vp8ScreenContentMode READ vp8ScreenContentMode WRITE
            setVp8ScreenContentMode NOTIFY configChanged)
    Q_PROPERTY(VP8NoiseSensitivity vp8NoiseSensitivity READ vp8NoiseSensitivity WRITE setVp8NoiseSensitivity
            NOTIFY configChanged)

    explicit VpxConfig(QObject* parent = nullptr);

    const Config& config() const { return _config; }

    bool temporalScalabilityEnabled() const { return _config.temporalScalabilityEnabled; }
    int staticThreshold() const { return _config.staticThreshold; }
    int sharpness() const { return _config.sharpness; }
    int cpuUsed() const { return _config.cpuUsed; }
    VP8ScreenContentMode vp8ScreenContentMode() const { return _config.vp8ScreenContentMode; }
    VP8NoiseSensitivity vp8NoiseSensitivity() const { return _config.vp8NoiseSensitivity; }

    void setTemporalScalabilityEnabled(bool value);
    void setStaticThreshold(int value);
    void setSharpness(int value);
    void setCpuUsed(int value);
    void setVp8ScreenContentMode(VP8ScreenContentMode value);
    void setVp8NoiseSensitivity(VP8NoiseSensitivity value);

signals:
    // The argument type is written with its class name because moc records it as text, and
    // string-based connections and metatype lookups must match that text.
    void configChanged(VpxConfig::Config config);

private:
    // The body is in the source file, which works only while every use of the template is there
    // too.
    template <typename T> void store(T& field, T value);

    Config _config;
};

// Makes Config known to Qt's metatype system, which a queued connection needs to copy the argument
// to another thread.
Q_DECLARE_METATYPE(VpxConfig::Config)
