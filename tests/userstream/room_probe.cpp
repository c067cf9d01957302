// room_probe: a headless client for driving a room from a test. It is the real client service
// with the room's models, the media-server list handler and the live-events manager, wired as the
// application does it, and an in-memory credential store.
//
//   room_probe --user EMAIL --password TEXT [--code TOTP] [--room ROOM_ID] [--directory] [--log FILE]
//              [--send audio,face,screen] [--selfdown]
//
// It enables itself and allows joining, logs in (answering a second-factor request with --code),
// joins the room and prints one JSON object per line on stdout for every change of its models
// ({"model":"users"|"subrooms"|"chat",...}), of the connection state ({"state":KEY}), of the
// error code ({"errorCode":KEY}), of the live-event stream ({"live":BOOL}), of the room's waiting
// room switch ({"waitingRoom":BOOL}) and welcome note ({"welcomeNote":TEXT}) and, after each
// received media-server list, the best servers ({"lists":{...}}). Commands on stdin, one a line:
// "chat <text>", "hand raise|lower", "break on|off" (the coffee break), "subroom <id>",
// "join <room>", "lists", "leave", "quality USER low|medium|high", "saving normal|reduced|minimum",
// "quit" (end of input quits too). With
// --send it sends media, with --selfdown it receives its own, and it prints its downstreams,
// upstreams and bitrates once a second (probe_media.h). It exits 0 once the orderly shutdown
// completed, 3 when the shutdown timed out. --directory adds the directory, meetings, toolbox and
// transcription (room_probe_directory.h) and their commands; --room is then optional.
// Moderation through the client's own calls: "permit USER RIGHT on|off" grants or withdraws one
// right (a room permission name: VOICE, VIDEO, SCREEN, CHAT, VIP or JOIN) as the user list's
// switches do, "dm user USER TEXT" sends a direct message to a user, "admit USER [lobby]" admits a
// waiting user (the platform admits into the lobby only, so no other group can be named).
// The debug tools are wired as the client wires them: "tool fake N [vip]" asks for N fake users,
// "tool fake off" removes them, "tool clones N [waiting P]" makes N clones of the self user (P
// percent of new ones in the waiting room), "attendance [GROUP]" prints {"attendance":TEXT}, the
// room's report or one group's.
// The audio options (--audio IN,OUT and its companions) are described in room_probe_audio.h.

#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <memory>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QSocketNotifier>
#include <QTimer>

#include "appmodels/attendance_report.h"
#include "appmodels/clone_users_provider.h"
#include "appmodels/vexo_state_debug_tool.h"
#include "base/certificates.h"
#include "common/permissions.pb.h"
#include "core/flog.h"
#include "media/stream_manager.h"
#include "qmltypes/register_all_types.h"
#include "room_probe_directory.h"
#include "roomstate/chat_language_model.h"
#include "roomstate/chat_model.h"
#include "roomstate/chat_msg.h"
#include "roomstate/live_events_manager.h"
#include "roomstate/media_server_list_handler.h"
#include "roomstate/room.h"
#include "roomstate/subroom.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "service/grpc_helpers_common.h"
#include "service/service_wiring.h"
#include "shutdown/shutdown_handler.h"
#include "probe_media.h"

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
    QString send;
    bool selfDown = false;
    ProbeMedia::Options media;
    bool directory = false;
    ProbeAudioOptions audio;
};

bool parseOptions(const QStringList& args, Options* options, QString* problem)
{
    for (int i = 1; i < args.size(); ++i) {
        const QString& option = args[i];
        if (option == "--selfdown") {
            options->selfDown = true;
            continue;
        }
        if (option == "--directory") {
            options->directory = true;
            continue;
        }
        QString* target = option == "--user" ? &options->user
            : option == "--password"          ? &options->password
            : option == "--code"              ? &options->code
            : option == "--room"              ? &options->room
            : option == "--log"               ? &options->log
            : option == "--send"              ? &options->send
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
    if (!ProbeMedia::parseSend(options->send, &options->media)) {
        *problem = "--send takes audio, face and screen, not '" + options->send + "'";
        return false;
    }
    options->media.selfDownstreams = options->selfDown;
    if (options->user.isEmpty() || options->password.isEmpty()
        || (options->room.isEmpty() && !options->directory)) {
        *problem = QStringLiteral("--user, --password and --room (or --directory) are required");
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
        wireDebugTools(&_tool, &_clones, &_service, &_userModel);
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
        connect(&_service, &ClientService::waitingRoomEnabledChanged, this,
            [](bool enabled) { print({ { "waitingRoom", enabled } }); });
        connect(&_service, &ClientService::waitingRoomWelcomeNoteChanged, this,
            [](const QString& note) { print({ { "welcomeNote", note } }); });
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
            if (loggedIn && !_joined && !_options.room.isEmpty()) {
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

        _media = std::make_unique<ProbeMedia>(_options.media, _streams, _userModel, _service, _shutdown.registry());
        if (_options.directory) {
            _directory = std::make_unique<DirectoryProbe>(&_shutdown.registry(), &_service, &_userModel,
                &_liveEvents, [](const QJsonObject& o) { print(o); });
        }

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

    // The user drops a hand change while its previous one awaits the platform's answer, so the
    // command waits for that answer first, then for its own (and, right after connecting, for the
    // user to be in the room's list); it answers whether the hand is now in the state asked for.
    void changeHand(UserHandState::State wanted)
    {
        auto* poll = new QTimer(this);
        poll->setInterval(20);
        auto requested = std::make_shared<bool>(false);
        auto deadline = std::make_shared<QDeadlineTimer>(15000);
        connect(poll, &QTimer::timeout, this, [this, poll, wanted, requested, deadline] {
            User* self = _userModel.self();
            // Just after connecting the room's user list may not hold the user yet.
            if (!self && !deadline->hasExpired())
                return;
            const bool settled = self && !self->handChangePending();
            if (settled && !*requested && self->handState() != wanted) {
                self->setHandState(wanted);
                *requested = true;
                return;
            }
            if (!self || settled || deadline->hasExpired()) {
                print({ { "command", "hand" }, { "ok", self && settled && self->handState() == wanted } });
                poll->deleteLater();
                poll->stop();
            }
        });
        poll->start();
    }

    void command(const QString& line)
    {
        const qsizetype space = line.indexOf(' ');
        const QString verb = space < 0 ? line : line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
        User* self = _userModel.self();
        if (verb == "chat" && self) {
            print({ { "command", verb }, { "ok", _service.sendChat(rest, self->id(), self->subroomId()) } });
        } else if (verb == "hand" && (rest == "raise" || rest == "lower")) {
            changeHand(rest == "raise" ? UserHandState::Raised : UserHandState::Lowered);
        } else if (verb == "break" && (rest == "on" || rest == "off")) {
            _service.setCoffeeBreak(rest == "on");
            print({ { "command", verb }, { "ok", _service.coffeeBreak() == (rest == "on") } });
        } else if (verb == "subroom" && !rest.isEmpty()) {
            _service.setSubroomId(rest);
            print({ { "command", verb }, { "ok", true } });
        } else if (verb == "lists") {
            _lists.refreshLists();
            print({ { "command", verb }, { "ok", _lists.enabled() } });
        } else if (verb == "tool") {
            print({ { "command", verb }, { "ok", toolCommand(rest.split(' ', Qt::SkipEmptyParts)) } });
        } else if (verb == "attendance") {
            print({ { "attendance", attendance(rest) } });
        } else if (verb == "permit") {
            print({ { "command", verb }, { "ok", permitCommand(rest.split(' ', Qt::SkipEmptyParts)) } });
        } else if (verb == "dm") {
            print({ { "command", verb }, { "ok", directMessage(rest) } });
        } else if (verb == "admit") {
            print({ { "command", verb }, { "ok", admitCommand(rest.split(' ', Qt::SkipEmptyParts)) } });
        } else if (verb == "join" && !rest.isEmpty()) {
            _service.joinRoom(rest);
            print({ { "command", verb }, { "ok", true } });
        } else if (_directory && _directory->command(verb, rest)) {
        } else if (verb == "leave") {
            _service.leaveRoom();
            print({ { "command", verb }, { "ok", true } });
        } else if (verb == "quality" || verb == "saving") {
            print({ { "command", verb }, { "ok", _media->command(verb, rest) } });
        } else if (verb == "quit") {
            if (!_quitting) {
                _quitting = true;
                print({ { "command", verb }, { "ok", true } });
                _media->stop();
                _shutdown.shutdown();
            }
        } else {
            print({ { "command", verb }, { "ok", false } });
        }
    }

    // "fake N [vip]", "fake off", "clones N [waiting P]".
    bool toolCommand(const QStringList& words)
    {
        bool number = false;
        const int count = words.value(1).toInt(&number);
        if (words.value(0) == "fake" && words.size() == 2 && words[1] == "off") {
            _tool.setEnableFakeUsers(false);
            return !_tool.enableFakeUsers();
        }
        if (words.value(0) == "fake" && number && count > 0
            && (words.size() == 2 || (words.size() == 3 && words[2] == "vip"))) {
            // The tool refuses quietly (no rights yet, no self user yet after a join): only a
            // request that went out to the platform counts.
            bool requested = false;
            const QMetaObject::Connection spy = QObject::connect(
                &_tool, &VexoStateDebugTool::requestAddFakeUser, [&requested] { requested = true; });
            _tool.addFakeUser(words.size() == 3, count);
            QObject::disconnect(spy);
            return requested;
        }
        if (words.value(0) == "clones" && number && count >= 0) {
            int waiting = 0;
            if (words.size() == 4 && words[2] == "waiting") {
                bool percent = false;
                waiting = words[3].toInt(&percent);
                if (!percent || waiting < 0 || waiting > 100) {
                    return false;
                }
            } else if (words.size() != 2) {
                return false;
            }
            _clones.setPctInWaitingRoom(waiting);
            _clones.setClones(count);
            return true;
        }
        return false;
    }

    // "USER RIGHT on|off": the request a moderator's switch in the user list makes, sent even when
    // this probe's copy of the user already shows the right as asked (it may lag behind).
    bool permitCommand(const QStringList& words)
    {
        User* user = words.size() == 3 ? _userModel.getUserById(words[0]) : nullptr;
        common::RoomPermission permission {};
        if (!user || (words[2] != "on" && words[2] != "off")
            || !common::RoomPermission_Parse(words[1].toStdString(), &permission)) {
            return false;
        }
        for (UserPermissionType type : { UserPermissionType::Vip, UserPermissionType::Screenshare,
                 UserPermissionType::Audio, UserPermissionType::Video, UserPermissionType::Chat,
                 UserPermissionType::Join }) {
            if (toRoomPermission(type) == permission) {
                emit user->permissionChangeDesired(type, words[2] == "on");
                return true;
            }
        }
        return false; // no client call changes the other rights
    }

    // "user USER TEXT".
    bool directMessage(const QString& rest)
    {
        const QStringList words = rest.split(' ', Qt::SkipEmptyParts);
        User* self = _userModel.self();
        if (!self || words.size() < 3 || words[0] != "user") {
            return false;
        }
        const QString text = rest.section(' ', 2, -1, QString::SectionSkipEmpty);
        return _service.sendDirectMsgToUser(text, self->id(), words[1]);
    }

    // "USER [lobby]": the waiting-room list's Admit button.
    bool admitCommand(const QStringList& words)
    {
        const bool toLobby = words.size() == 1
            || (words.size() == 2 && (words[1] == "lobby" || words[1] == Subroom::lobbyId()));
        const User* user = words.isEmpty() ? nullptr : _userModel.getUserById(words[0]);
        if (!toLobby || !user || !user->inWaitingRoom()) {
            return false;
        }
        _service.moveUsersToLobby({ user->id() });
        return true;
    }

    QString attendance(const QString& groupId)
    {
        Room* room = _service.roomModel()->currentRoom();
        const QString account = _service.company() ? _service.company()->displayName() : QString();
        if (groupId.isEmpty()) {
            return attendance::generateRoomAttendanceReport(account, room, &_subrooms, &_userModel);
        }
        return attendance::generateSubroomAttendanceReport(account, room, _subrooms.getSubroom(groupId), &_userModel);
    }

    void printUsers()
    {
        QJsonArray rows;
        for (const User* user : _userModel.users()) {
            rows.append(QJsonObject { { "id", user->id() }, { "name", user->name() }, { "self", user->self() ? 1 : 0 },
                { "state", keyOf(user->state()) }, { "handState", keyOf(user->handState()) },
                { "subroomId", user->subroomId() }, { "fake", user->fake() ? 1 : 0 },
                { "clone", user->clone() ? 1 : 0 }, { "inWaitingRoom", user->inWaitingRoom() ? 1 : 0 } });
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

    void printChat(const char* model, ChatMsg* msg)
    {
        // A later message with the same id replaces the text.
        connect(msg, &ChatMsg::textChanged, this, [model, msg] {
            print({ { "model", model },
                { "changed", QJsonObject { { "id", msg->id() }, { "text", msg->text() } } } });
        });
        print({ { "model", model },
            { "added",
                QJsonObject { { "id", msg->id() }, { "from", msg->fromUserId() },
                    { "name", msg->fromDisplayName() }, { "type", keyOf(msg->type()) },
                    { "text", msg->text() }, { "language", msg->language() } } } });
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
    std::unique_ptr<ProbeMedia> _media;
    std::unique_ptr<DirectoryProbe> _directory;
    VexoStateDebugTool _tool { QByteArray(), QString() };
    CloneUsersProvider _clones;
    QSocketNotifier* _stdin = nullptr;
    QByteArray _input;
    QJsonObject _last;
    bool _joined = false;
    bool _quitting = false;
};

} // namespace

int main(int argc, char** argv)
{
    // Headless: the flag generator draws its labels with fonts, which need the GUI application.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    Options options;
    QString problem;
    if (!parseOptions(app.arguments(), &options, &problem)) {
        std::cerr << "room_probe: " << problem.toStdString() << "\n"
                  << "usage: room_probe --user EMAIL --password TEXT [--code TOTP] [--room ROOM_ID] [--directory] "
                     "[--log FILE] [--send audio,face,screen] [--selfdown]\n"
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
