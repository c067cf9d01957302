// room_probe: a headless client for driving a room from a test. It is the real client service
// with the room's models, the media-server list handler and the live-events manager, wired as the
// application does it, and an in-memory credential store.
//
//   room_probe --user EMAIL --password TEXT [--code TOTP] --room ROOM_ID [--log FILE]
//
// It enables itself and allows joining, logs in (answering a second-factor request with --code),
// joins the room and prints one JSON object per line on stdout for every change of its models
// ({"model":"users"|"subrooms"|"chat",...}), of the connection state ({"state":KEY}), of the
// error code ({"errorCode":KEY}), of the live-event stream ({"live":BOOL}) and, after each
// received media-server list, the best servers ({"lists":{...}}). Commands on stdin, one a line:
// "chat <text>", "hand raise|lower", "subroom <id>", "lists", "leave", "quit" (end of input
// quits too). It exits 0 once the orderly shutdown completed, 3 when the shutdown timed out.
// The audio options (--audio IN,OUT and its companions) are described in room_probe_audio.h.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QSocketNotifier>

#include "base/certificates.h"
#include "core/flog.h"
#include "qmltypes/register_all_types.h"
#include "roomstate/chat_language_model.h"
#include "roomstate/chat_model.h"
#include "roomstate/chat_msg.h"
#include "roomstate/live_events_manager.h"
#include "roomstate/media_server_list_handler.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "media/stream_manager.h"
#include "service/service_wiring.h"
#include "shutdown/shutdown_handler.h"

#include "room_probe_audio.h"

namespace {

template <typename E> QString keyOf(E value)
{
    const char* key = QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value));
    return QString::fromLatin1(key ? key : "invalid");
}

void print(const QJsonObject& object)
{
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

// Credentials kept in memory only, for this process. Answers come on the next event-loop turn, as
// a credential store's jobs do.
class MemoryPersistor : public CredentialsPersistor {
public:
    using CredentialsPersistor::CredentialsPersistor;

    void storeData(QString key, QString data) override
    {
        _entries[key] = data;
        QMetaObject::invokeMethod(this, [this] { emit storeSuccessful(); }, Qt::QueuedConnection);
    }

    void requestData(QString key) override
    {
        const QString data = _entries.count(key) ? _entries[key] : QString();
        QMetaObject::invokeMethod(this, [this, key, data] { emit requestedData(key, data); }, Qt::QueuedConnection);
    }

    void deleteData(QString key) override { _entries.erase(key); }
    void abortJob() override { }

private:
    std::map<QString, QString> _entries;
};

struct Options {
    QString user;
    QString password;
    QString code;
    QString room;
    QString log;
    ProbeAudioOptions audio;
};

bool parseOptions(const QStringList& args, Options* options, QString* problem)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& option = args[i];
        QString* target = option == "--user" ? &options->user
            : option == "--password"          ? &options->password
            : option == "--code"              ? &options->code
            : option == "--room"              ? &options->room
            : option == "--log"               ? &options->log
                                              : nullptr;
        if (!target && isProbeAudioOption(option)) {
            if (i + 1 >= args.size()) {
                *problem = "option '" + option + "' needs a value";
                return false;
            }
            if (!parseProbeAudioOption(option, args[++i], &options->audio, problem)) {
                return false;
            }
            continue;
        }
        if (!target) {
            *problem = "unknown option '" + option + "'";
            return false;
        }
        if (i + 1 >= args.size()) {
            *problem = "option '" + option + "' needs a value";
            return false;
        }
        *target = args[++i];
    }
    if (options->user.isEmpty() || options->password.isEmpty() || options->room.isEmpty()) {
        *problem = QStringLiteral("--user, --password and --room are required");
        return false;
    }
    return checkProbeAudioOptions(options->audio, problem);
}

class Probe : public QObject {
public:
    explicit Probe(Options options)
        : _options(std::move(options))
        , _shutdown(nullptr)
        , _audio(_options.audio.enabled ? std::make_unique<ProbeAudio>(_options.audio, &_shutdown.registry()) : nullptr)
        , _userModel(&_shutdown.registry(), nullptr)
        , _chatModel(&_userModel, nullptr)
        , _directModel(&_userModel, nullptr)
        , _liveEvents(&_shutdown.registry(), nullptr)
        , _service(_shutdown.registry(), PlatformApi::production(), &_userModel,
              [](QObject* parent) -> CredentialsPersistor* { return new MemoryPersistor(parent); })
    {
        wireClientService(&_service, &_userModel, &_chatModel, &_directModel, &_languages, &_subrooms, &_liveEvents,
            &_streams);
        if (_audio) {
            _audio->connectStreams(&_streams, &_userModel);
        }

        connect(&_userModel, &QAbstractItemModel::rowsInserted, this, [this] { printUsers(); });
        connect(&_userModel, &QAbstractItemModel::rowsRemoved, this, [this] { printUsers(); });
        connect(&_userModel, &QAbstractItemModel::dataChanged, this, [this] { printUsers(); });
        connect(&_userModel, &QAbstractItemModel::modelReset, this, [this] { printUsers(); });
        connect(&_subrooms, &QAbstractItemModel::rowsInserted, this, [this] { printSubrooms(); });
        connect(&_subrooms, &QAbstractItemModel::rowsRemoved, this, [this] { printSubrooms(); });
        connect(&_subrooms, &QAbstractItemModel::dataChanged, this, [this] { printSubrooms(); });
        connect(&_subrooms, &SubroomModel::currentSubroomIdChanged, this, [this] { printSubrooms(); });
        connect(&_chatModel, &ChatModel::newMessage, this, [this](ChatMsg* msg) { printChat("chat", msg); });
        connect(&_directModel, &ChatModel::newMessage, this, [this](ChatMsg* msg) { printChat("direct", msg); });

        connect(&_service, &ClientService::stateChanged, this,
            [this] { print({ { "state", keyOf(_service.state()) } }); });
        connect(&_service, &ClientService::errorCodeChanged, this,
            [](ServiceError::Code code) { print({ { "errorCode", keyOf(code) } }); });
        connect(&_service, &ClientService::roomIdChanged, this,
            [](const QString& roomId) { print({ { "roomId", roomId } }); });
        // The manager reports every failed attempt; only changes are printed.
        connect(&_liveEvents, &LiveEventsManager::serviceConnectedChanged, this,
            [this](bool connected) { printIfChanged("live", QJsonObject { { "live", connected } }); });
        connect(&_lists, &MediaServerListHandler::listsReceived, this, [this] { printLists(); });

        connect(&_service, &ClientService::authenticationCodeChanged, this,
            [this](AuthenticationService::AuthenticationCode code) {
                print({ { "authenticationCode", keyOf(code) } });
                if (code == AuthenticationService::AuthenticationCode::MultiFactorCodeRequired
                    && !_options.code.isEmpty()) {
                    emit _service.requestMultiFactorAuthentication(_options.code, MultiFactorCode::Totp);
                }
            });
        connect(&_service, &ClientService::loggedInChanged, this, [this](bool loggedIn) {
            print({ { "loggedIn", loggedIn } });
            if (loggedIn && !_joined) {
                _joined = true;
                _service.joinRoom(_options.room);
            }
        });

        connect(&_shutdown, &ShutdownHandler::shutdownCompleted, this, [] {
            print({ { "shutdown", "completed" } });
            QCoreApplication::exit(0);
        });
        connect(&_shutdown.registry(), &ShutdownRegistry::shutdownTimeoutOccurred, this, [] {
            print({ { "shutdown", "timeout" } });
            QCoreApplication::exit(3);
        });

        _stdin = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
        connect(_stdin, &QSocketNotifier::activated, this, [this] { readInput(); });
    }

    void start()
    {
        _service.setEnabled(true);
        _service.setJoinAllowed(true);
        emit _service.requestAuthentication(_options.user, _options.password);
    }

private:
    void readInput()
    {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            _stdin->setEnabled(false);
            command(QStringLiteral("quit"));
            return;
        }
        _input.append(buffer, static_cast<int>(got));
        int end = 0;
        while ((end = _input.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(_input.left(end)).trimmed();
            _input.remove(0, end + 1);
            if (!line.isEmpty()) {
                command(line);
            }
        }
    }

    void command(const QString& line)
    {
        const qsizetype space = line.indexOf(' ');
        const QString verb = space < 0 ? line : line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
        User* self = _userModel.self();
        if (verb == "chat" && self) {
            print({ { "command", verb }, { "ok", _service.sendChat(rest, self->id(), self->subroomId()) } });
        } else if (verb == "hand" && self && (rest == "raise" || rest == "lower")) {
            self->setHandState(rest == "raise" ? UserHandState::Raised : UserHandState::Lowered);
            print({ { "command", verb }, { "ok", true } });
        } else if (verb == "subroom" && !rest.isEmpty()) {
            _service.setSubroomId(rest);
            print({ { "command", verb }, { "ok", true } });
        } else if (verb == "lists") {
            _lists.refreshLists();
            print({ { "command", verb }, { "ok", _lists.enabled() } });
        } else if (verb == "leave") {
            _service.leaveRoom();
            print({ { "command", verb }, { "ok", true } });
        } else if (verb == "quit") {
            if (!_quitting) {
                _quitting = true;
                print({ { "command", verb }, { "ok", true } });
                _shutdown.shutdown();
            }
        } else {
            print({ { "command", verb }, { "ok", false } });
        }
    }

    void printUsers()
    {
        QJsonArray rows;
        for (const User* user : _userModel.users()) {
            rows.append(QJsonObject { { "id", user->id() }, { "name", user->name() }, { "self", user->self() ? 1 : 0 },
                { "state", keyOf(user->state()) }, { "handState", keyOf(user->handState()) },
                { "subroomId", user->subroomId() } });
        }
        printIfChanged("users", QJsonObject { { "model", "users" }, { "rows", rows } });
    }

    void printSubrooms()
    {
        QJsonArray rows;
        for (const Subroom* subroom : _subrooms.subrooms()) {
            rows.append(QJsonObject { { "id", subroom->id() }, { "name", subroom->name() }, { "sort", subroom->sort() } });
        }
        printIfChanged("subrooms",
            QJsonObject { { "model", "subrooms" }, { "current", _subrooms.currentSubroomId() }, { "rows", rows } });
    }

    void printChat(const char* model, const ChatMsg* msg)
    {
        print({ { "model", model },
            { "added",
                QJsonObject { { "id", msg->id() }, { "from", msg->fromUserId() }, { "name", msg->fromDisplayName() },
                    { "type", keyOf(msg->type()) }, { "text", msg->text() } } } });
    }

    void printLists()
    {
        const auto urls = [](const QList<MediaServerInfo>& list) {
            QJsonArray out;
            for (const MediaServerInfo& info : list) {
                out.append(info.url);
            }
            return out;
        };
        const QJsonObject best { { "audio", _lists.getBestServer(Media::Type::Audio).toString() },
            { "video", _lists.getBestServer(Media::Type::Video).toString() } };
        print({ { "lists",
            QJsonObject {
                { "audio", urls(_lists.audioServers()) }, { "video", urls(_lists.videoServers()) }, { "best", best } } } });
    }

    void printIfChanged(const QString& model, const QJsonObject& snapshot)
    {
        if (_last.value(model) == snapshot) {
            return;
        }
        _last.insert(model, snapshot);
        print(snapshot);
    }

    Options _options;
    ShutdownHandler _shutdown;
    // First built, last gone, as the client's device manager.
    std::unique_ptr<ProbeAudio> _audio;
    UserModel _userModel;
    ChatLanguageModel _languages;
    ChatModel _chatModel;
    ChatModel _directModel;
    SubroomModel _subrooms;
    StreamManager _streams { &_shutdown.registry(), nullptr };
    MediaServerListHandler& _lists = *_streams.serverList();
    LiveEventsManager _liveEvents;
    ClientService _service;
    QSocketNotifier* _stdin = nullptr;
    QByteArray _input;
    QJsonObject _last;
    bool _joined = false;
    bool _quitting = false;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    QString problem;
    if (!parseOptions(app.arguments(), &options, &problem)) {
        std::cerr << "room_probe: " << problem.toStdString() << "\n"
                  << "usage: room_probe --user EMAIL --password TEXT [--code TOTP] --room ROOM_ID [--log FILE]\n"
                  << "       [--audio IN,OUT [--vad-modes N] [--noise-reduction on|off] [--aec on|off]\n"
                  << "        [--audio-file F.opus] [--share-audio all|PID]]\n";
        return 2;
    }
    if (!options.log.isEmpty()) {
        flog::global_logger.add_hook(std::make_unique<flog::file_hook>(options.log.toStdString()));
        flog::global_logger.set_level(flog::debug_level);
    }
    try {
        certificates::initialize();
    } catch (const flog::exception& e) {
        std::cerr << "room_probe: the trust store does not load: " << e.what() << "\n";
        return 2;
    }
    libvexo::registerAllTypes();
    Probe probe(options);
    probe.start();
    return app.exec();
}
