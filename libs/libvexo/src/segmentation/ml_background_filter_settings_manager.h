#pragma once

// The one owner of the ML background filter settings in force: QML points `settings` at an
// element (or at nothing) and the manager republishes its config for the camera handlers.

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include "segmentation/ml_background_filter_settings.h"

class MLBackgroundFilterSettingsManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(MLBackgroundFilterSettings* settings READ settings WRITE setSettings NOTIFY settingsChanged)
    Q_PROPERTY(
        bool useJSProcessing READ useJSProcessing WRITE setUseJSProcessing NOTIFY useJSProcessingChanged)
    Q_PROPERTY(QByteArray jsContent READ jsContent NOTIFY jsContentChanged)
public:
    // Throws std::runtime_error when a manager already exists.
    explicit MLBackgroundFilterSettingsManager(QObject* parent = nullptr);
    ~MLBackgroundFilterSettingsManager() override;

    static MLBackgroundFilterSettingsManager* instance();
    // The editable image-processing script in the data folder.
    static QString jsFilePath();

    MLBackgroundFilterSettings* settings() const { return _settings.data(); }
    void setSettings(MLBackgroundFilterSettings* settings);
    bool useJSProcessing() const { return _useJSProcessing; }
    void setUseJSProcessing(bool useJSProcessing);
    QByteArray jsContent() const { return _jsContent; }
    const MLBackgroundFilterSettings::Config& settingsConfig() const { return _settingsConfig; }

    Q_INVOKABLE void openJSFile();
    Q_INVOKABLE void saveContentToJSFile(const QString& content);

public slots:
    void setSettingsConfig(MLBackgroundFilterSettings::Config config);

signals:
    void settingsChanged();
    void useJSProcessingChanged(bool useJSProcessing);
    void jsContentChanged(QByteArray content, QString filename);
    void settingsConfigChanged(MLBackgroundFilterSettings::Config config);

private:
    bool _useJSProcessing = false;
    QByteArray _jsContent;
    QPointer<MLBackgroundFilterSettings> _settings;
    MLBackgroundFilterSettings::Config _settingsConfig;
};
