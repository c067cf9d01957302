#pragma once

// Describes the file behind a DynSettingsMap: its name, the one type of all its values and the
// default value of every key.

#include <string>

#include <QObject>
#include <QString>
#include <QVariant>

#include "settings/setting.h"

class DynSettingsMapConfig : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename WRITE setFilename)
    Q_PROPERTY(Setting::Type type READ type WRITE setType)
    Q_PROPERTY(QVariant defaultValue READ defaultValue WRITE setDefaultValue)

public:
    explicit DynSettingsMapConfig(QObject* parent = nullptr);

    QString filename() const { return _filename; }
    Setting::Type type() const { return _type; }
    QVariant defaultValue() const { return _defaultValue; }

    // "DynSettingsMapConfig[filename=..,type=..,defaultValue=..]", or "DynSettingsMapConfig[nullptr]".
    static std::string logForm(const DynSettingsMapConfig* config);

public slots:
    void setFilename(const QString& filename);
    void setType(Setting::Type type);
    void setDefaultValue(const QVariant& defaultValue);

private:
    void validateDefaultValue();

    QString _filename;
    Setting::Type _type = Setting::Invalid;
    QVariant _defaultValue;
};
