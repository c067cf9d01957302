// The Quick Test runner of the client's QML modules, set up as the client sets up its engine: the
// client's real application object (its QML singleton, the shell's types, the catalogue of the
// "Language" setting), the static plugins of the component library and of the client's modules,
// the resource import path and the native types. It runs on a private session bus
// (tools/with-session-bus.sh), as the application object reaches the bus.

#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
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
#include <QSGRendererInterface>
#include <QSettings>
#include <QStringList>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>

#include <cstdio>

#include "appservices/global_key_listener.h"
#include "audio/audio_device.h"
#include "directory/toolbox_models.h"
#include "directory_feed.h"
#include "log_recorder.h"
#include "media/media_stream_info.h"
#include "qml_test_app.h"
#include "roomstate/chat_model.h"
#include "roomstate/room.h"
#include "roomstate/room_model.h"
#include "roomstate/user_info.h"
#include "roomstate/user_model.h"
#include "settings/dyn_settings.h"
#include "xvfb_server.h"

namespace {

// Qt's messages of the critical level (console.error in documents), kept while recording; every
// message still reaches the handler before (the test log's, installed once the tests run, so the
// recorder goes in on first use).
QStringList g_criticalMessages;
bool g_recordCriticalMessages = false;
bool g_recorderInstalled = false;
QtMessageHandler g_previousMessageHandler = nullptr;

void recordingMessageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg && g_recordCriticalMessages)
        g_criticalMessages.append(message);
    if (g_previousMessageHandler)
        g_previousMessageHandler(type, context, message);
}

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

    // The critical messages (console.error) from now on, until the next call.
    Q_INVOKABLE void recordCriticalMessages()
    {
        g_criticalMessages.clear();
        g_recordCriticalMessages = true;
        if (!g_recorderInstalled) {
            g_previousMessageHandler = qInstallMessageHandler(recordingMessageHandler);
            g_recorderInstalled = true;
        }
    }
    Q_INVOKABLE QStringList criticalMessages() const { return g_criticalMessages; }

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
        if (fields.contains(QStringLiteral("joinAllowed"))) {
            info.joinAllowed = flag("joinAllowed");
        }
        info.stageAppearanceTime = fields.value(QStringLiteral("stageAppearanceTime")).toLongLong();
        info.handState = static_cast<UserHandState::State>(
            fields.value(QStringLiteral("handState"), int(UserHandState::Hidden)).toInt());
        info.handStateChangeTime = fields.value(QStringLiteral("handStateChangeTime")).toLongLong();
        info.state = static_cast<UserState::Enum>(
            fields.value(QStringLiteral("state"), int(UserState::Connected)).toInt());
        // Where the participant joins from and what their camera sends; by default the app, normal.
        info.source = static_cast<UserSource::Type>(
            fields.value(QStringLiteral("source"), int(UserSource::App)).toInt());
        info.bandwidthMode = static_cast<UserBandwidthMode::Mode>(
            fields.value(QStringLiteral("bandwidthMode"), int(UserBandwidthMode::Normal)).toInt());
        info.initials = fields.value(QStringLiteral("initials")).toString();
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

    // A directory room model of the test's own, owned by the engine's garbage collection.
    Q_INVOKABLE QObject* createRoomModel() const
    {
        auto* model = new RoomModel;
        QQmlEngine::setObjectOwnership(model, QQmlEngine::JavaScriptOwnership);
        return model;
    }

    Q_INVOKABLE void setCurrentRoomId(QObject* model, const QString& id) const
    {
        if (auto* rooms = qobject_cast<RoomModel*>(model))
            rooms->setCurrentRoomId(id);
    }

    // A chat message as the user stream delivers it to a chat model: "id", "fromUserId", "text",
    // "subroomId" and "type" (a ChatMsgType::Type, RoomChat unless given); optionally
    // "fromDisplayName", "subType" (ToGroup unless given) and "timestamp" (ms since the epoch, now
    // unless given).
    Q_INVOKABLE bool receiveChatMessage(QObject* model, const QVariantMap& fields) const
    {
        auto* chat = qobject_cast<ChatModel*>(model);
        if (!chat)
            return false;
        ChatMsgInfo info;
        info.msgId = fields.value(QStringLiteral("id")).toString();
        info.fromUserId = fields.value(QStringLiteral("fromUserId")).toString();
        info.text = fields.value(QStringLiteral("text")).toString();
        info.subroomId = fields.value(QStringLiteral("subroomId")).toString();
        info.type = static_cast<ChatMsgType::Type>(
            fields.value(QStringLiteral("type"), int(ChatMsgType::RoomChat)).toInt());
        info.senderDisplayName = fields.value(QStringLiteral("fromDisplayName")).toString();
        info.subType = static_cast<ChatMsgType::SubType>(
            fields.value(QStringLiteral("subType"), int(ChatMsgType::ToGroup)).toInt());
        info.timestamp = fields.contains(QStringLiteral("timestamp"))
            ? QDateTime::fromMSecsSinceEpoch(fields.value(QStringLiteral("timestamp")).toLongLong(), Qt::UTC)
            : QDateTime::currentDateTimeUtc();
        chat->addChatMsg(info);
        return true;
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

    // Moves the system cursor, which items that follow the cursor rather than their mouse events
    // read; the position reads back as set on the offscreen platform.
    Q_INVOKABLE QPoint setCursorPos(int x, int y) const
    {
        QCursor::setPos(x, y);
        return QCursor::pos();
    }

    // Toolbox models of the test's own, filled from plain maps as the toolbox service fills them:
    // options { id, icon, text, url, enabled, external, checked, type, sort } and cards { id,
    // type, icon, title, description, sort, options: [...] }. The models live as long as the
    // runner.
    Q_INVOKABLE QObject* createToolboxOptionModel() { return new ToolboxOptionModel(this); }
    Q_INVOKABLE QObject* createToolboxCardModel() { return new ToolboxCardModel(this); }

    Q_INVOKABLE bool setToolboxOptions(QObject* model, const QVariantList& options) const
    {
        auto* optionModel = qobject_cast<ToolboxOptionModel*>(model);
        if (optionModel == nullptr)
            return false;
        QList<ToolboxOptionInfo> infos;
        for (const QVariant& option : options)
            infos.append(toolboxOption(option.toMap()));
        optionModel->updateOptions(infos);
        return true;
    }

    Q_INVOKABLE bool removeToolboxOptions(QObject* model, const QStringList& ids) const
    {
        auto* optionModel = qobject_cast<ToolboxOptionModel*>(model);
        if (optionModel == nullptr)
            return false;
        optionModel->removeOptions(QSet<QString>(ids.begin(), ids.end()));
        return true;
    }

    Q_INVOKABLE bool setToolboxCards(QObject* model, const QVariantList& cards) const
    {
        auto* cardModel = qobject_cast<ToolboxCardModel*>(model);
        if (cardModel == nullptr)
            return false;
        QList<ToolboxCardInfo> infos;
        for (const QVariant& card : cards) {
            const QVariantMap fields = card.toMap();
            QMap<QString, ToolboxOptionInfo> options;
            for (const QVariant& option : fields.value(QStringLiteral("options")).toList()) {
                const ToolboxOptionInfo info = toolboxOption(option.toMap());
                options.insert(info.id, info);
            }
            infos.append(ToolboxCardInfo(fields.value(QStringLiteral("id")).toString(),
                fields.value(QStringLiteral("type")).toString(),
                fields.value(QStringLiteral("icon")).toString(),
                fields.value(QStringLiteral("title")).toString(),
                fields.value(QStringLiteral("description")).toString(),
                fields.value(QStringLiteral("sort")).toLongLong(), options));
        }
        cardModel->updateCards(infos);
        return true;
    }

    Q_INVOKABLE bool removeToolboxCards(QObject* model, const QStringList& ids) const
    {
        auto* cardModel = qobject_cast<ToolboxCardModel*>(model);
        if (cardModel == nullptr)
            return false;
        cardModel->removeCards(QSet<QString>(ids.begin(), ids.end()));
        return true;
    }

    // A room of the test's own, as the platform reports it: `id`, `name` and the room options by
    // their property names. Its option writes stay requests until updateRoom reports a change.
    Q_INVOKABLE QObject* createRoom(const QVariantMap& fields)
    {
        RoomInfo info;
        info.type = RoomType::StaticRoom;
        applyRoomFields(info, fields);
        return new Room(info, this);
    }

    Q_INVOKABLE bool updateRoom(QObject* object, const QVariantMap& fields) const
    {
        auto* room = qobject_cast<Room*>(object);
        if (room == nullptr)
            return false;
        RoomInfo info = room->info();
        applyRoomFields(info, fields);
        room->update(info);
        return true;
    }

private:
    static void applyRoomFields(RoomInfo& info, const QVariantMap& fields)
    {
        static const QList<QPair<QString, bool RoomInfo::*>> options {
            { QStringLiteral("raiseHands"), &RoomInfo::raiseHands },
            { QStringLiteral("hideRaisedHands"), &RoomInfo::hideRaisedHands },
            { QStringLiteral("allowCopyRoomInfo"), &RoomInfo::allowCopyRoomInfo },
            { QStringLiteral("disableJoinAndLeaveNotifications"),
                &RoomInfo::disableJoinAndLeaveNotifications },
            { QStringLiteral("disableMiniWindow"), &RoomInfo::disableMiniWindow },
            { QStringLiteral("hideCameraOffOption"), &RoomInfo::hideCameraOffOption },
            { QStringLiteral("sixteenByNineVideos"), &RoomInfo::sixteenByNineVideos },
            { QStringLiteral("sortVideoGridAlphabetically"), &RoomInfo::sortVideoGridAlphabetically },
            { QStringLiteral("centeredVideoGrid"), &RoomInfo::centeredVideoGrid },
        };
        if (fields.contains(QStringLiteral("id")))
            info.id = fields.value(QStringLiteral("id")).toString();
        if (fields.contains(QStringLiteral("name")))
            info.name = fields.value(QStringLiteral("name")).toString();
        for (const auto& [name, member] : options) {
            if (fields.contains(name))
                info.*member = fields.value(name).toBool();
        }
    }

    static ToolboxOptionInfo toolboxOption(const QVariantMap& fields)
    {
        return ToolboxOptionInfo(fields.value(QStringLiteral("id")).toString(),
            fields.value(QStringLiteral("icon")).toString(), fields.value(QStringLiteral("text")).toString(),
            fields.value(QStringLiteral("url")).toString(), ToolboxOptionStyle::Style::Default,
            fields.value(QStringLiteral("enabled"), true).toBool(),
            fields.value(QStringLiteral("external")).toBool(),
            fields.value(QStringLiteral("checked")).toBool(),
            static_cast<ToolboxOptionType::Type>(fields.value(QStringLiteral("type")).toInt()),
            fields.value(QStringLiteral("sort")).toLongLong());
    }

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
        qmlRegisterSingletonType<DirectoryFeed>("KorvantaTest", 1, 0, "KorvantaDirectoryFeed",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return new DirectoryFeed; });
    }
};

} // namespace

int main(int argc, char** argv)
{
    LogRecorder::installHook();
    // Documents whose shaders, video outputs or pixels matter run under an X server of their own,
    // drawn with OpenGL (Mesa) rather than the software renderer of the offscreen platform.
    XvfbServer xvfb;
    if (qEnvironmentVariableIntValue("KORVANTA_QML_TEST_XVFB") == 1) {
        if (!xvfb.start()) {
            std::fprintf(stderr, "Xvfb did not start: %s\n", qPrintable(xvfb.errorString()));
            return 1;
        }
        xvfb.useForQt();
        qunsetenv("QT_QUICK_BACKEND");
        QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    }
    Setup setup;
    return qmltest::runWithApp(argc, argv, "korvanta", nullptr, &setup);
}

#include "korvanta_qml_test.moc"
