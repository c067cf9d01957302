#include "local_platform.h"

#include <atomic>
#include <chrono>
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
#include "platform_state.h"

namespace localplatform {

namespace {

using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

// Fields whose values never reach the journal: only their length does.
bool isSecretField(const std::string& name)
{
    static const std::set<std::string> names = { "password", "accessToken", "refreshToken", "magicToken",
        "totpCode", "recoveryCode", "mfaLoginSessionToken", "token", "linkToken", "passwordResetToken",
        "activationToken", "code", "currentCode", "authorization" };
    return names.count(name) > 0;
}

QJsonObject secretLength(std::size_t length)
{
    return QJsonObject { { QStringLiteral("length"), static_cast<double>(length) } };
}

QJsonValue fieldValue(const Message& m, const FieldDescriptor* f, int index);

QJsonObject toJson(const Message& message)
{
    QJsonObject out;
    const auto* reflection = message.GetReflection();
    std::vector<const FieldDescriptor*> fields;
    reflection->ListFields(message, &fields);
    for (const FieldDescriptor* f : fields) {
        const QString key = QString::fromStdString(f->json_name());
        if (f->is_map()) {
            QJsonObject map;
            for (int i = 0; i < reflection->FieldSize(message, f); ++i) {
                const Message& entry = reflection->GetRepeatedMessage(message, f, i);
                const auto* keyField = entry.GetDescriptor()->FindFieldByNumber(1);
                const auto* valueField = entry.GetDescriptor()->FindFieldByNumber(2);
                const QJsonValue k = fieldValue(entry, keyField, -1);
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

QJsonValue fieldValue(const Message& m, const FieldDescriptor* f, int index)
{
    const auto* r = m.GetReflection();
    const bool repeated = index >= 0;
    switch (f->cpp_type()) {
    case FieldDescriptor::CPPTYPE_INT32:
        return repeated ? r->GetRepeatedInt32(m, f, index) : r->GetInt32(m, f);
    case FieldDescriptor::CPPTYPE_INT64:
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
        return repeated ? r->GetRepeatedEnumValue(m, f, index) : r->GetEnumValue(m, f);
    case FieldDescriptor::CPPTYPE_STRING: {
        const std::string value = repeated ? r->GetRepeatedString(m, f, index) : r->GetString(m, f);
        if (isSecretField(f->json_name())) {
            return secretLength(value.size());
        }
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


std::unique_ptr<Message> newMessage(const google::protobuf::Descriptor* type)
{
    return std::unique_ptr<Message>(google::protobuf::MessageFactory::generated_factory()->GetPrototype(type)->New());
}

// Which credentials an authenticate request carries: "magic", "refresh", "switch" or empty.
std::string credentialsKind(const Message& request)
{
    const auto* d = request.GetDescriptor();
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

} // namespace

struct LocalPlatform::Impl {
    explicit Impl(Scenario s)
        : state(std::move(s))
    {
        faults = state.scenario().faults;
        state.registerHandlers([this](const std::string& m, Handler h) { handlers[m] = std::move(h); });
    }

    // The first fault for this call that has times left, used up by one.
    std::optional<Fault> takeFault(const std::string& method, const Message* request)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& f : faults) {
            if (f.method != method || f.times == 0) {
                continue;
            }
            if (!f.credentials.empty() && (!request || credentialsKind(*request) != f.credentials)) {
                continue;
            }
            if (f.times > 0) {
                --f.times;
            }
            return f;
        }
        return std::nullopt;
    }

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
                std::lock_guard<std::mutex> lock(mutex);
                const auto it = handlers.find(method);
                if (it != handlers.end()) {
                    handler = it->second;
                }
            }
            const std::string canned = state.cannedReply(method);
            if (!canned.empty()) {
                a.reply = newMessage(descriptor->output_type());
                (void)google::protobuf::util::JsonStringToMessage(canned, a.reply.get());
            } else if (handler) {
                a = handler(*request, call);
            } else if (PlatformState::answersByDefault(method)) {
                a.reply = newMessage(descriptor->output_type());
            } else {
                a.status = grpc::Status(grpc::StatusCode::UNIMPLEMENTED, "not implemented by the local platform");
            }
        }
        if (fault && (fault->metadataStatus || fault->metadataMessage)) {
            std::vector<std::pair<std::string, std::string>> entries;
            if (fault->metadataStatus) {
                entries.emplace_back("korvanta.status", *fault->metadataStatus);
            }
            if (fault->metadataMessage) {
                entries.emplace_back("korvanta.status_message", *fault->metadataMessage);
            }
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
        const std::string line = QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString();
        std::lock_guard<std::mutex> lock(journalMutex);
        lines.push_back(line);
        if (journalFile.is_open()) {
            journalFile << line << '\n';
            journalFile.flush();
        }
    }

    PlatformState state;
    std::mutex mutex;
    std::vector<Fault> faults;
    std::map<std::string, Handler> handlers;

    std::mutex journalMutex;
    std::ofstream journalFile;
    std::vector<std::string> lines;

    std::unique_ptr<grpc::CallbackGenericService> service;
    std::unique_ptr<grpc::Server> server;
    int boundPort = 0;
};

namespace {

// One unary call over the generic service: read the request, wait out a fault's delay, answer.
class UnaryReactor final : public grpc::ServerGenericBidiReactor {
public:
    UnaryReactor(LocalPlatform::Impl* platform, grpc::GenericCallbackServerContext* context)
        : _platform(platform)
        , _context(context)
    {
        _call.method = context->method();
        _call.peer = context->peer();
        for (const auto& [key, value] : context->client_metadata()) {
            _call.metadata.emplace(std::string(key.data(), key.size()), std::string(value.data(), value.size()));
        }
        const auto deadline = context->deadline();
        const auto now = std::chrono::system_clock::now();
        if (deadline < now + std::chrono::hours(24 * 365)) {
            _entry.insert(QStringLiteral("deadlineMs"),
                static_cast<double>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()));
        } else {
            _entry.insert(QStringLiteral("deadlineMs"), QJsonValue());
        }
        _entry.insert(QStringLiteral("path"), QString::fromStdString(_call.method));
        _entry.insert(QStringLiteral("peer"), QString::fromStdString(_call.peer));
        QJsonObject metadata;
        for (const auto& [key, value] : _call.metadata) {
            const QString k = QString::fromStdString(key);
            metadata.insert(k,
                isSecretField(key) ? QJsonValue(secretLength(value.size()))
                                   : QJsonValue(QString::fromStdString(value)));
        }
        _entry.insert(QStringLiteral("metadata"), metadata);
        StartRead(&_in);
    }

    void OnReadDone(bool ok) override
    {
        const auto* method = findMethod(_call.method);
        if (!ok || !method || method->client_streaming() || method->server_streaming()) {
            complete(Answer { ok ? grpc::Status(grpc::StatusCode::UNIMPLEMENTED, "not implemented by the local platform")
                                 : grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "no request"),
                {}, {}, {} });
            return;
        }
        _request = newMessage(method->input_type());
        std::vector<grpc::Slice> slices;
        std::string bytes;
        if (_in.Dump(&slices).ok()) {
            for (const auto& s : slices) {
                bytes.append(reinterpret_cast<const char*>(s.begin()), s.size());
            }
        }
        if (!_request->ParseFromString(bytes)) {
            complete(Answer { grpc::Status(grpc::StatusCode::INVALID_ARGUMENT, "request does not parse"), {}, {}, {} });
            return;
        }
        _entry.insert(QStringLiteral("request"), toJson(*_request));
        _fault = _platform->takeFault(_call.method, _request.get());
        if (_fault && _fault->delayMs > 0) {
            _alarm.Set(std::chrono::system_clock::now() + std::chrono::milliseconds(_fault->delayMs),
                [this](bool fired) {
                    if (fired) {
                        complete(_platform->answer(_call.method, _request.get(), _call, _fault));
                    } else {
                        complete(Answer { grpc::Status(grpc::StatusCode::CANCELLED, "cancelled"), {}, {}, {} });
                    }
                });
            return;
        }
        complete(_platform->answer(_call.method, _request.get(), _call, _fault));
    }

    void OnCancel() override { _alarm.Cancel(); }
    void OnWriteDone(bool) override { }
    void OnDone() override { delete this; }

private:
    void complete(Answer answer)
    {
        if (_finished.exchange(true)) {
            return;
        }
        QJsonObject outcome;
        outcome.insert(QStringLiteral("grpcStatus"), static_cast<int>(answer.status.error_code()));
        outcome.insert(QStringLiteral("grpcMessage"), QString::fromStdString(answer.status.error_message()));
        if (answer.status.ok() && answer.reply) {
            const auto* infoField = answer.reply->GetDescriptor()->FindFieldByName("replyInfo");
            if (infoField && infoField->message_type() == common::ReplyInfo::descriptor()
                && answer.reply->GetReflection()->HasField(*answer.reply, infoField)) {
                const auto& info = static_cast<const common::ReplyInfo&>(
                    answer.reply->GetReflection()->GetMessage(*answer.reply, infoField));
                outcome.insert(QStringLiteral("replyStatus"), info.statuscode());
            }
        }
        for (const auto& [key, value] : answer.initialMetadata) {
            outcome.insert(QStringLiteral("initial:") + QString::fromStdString(key), QString::fromStdString(value));
        }
        _entry.insert(QStringLiteral("outcome"), outcome);
        _platform->writeJournal(_entry);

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
        if (answer.reply) {
            answer.reply->SerializeToString(&bytes);
        }
        grpc::Slice slice(bytes);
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

class GenericService final : public grpc::CallbackGenericService {
public:
    explicit GenericService(LocalPlatform::Impl* platform)
        : _platform(platform)
    {
    }

    grpc::ServerGenericBidiReactor* CreateReactor(grpc::GenericCallbackServerContext* context) override
    {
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

LocalPlatform::~LocalPlatform() { stop(); }

bool LocalPlatform::start(int port, const std::string& certificatePem, const std::string& keyPem, std::string* error)
{
    grpc::SslServerCredentialsOptions options;
    options.pem_key_cert_pairs.push_back({ keyPem, certificatePem });
    grpc::ServerBuilder builder;
    int selected = 0;
    builder.AddListeningPort("127.0.0.1:" + std::to_string(port), grpc::SslServerCredentials(options), &selected);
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
    return true;
}

void LocalPlatform::stop()
{
    if (_impl->server) {
        _impl->server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(1));
        _impl->server->Wait();
        _impl->server.reset();
    }
}

int LocalPlatform::port() const { return _impl->boundPort; }

bool LocalPlatform::setJournalFile(const std::string& path, std::string* error)
{
    std::lock_guard<std::mutex> lock(_impl->journalMutex);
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
    _impl->writeJournal(QJsonObject { { QStringLiteral("stream"), QString::fromStdString(direction) },
        { QStringLiteral("user"), QString::fromStdString(userId) },
        { QStringLiteral("room"), QString::fromStdString(roomId) }, { QStringLiteral("message"), toJson(message) } });
}

std::vector<std::string> LocalPlatform::journal() const
{
    std::lock_guard<std::mutex> lock(_impl->journalMutex);
    return _impl->lines;
}

void LocalPlatform::addFault(const Fault& fault)
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->faults.push_back(fault);
}

void LocalPlatform::clearFaults()
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->faults.clear();
}

void LocalPlatform::setHandler(const std::string& method, Handler handler)
{
    std::lock_guard<std::mutex> lock(_impl->mutex);
    _impl->handlers[method] = std::move(handler);
}

PlatformState& LocalPlatform::state() { return _impl->state; }

bool readFile(const std::string& path, std::string* contents)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::ostringstream out;
    out << in.rdbuf();
    *contents = out.str();
    return true;
}

} // namespace localplatform
