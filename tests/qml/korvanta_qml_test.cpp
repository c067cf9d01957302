// The Quick Test runner of the client's QML modules, set up as the client sets up its engine: the
// client's real application object (its QML singleton, the shell's types, the catalogue of the
// "Language" setting), the static plugins of the component library and of the client's modules,
// the resource import path and the native types. It runs on a private session bus
// (tools/with-session-bus.sh), as the application object reaches the bus.

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMetaType>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include "appservices/global_key_listener.h"
#include "audio/audio_device.h"
#include "log_recorder.h"
#include "media/media_stream_info.h"
#include "qml_test_app.h"
#include "roomstate/user_info.h"
#include "roomstate/user_model.h"
#include "settings/dyn_settings.h"

namespace {

// What the tests need beyond QML.
class KorvantaTestHelper : public QObject {
    Q_OBJECT

public:
    explicit KorvantaTestHelper(QQmlEngine* engine)
        : _engine(engine)
    {
        for (const char* scheme : { "http", "https", "mailto", "file", "korvanta" })
            recordUrlScheme(QString::fromLatin1(scheme));
    }

    ~KorvantaTestHelper() override
    {
        for (const QString& scheme : _schemes)
            QDesktopServices::unsetUrlHandler(scheme);
        if (_recording)
            DynSettings::setSaveHookForTesting(nullptr);
    }

    Q_INVOKABLE QString readResource(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The URLs handed to Qt.openUrlExternally (or the desktop services), in order. The helper is
    // the desktop services' handler of http, https, mailto, file and korvanta links and of every
    // scheme given to recordUrlScheme, so such links never leave the process.
    Q_INVOKABLE QStringList openedUrls() const { return _openedUrls; }
    Q_INVOKABLE void clearOpenedUrls() { _openedUrls.clear(); }
    Q_INVOKABLE void recordUrlScheme(const QString& scheme)
    {
        if (_schemes.contains(scheme))
            return;
        _schemes.append(scheme);
        QDesktopServices::setUrlHandler(scheme, this, "recordUrl");
    }

    // An audio device as the device lists hold it, owned by the helper.
    Q_INVOKABLE QObject* createAudioDevice(const QString& id, const QString& name, bool isDefault)
    {
        return new AudioDevice(id, name, isDefault, false, false, this);
    }
    // Null maps the device to itself.
    Q_INVOKABLE void setMappedDevice(QObject* device, QObject* mapped)
    {
        if (auto* audioDevice = qobject_cast<AudioDevice*>(device))
            audioDevice->setMappedDevice(qobject_cast<AudioDevice*>(mapped));
    }

    // A key event as the desktop-wide key hook reports it (for keys someone registered with the
    // process's global key listener); false when there is no listener.
    Q_INVOKABLE bool globalKeyEvent(int key, bool down)
    {
        GlobalKeyListener* listener = GlobalKeyListener::instance();
        if (listener == nullptr)
            return false;
        listener->onKeyEvent(static_cast<Qt::Key>(key), down);
        return true;
    }

public slots:
    void recordUrl(const QUrl& url) { _openedUrls.append(QString::fromUtf8(url.toEncoded())); }

    // Adds a participant to a user model, or updates the one with that id, as the user stream
    // would: "id" and the UserInfo field names; a user is connected unless "state" says otherwise.
    // With "screenStream" true the user announces a screen-share stream (shares their screen).
    Q_INVOKABLE bool updateUser(QObject* model, const QVariantMap& fields) const
    {
        auto* users = qobject_cast<UserModel*>(model);
        if (!users || fields.value(QStringLiteral("id")).toString().isEmpty()) {
            return false;
        }
        const auto flag = [&fields](const char* name) { return fields.value(QLatin1String(name)).toBool(); };
        UserInfo info;
        info.id = fields.value(QStringLiteral("id")).toString();
        info.name = fields.value(QStringLiteral("name"), info.id).toString();
        info.city = fields.value(QStringLiteral("city")).toString();
        info.subroomId = fields.value(QStringLiteral("subroomId")).toString();
        info.self = flag("self");
        info.vip = flag("vip");
        info.admin = flag("admin");
        info.canPromote = flag("canPromote");
        info.canScreenshare = flag("canScreenshare");
        info.audioAllowed = flag("audioAllowed");
        info.videoAllowed = flag("videoAllowed");
        info.chatAllowed = flag("chatAllowed");
        info.inWaitingRoom = flag("inWaitingRoom");
        info.stageAppearanceTime = fields.value(QStringLiteral("stageAppearanceTime")).toLongLong();
        info.handState = static_cast<UserHandState::State>(
            fields.value(QStringLiteral("handState"), int(UserHandState::Hidden)).toInt());
        info.handStateChangeTime = fields.value(QStringLiteral("handStateChangeTime")).toLongLong();
        info.state = static_cast<UserState::Enum>(
            fields.value(QStringLiteral("state"), int(UserState::Connected)).toInt());
        QList<MediaStreamInfo> streams;
        if (flag("screenStream")) {
            MediaStreamInfo screen;
            screen.id = info.id + QStringLiteral("-screen");
            screen.url = QUrl(QStringLiteral("vandrel://127.0.0.1/") + screen.id);
            screen.content = StreamContent::VideoScreen;
            screen.dir = StreamDir::Downstream;
            screen.createdAt = 1;
            streams.append(screen);
        }
        users->userUpdate(info, streams);
        return true;
    }

    // The participant leaves, as the user stream reports it.
    Q_INVOKABLE void removeUser(QObject* model, const QString& id) const
    {
        if (auto* users = qobject_cast<UserModel*>(model)) {
            users->userLeft(id);
        }
    }

    // The platform's notice that the self user was made a spectator (the room is full).
    Q_INVOKABLE void downgradeSelf(QObject* model) const
    {
        if (auto* users = qobject_cast<UserModel*>(model)) {
            users->selfUserDowngraded();
        }
    }

    Q_INVOKABLE void clearUsers(QObject* model) const
    {
        if (auto* users = qobject_cast<UserModel*>(model)) {
            users->clearUsers();
        }
    }

    Q_INVOKABLE bool metaTypeKnown(const QString& name) const
    {
        return QMetaType::fromName(name.toUtf8()).isValid();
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

    // Compiles a document given as text with the tests' engine, the types it names and their
    // documents included, without creating anything. Returns the compiler's errors, or an empty
    // string when the document is ready to be created.
    Q_INVOKABLE QString compileErrors(const QString& source, const QUrl& url) const
    {
        if (!_engine)
            return QStringLiteral("no engine");
        QQmlComponent component(_engine);
        component.setData(source.toUtf8(), url);
        if (component.isLoading())
            return QStringLiteral("still loading");
        return component.isReady() ? QString() : component.errorString();
    }

    // A press of `key` marked as the keyboard's auto-repeat, sent to the window's focused item as
    // the window system sends a held key. False without a window.
    Q_INVOKABLE bool sendAutoRepeatKeyPress(QObject* window, int key) const
    {
        auto* quickWindow = qobject_cast<QQuickWindow*>(window);
        if (quickWindow == nullptr)
            return false;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), true);
        QCoreApplication::sendEvent(quickWindow, &press);
        return true;
    }

private:
    QStringList _openedUrls;
    QStringList _schemes;
    QStringList _writes;
    bool _recording = false;
    QPointer<QQmlEngine> _engine;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonType<KorvantaTestHelper>("KorvantaTest", 1, 0, "KorvantaTestHelper",
            [](QQmlEngine* engine, QJSEngine*) -> QObject* { return new KorvantaTestHelper(engine); });
        qmlRegisterSingletonType<LogRecorder>("KorvantaTest", 1, 0, "KorvantaTestLog",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return new LogRecorder; });
    }
};

} // namespace

int main(int argc, char** argv)
{
    LogRecorder::installHook();
    Setup setup;
    return qmltest::runWithApp(argc, argv, "korvanta", nullptr, &setup);
}

#include "korvanta_qml_test.moc"
