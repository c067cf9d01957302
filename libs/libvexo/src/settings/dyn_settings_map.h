#pragma once

// A QML view of one settings file as a map from keys to values of one type: every key of the file
// becomes a Setting, `key` picks the one shown, and writing `value` stores it under that key (a key
// that the file lacks gets a new Setting with the configured default).

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "settings/dyn_settings.h"
#include "settings/dyn_settings_map_config.h"
#include "settings/setting.h"

class DynSettingsMap : public QObject {
    Q_OBJECT
    Q_PROPERTY(DynSettingsMapConfig* config READ config WRITE setConfig)
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(bool acceptsValues READ acceptsValues NOTIFY acceptsValuesChanged)

public:
    explicit DynSettingsMap(QObject* parent = nullptr);

    DynSettingsMapConfig* config() const { return _config; }
    QString key() const { return _key; }
    QVariant value() const;
    bool ready() const { return !_config.isNull(); }
    bool acceptsValues() const { return ready() && !_key.isEmpty(); }

    // The embedded settings file, for native owners and tests.
    DynSettings* settings() const { return _settings; }

public slots:
    void setConfig(DynSettingsMapConfig* config);
    void setKey(const QString& key);
    void setValue(const QVariant& value);

signals:
    void readyChanged(bool ready);
    void acceptsValuesChanged(bool acceptsValues);
    void keyChanged(QString key);
    void valueChanged(QVariant value);

private:
    void createCurrentSetting(const QString& key);

    QPointer<DynSettingsMapConfig> _config;
    QString _key;
    QPointer<Setting> _currentSetting;
    DynSettings* _settings;
};
