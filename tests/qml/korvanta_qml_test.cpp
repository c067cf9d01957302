// The Quick Test runner of the client's QML modules, set up as the client sets up its engine: the
// client's real application object (its QML singleton, the shell's types, the catalogue of the
// "Language" setting), the static plugins of the component library and of the client's modules,
// the resource import path and the native types. It runs on a private session bus
// (tools/with-session-bus.sh), as the application object reaches the bus.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlEngine>
#include <QSettings>
#include <QStringList>
#include <QtQml/qqml.h>

#include "qml_test_app.h"
#include "settings/dyn_settings.h"

namespace {

// What the tests need beyond QML.
class KorvantaTestHelper : public QObject {
    Q_OBJECT

public:
    ~KorvantaTestHelper() override
    {
        if (_recording)
            DynSettings::setSaveHookForTesting(nullptr);
    }

    Q_INVOKABLE QString readResource(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Settings files in the test's own settings folder. The application object starts with the
    // settings bypass on; a test that reads or writes files turns it off.
    Q_INVOKABLE void setSettingsBypass(bool bypass) const { DynSettings::setGlobalBypassSettings(bypass); }
    Q_INVOKABLE bool settingsBypass() const { return DynSettings::globalBypassSettings(); }
    Q_INVOKABLE void writeSettingsFile(const QString& name, const QString& text) const
    {
        const QString path = DynSettings::resolvePath(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text.toUtf8());
    }
    Q_INVOKABLE bool settingsFileExists(const QString& name) const
    {
        return QFile::exists(DynSettings::resolvePath(name));
    }
    Q_INVOKABLE void removeSettingsFile(const QString& name) const
    {
        QFile::remove(DynSettings::resolvePath(name));
    }
    // The keys of a settings file, sorted; empty when there is no file.
    Q_INVOKABLE QStringList settingsFileKeys(const QString& name) const
    {
        if (!settingsFileExists(name))
            return {};
        QSettings file(DynSettings::resolvePath(name), QSettings::IniFormat);
        QStringList keys = file.allKeys();
        keys.sort();
        return keys;
    }
    Q_INVOKABLE QVariant settingsFileValue(const QString& name, const QString& key) const
    {
        QSettings file(DynSettings::resolvePath(name), QSettings::IniFormat);
        return file.value(key);
    }
    // Every completed write of a settings file from now on, as file names in the order written.
    Q_INVOKABLE void recordSettingsWrites()
    {
        _writes.clear();
        _recording = true;
        DynSettings::setSaveHookForTesting(
            [this](const QString& path) { _writes.append(QFileInfo(path).fileName()); });
    }
    Q_INVOKABLE QStringList settingsWrites() const { return _writes; }

private:
    QStringList _writes;
    bool _recording = false;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonType<KorvantaTestHelper>("KorvantaTest", 1, 0, "KorvantaTestHelper",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return new KorvantaTestHelper; });
    }
};

} // namespace

int main(int argc, char** argv)
{
    Setup setup;
    return qmltest::runWithApp(argc, argv, "korvanta", nullptr, &setup);
}

#include "korvanta_qml_test.moc"
