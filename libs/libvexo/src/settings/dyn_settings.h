#pragma once

// A group of Settings persisted in one INI file of the client's settings folder. Values are loaded
// when a Setting is registered (or when the file name arrives), and the whole file is rewritten one
// second after the last change and when the group is destroyed; only values that differ from their
// defaults are written, and a file left without keys is removed.
//
// The group rewrites its file from its own Settings alone: keys that none of its Settings claims are
// dropped. Two groups on one file would therefore erase each other's values; the client never
// declares two.

#include <functional>
#include <string>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include "settings/setting.h"

class QSettings;

class DynSettings : public QObject {
    Q_OBJECT
    Q_CLASSINFO("DefaultProperty", "data")
    Q_PROPERTY(QString filename READ filename WRITE setFilename NOTIFY filenameChanged)
    Q_PROPERTY(QQmlListProperty<Setting> data READ data NOTIFY dataChanged)
    QML_ATTACHED(DynSettings)

public:
    explicit DynSettings(QObject* parent = nullptr);
    explicit DynSettings(const QString& filename, QObject* parent = nullptr);
    ~DynSettings() override;

    QString filename() const { return _filename; }
    void setFilename(const QString& name);

    QQmlListProperty<Setting> data();

    // Registers a Setting (not taking ownership), follows its changes and loads its stored value.
    void addSetting(Setting* setting);
    int count() const { return static_cast<int>(_settings.size()); }
    Setting* at(int index) const;

    // Registers one Setting of `type` for every key of the file (for files whose keys are not
    // known in advance).
    void autoDiscoverSettings(Setting::Type type);

    // The path of a settings file: a relative name lies in the settings folder.
    static QString resolvePath(const QString& filename);

    static void setGlobalBypassSettings(bool bypass);
    static bool globalBypassSettings();
    static void purgeAllLocalSettingsFiles();
    Q_INVOKABLE static void migrateSettingsFile(const QString& source, const QString& target);

    Q_INVOKABLE void resetSettings();
    // Writes the file now, without waiting for the delayed write (a holder about to replace this
    // group by another of the same file).
    Q_INVOKABLE void saveSettings();

    // QML attached object: lets documents reach the invokables on the type name.
    static DynSettings* qmlAttachedProperties(QObject* object);

    // "DynSettings[filename=..,localStorageLoaded=..,count=..]", or "DynSettings[nullptr]".
    static std::string logForm(const DynSettings* settings);

    // Test seam: called with the file path after every completed write of a file (null removes it).
    static void setSaveHookForTesting(std::function<void(const QString&)> hook);
    // Test seam: the timer of the delayed write (its interval, whether and how soon it is due).
    const QTimer& saveTimerForTesting() const { return _saveTimer; }

signals:
    void filenameChanged();
    void dataChanged();
    void localStorageReady();

public slots:
    Setting* setting(const QString& key) const;
    void initSetting(Setting* setting);

private slots:
    bool initLocalStorage();
    void initSetting();

private:
    void applyValueFromStorage(Setting* setting);
    void scheduleSave();
    void forgetDestroyedSettings();
    void clearSettings();

    static void listAppend(QQmlListProperty<Setting>* list, Setting* setting);
    static qsizetype listCount(QQmlListProperty<Setting>* list);
    static Setting* listAt(QQmlListProperty<Setting>* list, qsizetype index);
    static void listClear(QQmlListProperty<Setting>* list);

    QString _filename;
    QSettings* _storage = nullptr;
    QList<QPointer<Setting>> _settings;
    QTimer _saveTimer;
};
