/*
 * Exposes the blur settings to QML as separate properties over one shared record, _info. The
 * getters read it directly and the setters change it at once, while
 * backgroundBlurSettingsInfoChanged follows later from the event loop. A new property needs a
 * field in the record and a notify signal that is also listed in the constructor, or its changes
 * are not published.
 */
#pragma once

// The QML element in which the client sets the classic background blur; it publishes the nine
// properties as one BackgroundBlurSettingsInfo after every change.

#include <QObject>

#include "video/background_blur_settings_info.h"

class BackgroundBlurSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool blurTwice READ blurTwice WRITE setBlurTwice NOTIFY blurTwiceChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(int scaleDownFactor READ scaleDownFactor WRITE setScaleDownFactor NOTIFY scaleDownFactorChanged)
    Q_PROPERTY(bool smoothDownscale READ smoothDownscale WRITE setSmoothDownscale NOTIFY smoothDownscaleChanged)
    Q_PROPERTY(bool smoothUpscale READ smoothUpscale WRITE setSmoothUpscale NOTIFY smoothUpscaleChanged)
    Q_PROPERTY(int cutoutSizeFactor READ cutoutSizeFactor WRITE setCutoutSizeFactor NOTIFY cutoutSizeFactorChanged)
    Q_PROPERTY(int cutoutXOffset READ cutoutXOffset WRITE setCutoutXOffset NOTIFY cutoutXOffsetChanged)
    Q_PROPERTY(int cutoutYOffset READ cutoutYOffset WRITE setCutoutYOffset NOTIFY cutoutYOffsetChanged)

public:
    explicit BackgroundBlurSettings(QObject* parent = nullptr);

    // Current as soon as a setter returns, so it can be ahead of the last published record.
    const BackgroundBlurSettingsInfo& info() const { return _info; }
    bool enabled() const { return _info.enabled; }
    bool blurTwice() const { return _info.blurTwice; }
    double radius() const { return _info.radius; }
    int scaleDownFactor() const { return _info.scaleDownFactor; }
    bool smoothDownscale() const { return _info.smoothDownscale; }
    bool smoothUpscale() const { return _info.smoothUpscale; }
    int cutoutSizeFactor() const { return _info.cutoutSizeFactor; }
    int cutoutXOffset() const { return _info.cutoutXOffset; }
    int cutoutYOffset() const { return _info.cutoutYOffset; }

    // The setters store values as given, without a range check. BackgroundBlurProcessor handles
    // the extremes itself: it treats a scale-down factor below 1 as 1 and returns the frame
    // unchanged for a radius below 1.
    void setEnabled(bool value);
    void setBlurTwice(bool value);
    void setRadius(double value);
    void setScaleDownFactor(int value);
    void setSmoothDownscale(bool value);
    void setSmoothUpscale(bool value);
    void setCutoutSizeFactor(int value);
    void setCutoutXOffset(int value);
    void setCutoutYOffset(int value);

signals:
    // The notify signals must all keep this signature without arguments, because the constructor
    // loops over them in one list, which needs a single pointer type.
    void enabledChanged();
    void blurTwiceChanged();
    void radiusChanged();
    void cutoutXOffsetChanged();
    void cutoutYOffsetChanged();
    void cutoutSizeFactorChanged();
    void scaleDownFactorChanged();
    void smoothDownscaleChanged();
    void smoothUpscaleChanged();
    // Carries the complete record, so a receiver need not ask for the other properties.
    void backgroundBlurSettingsInfoChanged(BackgroundBlurSettingsInfo backgroundBlurSettingsInfo);

private slots:
    void onBackgroundBlurPropertyChanged();

private:
    BackgroundBlurSettingsInfo _info;
};
