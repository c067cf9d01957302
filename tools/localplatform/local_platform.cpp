#include "local_platform.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <fstream>
#include <set>
#include <sstream>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/util/json_util.h>
#include <grpcpp/alarm.h>
#include <grpcpp/generic/async_generic_service.h>
#include <grpcpp/grpcpp.h>
#include <grpcpp/security/server_credentials.h>

#include "common/replyInfo.pb.h"
#include "liveService/event.pb.h"
#include "platform_state.h"

namespace localplatform {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

constexpr const char* liveRoomMethod = "/liveService.event/Room";

// Fields whose values never reach the journal: only their length does.
bool isSecretField(const std::string& name)
{
    // Compared exactly: message fields come with their camelCase JSON name, metadata with its key,
    // which gRPC keeps in lower case.
    static const std::set<std::string> names = { "password", "accessToken", "refreshToken", "magicToken",
        "totpCode", "recoveryCode", "mfaLoginSessionToken", "token", "linkToken", "passwordResetToken",
        "activationToken", "code", "currentCode", "authorization" };
    return names.count(name) > 0;
}

QJsonObject secretLength(std::size_t length)
{
    // The cast picks one QJsonValue constructor; a size_t would be ambiguous between several.
    return QJsonObject { { QStringLiteral("length"), static_cast<double>(length) } };
}

// Declared ahead because toJson() and fieldValue() call each other for nested messages.
QJsonValue fieldValue(const Message& m, const FieldDescriptor* f, int index);

// Walks the message by reflection. ListFields() gives only fields that are set, so a proto3 scalar
// without presence is missing from the journal while it has its default value, such as 0 or an
// empty string.
QJsonObject toJson(const Message& message)
{
    QJsonObject out;
    const auto* reflection = message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    reflection->ListFields(message, &fields);
    for (const FieldDescriptor* f : fields) {
        const QString key = QString::fromStdString(f->json_name());
        // Must be tested before is_repeated(): protobuf presents a map as a repeated field of
        // entry messages, so the other branch would take it too.
        if (f->is_map()) {
            QJsonObject map;
            for (int i = 0; i < reflection->FieldSize(message, f); ++i) {
                const Message& entry = reflection->GetRepeatedMessage(message, f, i);
                // In every map entry the key is field 1 and the value field 2.
                const auto* keyField = entry.GetDescriptor()->FindFieldByNumber(1);
                const auto* valueField = entry.GetDescriptor()->FindFieldByNumber(2);
                const QJsonValue k = fieldValue(entry, keyField, -1);
                // JSON keys must be strings, so an integer key 42 becomes "42"; 17 digits keep a
                // large number from switching to a rounded form too early.
                map.insert(k.isString() ? k.toString() : QString::number(k.toDouble(), 'g', 17),
                    fieldValue(entry, valueField, -1));
            }
            out.insert(key, map);
        } else if (f->is_repeated()) {
            QJsonArray items;
            for (int i = 0; i < reflection->FieldSize(message, f); ++i) {
                items.append(fieldValue(message, f, i));
            }
            out.insert(key, items);
        } else {
            out.insert(key, fieldValue(message, f, -1));
        }
    }
    return out;
}

// An index of 0 or more reads that element of a repeated field, a negative one reads a singular
// field. The two accessor families must not be mixed, since protobuf treats the wrong one as a
// fatal error.
QJsonValue fieldValue(const Message& m, const FieldDescriptor* f, int index)
{
    const auto* r = m.GetReflection();
    const bool repeated = index >= 0;
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        return repeated ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f);
    case FieldDescriptor::CPPTYPE_INT64:
        // Stored as a double, which is exact for whole numbers up to 2^53.
        return static_cast<double>(repeated ? r->GetRepeatedInt64(m, f, index) : r->GetInt64(m, f));
    case FieldDescriptor::CPPTYPE_UINT32:
        return static_cast<double>(repeated ? r->GetRepeatedUInt32(m, f, index) : r->GetUInt32(m, f));
    case FieldDescriptor::CPPTYPE_UINT64:
        return static_cast<double>(repeated ? r->GetRepeatedUInt64(m, f, index) : r->GetUInt64(m, f));
    case FieldDescriptor::CPPTYPE_DOUBLE:
        return repeated ? r->GetRepeatedDouble(m, f, index) : r->GetDouble(m, f);
    case FieldDescriptor::CPPTYPE_FLOAT:
        return static_cast<double>(repeated ? r->GetRepeatedFloat(m, f, index) : r->GetFloat(m, f));
    case FieldDescriptor::CPPTYPE_BOOL:
        return repeated ? r->GetRepeatedBool(m, f, index) : r->GetBool(m, f);
    case FieldDescriptor::CPPTYPE_ENUM:
        // Kept as a number, so a value unknown to the enum is still recorded.
        return repeated ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f);
    case FieldDescriptor::CPPTYPE_STRING: {
        const std::string value = repeated ? r->GetRepeatedString(m, f, index) : r->GetString(m, f);
        // Stands before both conversions below, so a secret of type bytes is reduced to its length
        // as well.
        if (isSecretField(f->json_name())) {
            return secretLength(value.size());
        }
        // Bytes need not be valid UTF-8, so they are written in Base64.
        if (f->type() == FieldDescriptor::TYPE_BYTES) {
            return QString::fromLatin1(QByteArray::fromStdString(value).toBase64());
        }
        return QString::fromStdString(value);
    }
    case FieldDescriptor::CPPTYPE_MESSAGE:
        return toJson(repeated ? r->GetRepeatedMessage(m, f, index) : r->GetMessage(m, f));
    }
    return QJsonValue();
}

// Makes an empty message of a type known only by its descriptor. The factory knows the types
// compiled into the program; New() hands ownership to the caller.
std::unique_ptr<Message> newMessage(const google::protobuf::Descriptor* type)
{
    return std::unique_ptr<Message>(
        google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

// Which credentials an authenticate request carries: "magic", "refresh", "switch" or empty.
std::string credentialsKind(const Message& request)
{
    const auto* d = request.GetDescriptor();
    // Other requests give an empty kind, so a fault limited to certain credentials never matches
    // them.
    if (d->full_name() != "authentication.AuthenticationRequest") {
        return {};
    }
    const auto* r = request.GetReflection();
    if (r->HasField(request, d->FindFieldByName("magicTokenCredentials"))) {
        return "magic";
    }
    if (r->HasField(request, d->FindFieldByName("companySwitchCredentials"))) {
        return "switch";
    }
    if (r->HasField(request, d->FindFieldByName("refreshTokenCredentials"))) {
        return "refresh";
    }
    return {};
}

// One open live room-event stream as the registry sees it.
class LiveSink {
public:
    virtual ~LiveSink() = default;
    // Queues one event; false once the stream is ending.
    virtual bool send(const liveService::RoomEventReply& event) = 0;
    // Ends the stream with `status` once the queued events are out; false when it already ends.
    virtual bool end(const grpc::Status& status) = 0;
    // True from the moment an end is accepted, even while queued events are still going out.
    virtual bool ending() const = 0;
};

} // namespace

// Used by gRPC's callback threads and by the public methods at the same time. The reactors hold a
// plain pointer to it, so it must outlive the server's last call.
struct LocalPlatform::Impl {
    explicit Impl(Scenario s)
        : state(std::move(s))
    {
        // A copy, because takeFault() counts `times` down; the scenario keeps its own numbers.
        faults = state.scenario().faults;
        state.registerHandlers([this](const std::string& m, Handler h) { handlers[m] = std::move(h); });
    }

    // The first fault for this call that has times left, used up by one.
    std::optional<Fault> takeFault(const std::string& method, const Message* request)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& f : faults) {
            // A used-up fault stays in the list and is passed over. With times 2, the third call
            // moves on to the next matching entry.
            if (f.method != method || f.times == 0) {
                continue;
            }
            if (!f.credentials.empty() && (!request || credentialsKind(*request) != f.credentials)) {
                continue;
            }
            // A negative count is never lowered, so such a fault applies without limit.
            if (f.times > 0) {
                --f.times;
            }
            // Returned by value: the call keeps its fault even if clearFaults() runs during the
            // delay.
            return f;
        }
        return std::nullopt;
    }

    // Picks the first source that applies: the fault's gRPC status, its reply status, its empty
    // reply, a canned reply, a handler, a default empty reply, and last UNIMPLEMENTED. A fault
    // with only a delay or metadata falls through to the normal answer. `method` must be known to
    // findMethod(), and the caller must not hold `mutex`, which is taken below.
    Answer answer(const std::string& method, const Message* request, const CallInfo& call,
        const std::optional<Fault>& fault)
    {
        const auto* descriptor = findMethod(method);
        Answer a;
        if (fault && fault->grpcStatus) {
            a.status = grpc::Status(static_cast<grpc::StatusCode>(*fault->grpcStatus), fault->grpcMessage);
        } else if (fault && fault->replyStatus) {
            a.reply = newMessage(descriptor->output_type());
            const auto* infoField = descriptor->output_type()->FindFieldByName("replyInfo");
            // Only a field of exactly this type makes the cast below valid. A reply type without
            // it is sent empty.
            if (infoField && infoField->message_type() == common::ReplyInfo::descriptor()) {
                auto* info = static_cast<common::ReplyInfo*>(
                    a.reply->GetReflection()->MutableMessage(a.reply.get(), infoField));
                info->set_statuscode(static_cast<common::ReplyStatusCode>(*fault->replyStatus));
                info->set_statusmessage(fault->replyMessage);
            }
        } else if (fault && fault->emptyReply) {
            a.reply = newMessage(descriptor->output_type());
        } else {
            Handler handler;
            {
                // The handler is copied under the lock and run outside it, so a slow one does not
                // hold up other calls, and one that calls setHandler() or addFault() does not
                // deadlock.
                std::lock_guard<std::mutex> lock(mutex);
                const auto it = handlers.find(method);
                if (it != handlers.end()) {
                    handler = it->second;
                }
            }
            const std::string canned = state.cannedReply(method);
            // A canned reply takes precedence over a handler for the same method.
            if (!canned.empty()) {
                a.reply = newMessage(descriptor->output_type());
                (void)google::protobuf::util::JsonStringToMessage(canned, a.reply.get());
            } else if (handler) {
                // A call that is never finished holds up the server's shutdown for good, so a
                // failing handler still answers.
                try {
                    a = handler(*request, call);
                } catch (const std::exception& e) {
                    a = Answer {};
                    a.status = grpc::Status(
                        grpc::StatusCode::INTERNAL, std::string("handler failed: ") + e.what());
                }
            } else if (PlatformState::answersByDefault(method)) {
                a.reply = newMessage(descriptor->output_type());
            } else {
                a.status
                    = grpc::Status(grpc::StatusCode::UNIMPLEMENTED, "not implemented by the local platform");
            }
        }
        // Applies to whatever answer was chosen above, successful or failed.
        if (fault && (fault->metadataStatus || fault->metadataMessage)) {
            // A text that cannot travel as metadata is left out (the readers refuse it; this
            // guards faults added in process), since gRPC would end the process on it.
            std::vector<std::pair<std::string, std::string>> entries;
            if (fault->metadataStatus && isMetadataText(*fault->metadataStatus)) {
                entries.emplace_back("korvanta.status", *fault->metadataStatus);
            }
            if (fault->metadataMessage && isMetadataText(*fault->metadataMessage)) {
                entries.emplace_back("korvanta.status_message", *fault->metadataMessage);
            }
            // Each test excludes only the opposite place, so a value that is neither Initial nor
            // Trailing sends the entries in both.
            if (fault->metadataPlace != Fault::MetadataPlace::Trailing) {
                a.initialMetadata = entries;
            }
            if (fault->metadataPlace != Fault::MetadataPlace::Initial) {
                a.trailingMetadata = entries;
            }
        }
        return a;
    }

    void writeJournal(const QJsonObject& entry)
    {
        // Formatted before locking to keep the lock short. Compact JSON has no line breaks, so one
        // entry is one line.
        const std::string line = QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString();
        std::lock_guard<std::mutex> lock(journalMutex);
        lines.push_back(line);
        if (journalFile.is_open()) {
            journalFile << line << '\n';
            // Flushed per entry, so someone reading the file meanwhile sees whole lines without
            // waiting for the stream to close.
            journalFile.flush();
        }
    }

    // Open live streams by their room. Entries are added once the welcome is queued and removed
    // when the call is done; after stop() began no stream is added.
    void addLive(const std::shared_ptr<LiveSink>& sink, const std::string& roomId, bool* refused)
    {
        // Test and insertion share one lock with stop(), which sets liveClosed before it collects
        // the streams. So a stream is either in the registry when stop() looks, or refused here.
        std::lock_guard<std::mutex> lock(liveMutex);
        *refused = liveClosed;
        if (!liveClosed) {
            // The plain pointer serves as key for removeLive(); the weak reference keeps the
            // registry from prolonging a stream's life.
            live[sink.get()] = { roomId, sink };
        }
    }

    void removeLive(LiveSink* sink)
    {
        std::lock_guard<std::mutex> lock(liveMutex);
        // Erasing an unknown key does nothing, so a stream refused before it was registered may
        // call this too.
        live.erase(sink);
    }

    // The open streams of a room (empty: all), held so none goes away while used.
    std::vector<std::shared_ptr<LiveSink>> liveStreams(const std::string& roomId) const
    {
        // Callers use the returned references after liveMutex is released. That matters: open()
        // takes a stream's own lock and then liveMutex, so calling send() or end() with liveMutex
        // held would take them in the opposite order and could deadlock.
        std::vector<std::shared_ptr<LiveSink>> out;
        std::lock_guard<std::mutex> lock(liveMutex);
        for (const auto& [key, entry] : live) {
            if (roomId.empty() || entry.first == roomId) {
                // Fails for a stream whose last reference is gone; it is skipped.
                if (auto sink = entry.second.lock()) {
                    out.push_back(std::move(sink));
                }
            }
        }
        return out;
    }

    PlatformState state;
    std::mutex mutex;
    std::vector<Fault> faults;

    mutable std::mutex liveMutex;
    bool liveClosed = false;
    std::map<LiveSink*, std::pair<std::string, std::weak_ptr<LiveSink>>> live;
    // Guarded by `mutex`, as the faults are, not by liveMutex.
    std::map<std::string, Handler> handlers;

    std::mutex journalMutex;
    std::ofstream journalFile;
    std::vector<std::string> lines;

    // Declared before the server so that it is destroyed after it: the server uses the service
    // without owning it.
    std::unique_ptr<grpc::CallbackGenericService> service;
    std::unique_ptr<grpc::Server> server;
    int boundPort = 0;
};

namespace {

// The call's method, peer and metadata, and the journal entry's head (secrets by their length).
QJsonObject describeCall(grpc::GenericCallbackServerContext& context, CallInfo* call)
{
    QJsonObject entry;
    call->method = context.method();
    call->peer = context.peer();
    for (const auto& [key, value] : context.client_metadata()) {
        // gRPC's string references need not end in a zero byte, so the length is passed along.
        call->metadata.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
    }
    const auto deadline = context.deadline();
    const auto now = std::chrono::system_clock::now();
    // A call without a deadline reports one in the far future. Anything a year or more away is
    // therefore written as null, while a client limit of five seconds gives about 5000.
    if (deadline < now + std::chrono::hours(24 * 365)) {
        entry.insert(QStringLiteral("deadlineMs"),
            static_cast<double>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()));
    } else {
        entry.insert(QStringLiteral("deadlineMs"), QJsonValue());
    }
    entry.insert(QStringLiteral("path"), QString::fromStdString(call->method));
    entry.insert(QStringLiteral("peer"), QString::fromStdString(call->peer));
    QJsonObject metadata;
    for (const auto& [key, value] : call->metadata) {
        const QString k = QString::fromStdString(key);
        metadata.insert(k,
            isSecretField(key) ? QJsonValue(secretLength(value.size()))
                               : QJsonValue(QString::fromStdString(value)));
    }
    entry.insert(QStringLiteral("metadata"), metadata);
    return entry;
}

// One unary call over the generic service: read the request, wait out a fault's delay, answer.
class UnaryReactor final : public grpc::ServerGenericBidiReactor {
public:
    UnaryReactor(LocalPlatform::Impl* platform, grpc::GenericCallbackServerContext* context)
        : _platform(platform)
        , _context(context)
    {
        // Filled in before StartRead(), because OnReadDone() may run on another thread at once and
        // uses both.
        _entry = describeCall(*context, &_call);
        StartRead(&_in);
    }

    void OnReadDone(bool ok) override
    {
        const auto* method = findMethod(_call.method);
        // The answers here handle exactly one request and one reply, so streaming methods are
        // turned away like unknown ones. Past this test `method` is known, which answer() depends
        // on.
        if (!ok || !method || method->client_streaming() || method->server_streaming()) {
            complete(Answer { ok
                    ? grpc::Status(grpc::StatusCode::UNIMPLEMENTED, "not implemented by the local platform")
                    : grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no request"),
                {}, {}, {} });
            return;
        }
        _request = newMessage(method->input_type());
        std::vector<grpc::Slice> slices;
        std::string bytes;
        if (_in.Dump(&slices).ok()) {
            // A request may arrive in several slices, which are joined before parsing.
            for (const auto& s : slices) {
                bytes.append(reinterpret_cast<const char*>(s.begin()), s.size());
            }
        }
        if (!_request->ParseFromString(bytes)) {
            complete(Answer {
                grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "request does not parse"), {}, {}, {} });
            return;
        }
        _entry.insert(QStringLiteral("request"), toJson(*_request));
        // Taken once and kept, so that the delay and the answer come from the same fault and its
        // count drops by one.
        _fault = _platform->takeFault(_call.method, _request.get());
        if (_fault && _fault->delayMs > 0) {
            // The alarm waits without blocking a gRPC thread. Capturing `this` works because
            // OnDone() cannot come before Finish(), and during the delay only this callback leads
            // there.
            _alarm.Set(std::chrono::system_clock::now() + std::chrono::milliseconds(_fault->delayMs),
                [this](bool fired) {
                    if (fired) {
                        complete(_platform->answer(_call.method, _request.get(), _call, _fault));
                    } else {
                        complete(
                            Answer { grpc::Status(grpc::StatusCode::CANCELLED, "cancelled"), {}, {}, {} });
                    }
                });
            return;
        }
        complete(_platform->answer(_call.method, _request.get(), _call, _fault));
    }

    // Cuts a fault's delay short: the alarm then reports false and its callback completes the
    // call. gRPC still expects a Finish() after a cancel.
    void OnCancel() override { _alarm.Cancel(); }
    void OnWriteDone(bool) override { }
    // The last callback of the call, so the object made in CreateReactor() deletes itself here.
    void OnDone() override { delete this; }

private:
    // Journals the outcome and sends the answer. The entry is written first, so a client that has
    // its reply can already find the call in the journal.
    void complete(Answer answer)
    {
        // gRPC accepts one finish per call; the first caller wins and later ones return.
        if (_finished.exchange(true)) {
            return;
        }
        QJsonObject outcome;
        outcome.insert(QStringLiteral("grpcStatus"), static_cast<int>(answer.status.error_code()));
        outcome.insert(QStringLiteral("grpcMessage"), QString::fromStdString(answer.status.error_message()));
        if (answer.status.ok() && answer.reply) {
            const auto* infoField = answer.reply->GetDescriptor()->FindFieldByName("replyInfo");
            // The status is recorded only if the reply carries a set replyInfo, so a missing
            // "replyStatus" differs from one of 0.
            if (infoField && infoField->message_type() == common::ReplyInfo::descriptor()
                && answer.reply->GetReflection()->HasField(*answer.reply, infoField)) {
                const auto& info = static_cast<const common::ReplyInfo&>(
                    answer.reply->GetReflection()->GetMessage(*answer.reply, infoField));
                outcome.insert(QStringLiteral("replyStatus"), info.statuscode());
            }
        }
        for (const auto& [key, value] : answer.initialMetadata) {
            outcome.insert(
                QStringLiteral("initial:") + QString::fromStdString(key), QString::fromStdString(value));
        }
        _entry.insert(QStringLiteral("outcome"), outcome);
        _platform->writeJournal(_entry);

        // Both kinds must be in place before the calls below: initial metadata leaves with the
        // first send, trailing metadata with the finish.
        for (const auto& [key, value] : answer.initialMetadata) {
            _context->AddInitialMetadata(key, value);
        }
        for (const auto& [key, value] : answer.trailingMetadata) {
            _context->AddTrailingMetadata(key, value);
        }
        if (!answer.status.ok()) {
            if (!answer.initialMetadata.empty()) {
                // Headers of their own, so the client sees them as initial metadata and not
                // folded into a trailers-only response.
                StartSendInitialMetadata();
            }
            Finish(answer.status);
            return;
        }
        std::string bytes;
        // A successful answer without a message sends zero bytes, which a client parses as an
        // empty message.
        if (answer.reply) {
            answer.reply->SerializeToString(&bytes);
        }
        grpc::Slice slice(bytes);
        // A member and not a local, since the write goes on after this function returns.
        _out = grpc::ByteBuffer(&slice, 1);
        StartWriteAndFinish(&_out, grpc::WriteOptions(), grpc::Status::OK);
    }

    LocalPlatform::Impl* _platform;
    grpc::GenericCallbackServerContext* _context;
    CallInfo _call;
    QJsonObject _entry;
    grpc::ByteBuffer _in;
    grpc::ByteBuffer _out;
    std::unique_ptr<Message> _request;
    std::optional<Fault> _fault;
    grpc::Alarm _alarm;
    std::atomic<bool> _finished { false };
};

// The live room-event stream of one room: one request, then ROOM_STREAM_WELCOME and whatever the
// control pushes, one write in flight at a time, until the client cancels or the stream is ended.
class LiveRoomStream final : public grpc::ServerGenericBidiReactor, public LiveSink {
public:
    LiveRoomStream(LocalPlatform::Impl* platform, grpc::GenericCallbackServerContext* context)
        : _platform(platform)
    {
        _entry = describeCall(*context, &_call);
    }

    // Starts reading; the stream keeps itself until the call is done.
    static grpc::ServerGenericBidiReactor* create(
        LocalPlatform::Impl* platform, grpc::GenericCallbackServerContext* context)
    {
        auto stream = std::make_shared<LiveRoomStream>(platform, context);
        // The stream owns itself from here until OnDone(). This must be set before StartRead(),
        // because OnReadDone() uses it; gRPC only gets a plain pointer.
        stream->_self = stream;
        stream->StartRead(&stream->_in);
        return stream.get();
    }

    // Runs once, as no second read is started: the single request decides which room the stream
    // belongs to.
    void OnReadDone(bool ok) override
    {
        std::string bytes;
        std::vector<grpc::Slice> slices;
        if (ok && _in.Dump(&slices).ok()) {
            for (const auto& s : slices) {
                bytes.append(reinterpret_cast<const char*>(s.begin()), s.size());
            }
        }
        if (!ok || !_request.ParseFromString(bytes)) {
            end(grpc::Status(
                grpc::StatusCode::INVALID_ARGUMENT, ok ? "request does not parse" : "no request"));
            return;
        }
        _entry.insert(QStringLiteral("request"), toJson(_request));
        // A fault's status or reply status refuses the stream, its delay holds the answer back.
        _fault = _platform->takeFault(_call.method, &_request);
        if (_fault && _fault->delayMs > 0) {
            // Held weakly: a cancel during the delay ends the call, and the stream may be gone
            // when the alarm reports.
            std::weak_ptr<LiveRoomStream> weak = _self;
            _alarm.Set(std::chrono::system_clock::now() + std::chrono::milliseconds(_fault->delayMs),
                [weak](bool fired) {
                    // Destroying the stream cancels its alarm, which then reports false and finds
                    // no stream. If the call has ended but the stream still exists, open() stops
                    // at its `_ending` test.
                    if (const auto self = weak.lock(); self && fired) {
                        self->open();
                    }
                });
            return;
        }
        open();
    }

    // Starts a write only if none is in flight; otherwise OnWriteDone() picks the event up. True
    // means queued, not received.
    bool send(const liveService::RoomEventReply& event) override
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_ending) {
            return false;
        }
        _queue.push_back(event.SerializeAsString());
        if (!_writing) {
            writeNext(lock);
        }
        return true;
    }

    // The first status wins and later calls return false. With a write in flight, two events
    // queued and then an end, both events still go out and OnWriteDone() finishes after the last.
    bool end(const grpc::Status& status) override
    {
        std::unique_lock<std::mutex> lock(_mutex);
        if (_ending) {
            return false;
        }
        _ending = true;
        _status = status;
        if (!_writing) {
            finish(lock);
        }
        return true;
    }

    void OnWriteDone(bool ok) override
    {
        std::unique_lock<std::mutex> lock(_mutex);
        _writing = false;
        if (!ok) {
            // The client is gone: nothing more can be written.
            if (!_ending) {
                _ending = true;
                _status = grpc::Status(grpc::StatusCode::CANCELLED, "cancelled");
            }
            // With the queue empty and `_ending` set, the code below goes straight to finish().
            _queue.clear();
        }
        // Events queued before an end still go out first.
        if (!_queue.empty()) {
            writeNext(lock);
        } else if (_ending) {
            finish(lock);
        }
    }

    // Does nothing if the stream is already ending, so an earlier status is kept.
    void OnCancel() override { end(grpc::Status(grpc::StatusCode::CANCELLED, "cancelled by the client")); }

    bool ending() const override
    {
        std::lock_guard<std::mutex> lock(_mutex);
        return _ending;
    }

    // Writes the stream's single journal entry, at its end and not at its start.
    void OnDone() override
    {
        _platform->removeLive(this);
        QJsonObject outcome;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            outcome.insert(QStringLiteral("grpcStatus"), static_cast<int>(_status.error_code()));
            outcome.insert(QStringLiteral("grpcMessage"), QString::fromStdString(_status.error_message()));
            // Counts writes that were started, the welcome included: a welcome and two pushed
            // events give 3.
            outcome.insert(QStringLiteral("events"), _written);
        }
        _entry.insert(QStringLiteral("outcome"), outcome);
        _platform->writeJournal(_entry);
        const auto keep = std::move(_self); // the last reference may go with this
    }

private:
    // A room's status code as the gRPC status of a refused stream.
    static grpc::Status refusal(int replyStatus)
    {
        // PERMISSION_DENIED stands for each status not named below. The text carries the status
        // name, or the digits when the number is not in the enum.
        grpc::StatusCode code = grpc::StatusCode::PERMISSION_DENIED;
        if (replyStatus == common::AUTHENTICATION_ERROR || replyStatus == common::TOKEN_OUTDATED) {
            code = grpc::StatusCode::UNAUTHENTICATED;
        } else if (replyStatus == common::ROOM_NOT_FOUND) {
            code = grpc::StatusCode::NOT_FOUND;
        }
        const std::string name = common::ReplyStatusCode_IsValid(replyStatus)
            ? common::ReplyStatusCode_Name(static_cast<common::ReplyStatusCode>(replyStatus))
            : std::to_string(replyStatus);
        return grpc::Status(code, "room events refused: " + name);
    }

    // Decides in order: a fault's gRPC status, a fault's reply status, then the real access check.
    // Runs from OnReadDone() or from the alarm after a delay.
    void open()
    {
        if (_fault && _fault->grpcStatus) {
            end(grpc::Status(static_cast<grpc::StatusCode>(*_fault->grpcStatus), _fault->grpcMessage));
            return;
        }
        // A fault whose reply status is 0 counts as having none, so the access check still runs.
        int status = _fault && _fault->replyStatus ? *_fault->replyStatus : 0;
        if (status == 0) {
            status
                = _platform->state.roomAccessStatus(_request.accessinfo().accesstoken(), _request.roomid());
        }
        if (status != 0) {
            end(refusal(status));
            return;
        }
        liveService::RoomEventReply welcome;
        welcome.set_eventtype(liveService::ROOM_STREAM_WELCOME);
        // Registered with the welcome queued: a push can neither come first nor be missed by a
        // client that has seen the welcome.
        std::unique_lock<std::mutex> lock(_mutex);
        // The call may have been cancelled during the delay or the access check. end() has then
        // already finished it, so the stream must not be registered.
        if (_ending) {
            return;
        }
        _queue.push_back(welcome.SerializeAsString());
        bool refused = false;
        // Takes liveMutex while `_mutex` is held. This is the one allowed order of the two locks.
        _platform->addLive(_self, _request.roomid(), &refused);
        if (refused) {
            // stop() has begun, so the unsent welcome is dropped. The end is done by hand because
            // end() would lock `_mutex` a second time.
            _queue.clear();
            _ending = true;
            _status = grpc::Status(grpc::StatusCode::UNAVAILABLE, "the local platform stops");
            finish(lock);
            return;
        }
        writeNext(lock);
    }

    // Called with the lock held and no write in flight; the lock is given up for the call.
    void writeNext(std::unique_lock<std::mutex>& lock)
    {
        // The slice copies the text, so the queue entry can go at once.
        grpc::Slice slice(_queue.front());
        _queue.pop_front();
        _out = grpc::ByteBuffer(&slice, 1);
        _writing = true;
        ++_written;
        // Released first because OnWriteDone() takes the same lock. `_writing` is already set, so
        // no other thread starts a second write or touches `_out` in the gap.
        lock.unlock();
        StartWrite(&_out);
    }

    // Called with the lock held and no write in flight; the lock is released before Finish().
    void finish(std::unique_lock<std::mutex>& lock)
    {
        if (_finished) {
            return;
        }
        _finished = true;
        // Copied under the lock, so nothing guarded is read after it is released.
        const grpc::Status status = _status;
        lock.unlock();
        Finish(status);
    }

    LocalPlatform::Impl* _platform;
    // A deliberate cycle that keeps the stream alive; OnDone() breaks it.
    std::shared_ptr<LiveRoomStream> _self;
    CallInfo _call;
    QJsonObject _entry;
    grpc::ByteBuffer _in;
    grpc::ByteBuffer _out;
    liveService::RoomEventRequest _request;
    std::optional<Fault> _fault;
    grpc::Alarm _alarm;

    // Guards the members below, which pushes, cancels and write callbacks reach from different
    // threads.
    mutable std::mutex _mutex;
    // Serialized events not yet handed to gRPC; the one in flight is in `_out`.
    std::deque<std::string> _queue;
    bool _writing = false;
    bool _ending = false;
    bool _finished = false;
    int _written = 0;
    grpc::Status _status;
};

class GenericService final : public grpc::CallbackGenericService {
public:
    explicit GenericService(LocalPlatform::Impl* platform)
        : _platform(platform)
    {
    }

    // Neither reactor is owned here: a UnaryReactor deletes itself and a LiveRoomStream drops its
    // own reference, both in OnDone().
    grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override
    {
        if (context->method() == liveRoomMethod) {
            return LiveRoomStream::create(_platform, context);
        }
        return new UnaryReactor(_platform, context);
    }

private:
    LocalPlatform::Impl* _platform;
};

} // namespace

LocalPlatform::LocalPlatform(Scenario scenario)
    : _impl(std::make_unique<Impl>(std::move(scenario)))
{
}

LocalPlatform::~LocalPlatform()
{
    // The server has to be down before Impl goes, since running reactors point to it.
    stop();
}

int LocalPlatform::pushLiveEvent(const std::string& roomId, int eventType, const std::string& id)
{
    // liveStreams() reads an empty room as all rooms, so without this test an empty id would push
    // to every stream.
    if (roomId.empty()) {
        return 0;
    }
    liveService::RoomEventReply event;
    event.set_eventtype(static_cast<liveService::RoomEventType>(eventType));
    event.set_id(id);
    int reached = 0;
    for (const auto& stream : _impl->liveStreams(roomId)) {
        reached += stream->send(event) ? 1 : 0;
    }
    return reached;
}

// An empty room ends the streams of all rooms. Streams that were already ending are not counted.
int LocalPlatform::endLiveStreams(const std::string& roomId, const grpc::Status& status)
{
    int ended = 0;
    for (const auto& stream : _impl->liveStreams(roomId)) {
        ended += stream->end(status) ? 1 : 0;
    }
    return ended;
}

int LocalPlatform::liveStreamCount(const std::string& roomId) const
{
    int open = 0;
    for (const auto& stream : _impl->liveStreams(roomId)) {
        // A stream stays registered until OnDone(), so those on their way out are left out here.
        open += stream->ending() ? 0 : 1;
    }
    return open;
}

bool LocalPlatform::start(
    int port, const std::string& certificatePem, const std::string& keyPem, std::string* error)
{
    grpc::SslServerCredentialsOptions options;
    // The pair takes the key first and the certificate second, the reverse of this function's
    // parameters.
    options.pem_key_cert_pairs.push_back({ keyPem, certificatePem });
    grpc::ServerBuilder builder;
    // Receives the port really bound, which differs from `port` when that is 0 and the system
    // chooses. It stays 0 if binding fails.
    int selected = 0;
    builder.AddListeningPort(
        "127.0.0.1:" + std::to_string(port), grpc::SslServerCredentials(options), &selected);
    // Without this a second server could share the port on Linux.
    builder.AddChannelArgument(GRPC_ARG_ALLOW_REUSEPORT, 0);
    _impl->service = std::make_unique<GenericService>(_impl.get());
    builder.RegisterCallbackGenericService(_impl->service.get());
    _impl->server = builder.BuildAndStart();
    if (!_impl->server || selected == 0) {
        *error = "cannot listen on 127.0.0.1:" + std::to_string(port)
            + " (port taken, or the certificate and key do not load)";
        _impl->server.reset();
        return false;
    }
    _impl->boundPort = selected;
    std::lock_guard<std::mutex> lock(_impl->liveMutex);
    // Opens the registry again after an earlier stop().
    _impl->liveClosed = false;
    return true;
}

void LocalPlatform::stop()
{
    {
        std::lock_guard<std::mutex> lock(_impl->liveMutex);
        // Set before the streams are ended: one that is just opening is then refused, where it
        // could otherwise be missed and hold up the shutdown.
        _impl->liveClosed = true;
    }
    // Open live streams never end by themselves: end them so that the shutdown does not wait.
    endLiveStreams(std::string(), grpc::Status(grpc::StatusCode::UNAVAILABLE, "the local platform stops"));
    if (_impl->server) {
        // Calls still running after one second are cancelled, which also cuts short a unary call
        // waiting out a fault's delay. Wait() then returns once the calls are done.
        _impl->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(1));
        _impl->server->Wait();
        _impl->server.reset();
    }
}

int LocalPlatform::port() const
{
    // 0 until a start succeeds; the last port stays readable after stop().
    return _impl->boundPort;
}

bool LocalPlatform::setJournalFile(const std::string& path, std::string* error)
{
    std::lock_guard<std::mutex> lock(_impl->journalMutex);
    // Opened for appending, so what the file already holds stays. Entries journaled earlier are
    // not added to it and remain in memory only.
    _impl->journalFile.open(path, std::ios::app);
    if (!_impl->journalFile.is_open()) {
        *error = "cannot open the journal file " + path;
        return false;
    }
    return true;
}

void LocalPlatform::writeStreamJournal(const std::string& direction, const std::string& userId,
    const std::string& roomId, const google::protobuf::Message& message)
{
    // The message goes through toJson(), so its secret fields are reduced to their length here
    // too.
    _impl->writeJournal(QJsonObject { { QStringLiteral("stream"), QString::fromStdString(direction) },
        { QStringLiteral("user"), QString::fromStdString(userId) },
        { QStringLiteral("room"), QString::fromStdString(roomId) },
        { QStringLiteral("message"), toJson(message) } });
}

void LocalPlatform::writeWebJournal(const std::string& method, const std::string& path,
    const std::string& query, const std::string& contentType, std::size_t bodyLength, int status,
    const QJsonObject& extra)
{
    QJsonObject entry { { QStringLiteral("web"), QString::fromStdString(method) },
        { QStringLiteral("path"), QString::fromStdString(path) },
        { QStringLiteral("query"), QString::fromStdString(query) },
        { QStringLiteral("contentType"), QString::fromStdString(contentType) },
        { QStringLiteral("bodyLength"), static_cast<double>(bodyLength) },
        { QStringLiteral("status"), status } };
    // Copied last, so an extra key with the same name as one above replaces it.
    for (auto it = extra.begin(); it != extra.end(); ++it) {
        entry.insert(it.key(), it.value());
    }
    _impl->writeJournal(entry);
}

void LocalPlatform::writeDnsJournal(
    int server, const std::string& name, const std::string& type, const std::string& outcome)
{
    _impl->writeJournal(QJsonObject { { QStringLiteral("dns"), QString::fromStdString(name) },
        { QStringLiteral("type"), QString::fromStdString(type) }, { QStringLiteral("server"), server },
        { QStringLiteral("outcome"), QString::fromStdString(outcome) } });
}

void LocalPlatform::writeConnectJournal(const std::string& target, bool hasAuthorization, const std::string& user,
    const std::string& password, const std::string& error)
{
    QJsonObject entry { { QStringLiteral("connect"), QString::fromStdString(target) } };
    if (hasAuthorization) {
        entry.insert(QStringLiteral("user"), QString::fromStdString(user));
        entry.insert(QStringLiteral("password"), QString::fromStdString(password));
    }
    // The key is there only for a failure, so a reader can test for its presence.
    if (!error.empty()) {
        entry.insert(QStringLiteral("error"), QString::fromStdString(error));
    }
    _impl->writeJournal(entry);
}

void LocalPlatform::writeRelayJournal(const std::string& entryJson)
{
    QJsonObject relay = QJsonDocument::fromJson(QByteArray::fromStdString(entryJson)).object();
    // take() also removes the type, so the loop does not copy it again: {"type":"open","id":7}
    // becomes {"relay":"open","id":7}.
    QJsonObject entry { { QStringLiteral("relay"), relay.take(QStringLiteral("type")) } };
    for (auto it = relay.constBegin(); it != relay.constEnd(); ++it) {
        entry.insert(it.key(), it.value());
    }
    _impl->writeJournal(entry);
}

std::vector<std::string> LocalPlatform::journal() const
{
    // Returns a copy made under the lock, so the caller can walk it while calls go on adding
    // entries.
    std::lock_guard<std::mutex> lock(_impl->journalMutex);
    return _impl->lines;
}

void LocalPlatform::addFault(const Fault& fault)
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // takeFault() uses the first match, so a new fault waits behind earlier ones for the same
    // method until their counts run out.
    _impl->faults.push_back(fault);
}

void LocalPlatform::clearFaults()
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // Also drops the faults that came with the scenario.
    _impl->faults.clear();
}

void LocalPlatform::setHandler(const std::string& method, Handler handler)
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    // Replaces a handler the state registered for the method. An empty one counts as no handler,
    // so the method goes back to its default answer.
    _impl->handlers[method] = std::move(handler);
}

PlatformState& LocalPlatform::state()
{
    return _impl->state;
}

bool readFile(const std::string& path, std::string* contents)
{
    // Binary mode keeps line endings as they are. If the file cannot be opened, `contents` is left
    // untouched.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream out;
    // Inserting an empty file sets the fail bit of `out`, which is not tested: the result is then
    // an empty text and true.
    out << in.rdbuf();
    *contents = out.str();
    return true;
}

} // namespace localplatform
