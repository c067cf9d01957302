// Transcription: a room's settings (available, active, spoken language, translations, each user's
// own spoken language) and its company's languages. The room's admins change the room's settings,
// each user only their own; every change reaches the room's live streams as
// ROOM_TRANSCRIPTION_CHANGE. The control's transcript lines stand in for the transcriber.

#include <QDateTime>

#include "common/chat.pb.h"
#include "liveService/event.pb.h"
#include "platform_directory.h"
#include "transcriptionService/transcriptionService.pb.h"

namespace localplatform {

namespace {

// The subroom that transcriptCommand names for both sender and receiver. checkReferences accepts
// the same id as the subroom of a seated user.
constexpr const char* lobbyId = "00000000-0000-0000-0000-000000000000";
// Answers a request to start transcription while it is not available.
constexpr int statusActionInvalid = 1005;
// Answers both a caller who is not an admin of the room and one who names another user's settings.
constexpr int statusInsufficientPermissions = 1006;

// Reply can be any message with a replyinfo field. A refusal travels inside the reply, and a
// status of 0 leaves replyinfo unset and ignores the message text.
template <typename Reply> Answer replyWith(int status, const std::string& message = std::string())
{
    Answer answer;
    auto reply = std::make_unique<Reply>();
    if (status != 0) {
        reply->mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(status));
        reply->mutable_replyinfo()->set_statusmessage(message);
    }
    answer.reply = std::move(reply);
    return answer;
}

QJsonObject failure(const std::string& error)
{
    return QJsonObject { { QStringLiteral("ok"), false },
        { QStringLiteral("error"), QString::fromStdString(error) } };
}

} // namespace

void DirectoryServices::installTranscription()
{
    // Turns a member function into the callable that install takes. The member pointer is copied
    // into the inner lambda because the parameter ends when bind returns.
    const auto bind = [this](Answer (DirectoryServices::*f)(const google::protobuf::Message&)) {
        return [this, f](const google::protobuf::Message& m) { return (this->*f)(m); };
    };
    install("/transcriptionService.TranscriptionService/GetSettings",
        bind(&DirectoryServices::transcriptionSettings));
    install("/transcriptionService.TranscriptionService/Languages",
        bind(&DirectoryServices::transcriptionLanguages));
    install("/transcriptionService.TranscriptionService/UpdateSettings",
        bind(&DirectoryServices::updateTranscription));
    install("/transcriptionService.TranscriptionService/UpdateUserSettings",
        bind(&DirectoryServices::updateUserTranscription));
}

Answer DirectoryServices::transcriptionSettings(const google::protobuf::Message& message)
{
    // The cast is unchecked: it holds only while this handler stays installed under the path whose
    // request type it names. The same goes for the other handlers here.
    const auto& request = static_cast<const transcriptionService::GetSettingsRequest&>(message);
    using Reply = transcriptionService::GetSettingsReply;
    if (const int status
        = _platform.state().roomAccessStatus(request.accessinfo().accesstoken(), request.roomid());
        status != 0) {
        return replyWith<Reply>(status, "room not available");
    }
    // Bound without a null test, so it depends on the access check above having refused an unknown
    // room.
    const TranscriptionEntry& settings = room(request.roomid())->transcription;
    Answer answer = replyWith<Reply>(0);
    // The downcast matches because replyWith<Reply> has just created that very type.
    auto& reply = static_cast<Reply&>(*answer.reply);
    reply.set_enabled(settings.available);
    reply.set_active(settings.active);
    for (const std::string& language : settings.translations) {
        reply.add_languages(language);
    }
    // The trailing underscore comes from protobuf, which adds it to field names that are C++
    // keywords.
    reply.mutable_spokenlanguage()->set_default_(settings.spokenLanguage);
    reply.mutable_spokenlanguage()->set_allowuseroverride(settings.allowUserOverride);
    // The own languages of all users are sent, not just the caller's.
    for (const auto& [userId, language] : settings.userSettings) {
        (*reply.mutable_usersettings())[userId].set_spokenlanguage(language);
    }
    return answer;
}

Answer DirectoryServices::transcriptionLanguages(const google::protobuf::Message& message)
{
    const auto& request = static_cast<const transcriptionService::LanguagesRequest&>(message);
    using Reply = transcriptionService::LanguagesReply;
    if (const int status
        = _platform.state().roomAccessStatus(request.accessinfo().accesstoken(), request.roomid());
        status != 0) {
        return replyWith<Reply>(status, "room not available");
    }
    const CompanyEntry* company = nullptr;
    // The room is looked up for its side result: the second argument receives the company that
    // holds it, whose languages apply to each of its rooms.
    room(request.roomid(), &company);
    Answer answer = replyWith<Reply>(0);
    auto& reply = static_cast<Reply&>(*answer.reply);
    for (const std::string& language : company->languages.transcription) {
        reply.add_transcription(language);
    }
    for (const auto& [spoken, translations] : company->languages.translations) {
        // Indexing creates the entry, so a spoken language with an empty translation list still
        // appears in the reply.
        auto& out = (*reply.mutable_translations())[spoken];
        for (const std::string& language : translations) {
            out.add_languages(language);
        }
    }
    return answer;
}

// The room's admins only; the fields present apply in their order, so that one request may make
// transcription available and start it.
Answer DirectoryServices::updateTranscription(const google::protobuf::Message& message)
{
    const auto& request = static_cast<const transcriptionService::UpdateSettingsRequest&>(message);
    using Reply = transcriptionService::UpdateSettingsReply;
    const std::string& token = request.accessinfo().accesstoken();
    if (const int status = _platform.state().roomAccessStatus(token, request.roomid()); status != 0) {
        return replyWith<Reply>(status, "room not available");
    }
    if (!_host.isRoomAdmin(request.roomid(), tokenUser(token))) {
        return replyWith<Reply>(statusInsufficientPermissions, "admins only");
    }
    // Both flags can end up true: a request may change some settings and then have its start
    // refused.
    bool refused = false;
    bool changed = false;
    _platform.state().editScenario([&](Scenario& s) {
        TranscriptionEntry& settings = room(s, request.roomid())->transcription;
        // Presence decides, not value: a group left out of the request keeps its stored setting,
        // while one sent with false is applied.
        if (request.has_status()) {
            settings.available = request.status().enabled();
            changed = true;
        }
        if (request.has_translations()) {
            // Replaces the whole list, so sending the group with no languages clears the
            // translations.
            settings.translations.assign(
                request.translations().languages().begin(), request.translations().languages().end());
            changed = true;
        }
        if (request.has_spokenlanguage()) {
            // Both values are taken from the group together, so a client that wants to change one
            // has to send the other as well.
            settings.spokenLanguage = request.spokenlanguage().default_();
            settings.allowUserOverride = request.spokenlanguage().allowuseroverride();
            changed = true;
        }
        // Must stay after the status step. For a room that is not available, a request with
        // enabled and active both true first sets available and then passes this test.
        if (request.has_active()) {
            // Refuses a start only; stopping works whether or not transcription is available.
            if (request.active().active() && !settings.available) {
                refused = true;
                // Leaves the edit but undoes nothing: settings applied above stay, the event below
                // still goes out for them, and the reply carries the refusal.
                return;
            }
            settings.active = request.active().active();
            changed = true;
        }
    });
    if (changed) {
        _platform.pushLiveEvent(request.roomid(), liveService::ROOM_TRANSCRIPTION_CHANGE, request.roomid());
    }
    return refused ? replyWith<Reply>(statusActionInvalid, "transcription is not available")
                   : replyWith<Reply>(0);
}

// Each user sets only their own spoken language.
Answer DirectoryServices::updateUserTranscription(const google::protobuf::Message& message)
{
    const auto& request = static_cast<const transcriptionService::UpdateUserSettingsRequest&>(message);
    using Reply = transcriptionService::UpdateUserSettingsReply;
    const std::string& token = request.accessinfo().accesstoken();
    if (const int status = _platform.state().roomAccessStatus(token, request.roomid()); status != 0) {
        return replyWith<Reply>(status, "room not available");
    }
    const std::string caller = tokenUser(token);
    // The empty test matters by itself, as a token without a user would otherwise match a request
    // with an empty user id.
    if (caller.empty() || caller != request.userid()) {
        return replyWith<Reply>(statusInsufficientPermissions, "only one's own settings");
    }
    _platform.state().editScenario([&](Scenario& s) {
        // Stored even while the room does not allow overrides; transcriptCommand decides at the
        // time of a line whether it counts. An empty language is stored too and is treated there
        // as no choice.
        room(s, request.roomid())->transcription.userSettings[caller] = request.settings().spokenlanguage();
    });
    _platform.pushLiveEvent(request.roomid(), liveService::ROOM_TRANSCRIPTION_CHANGE, request.roomid());
    return replyWith<Reply>(0);
}

// One transcript line of a user in the room's lobby, and a copy per further translation language.
QJsonObject DirectoryServices::transcriptCommand(const QJsonObject& request)
{
    // Checked up front because toString turns a number into an empty text, which would then look
    // like a key left out.
    for (const char* key : { "room", "user", "text", "language", "id" }) {
        const QJsonValue value = request.value(QLatin1String(key));
        if (!value.isUndefined() && !value.isString()) {
            return failure(std::string("'") + key + "' needs a string");
        }
    }
    const auto text
        = [&](const char* key) { return request.value(QLatin1String(key)).toString().toStdString(); };
    const std::string roomId = text("room");
    const std::string userId = text("user");
    const RoomEntry* entry = room(roomId);
    if (!entry) {
        return failure(roomId.empty() ? "transcript needs 'room'" : "no such room");
    }
    // The text has to be given but may be empty; the user has to be given and not empty.
    if (userId.empty() || !request.value(QLatin1String("text")).isString()) {
        return failure("transcript needs 'user' and 'text'");
    }
    const TranscriptionEntry& settings = entry->transcription;
    if (!settings.active) {
        return failure("transcription is not active");
    }
    if (!_host.sitsInLobby(roomId, userId)) {
        return failure("the user does not sit in the room's lobby");
    }
    std::string language = text("language");
    if (language.empty()) {
        const auto own = settings.userSettings.find(userId);
        // The request's language wins, then the user's own if the room allows it, then the room's.
        // In a room speaking en-US, a user who chose de-DE gets de-DE, or en-US once
        // allowUserOverride is off.
        language = settings.allowUserOverride && own != settings.userSettings.end() && !own->second.empty()
            ? own->second
            : settings.spokenLanguage;
    }
    std::string id = text("id");
    if (id.empty()) {
        id = "transcript-" + std::to_string(++_transcriptCounter);
    }
    // One message is filled once and reused, so the original and its translations share sender,
    // time and source language. The lambda below changes just the id, text and language.
    common::ChatMessage chat;
    chat.set_type(common::TRANSCRIPTION);
    chat.mutable_sender()->set_userid(userId);
    chat.mutable_sender()->set_roomid(roomId);
    chat.mutable_sender()->set_subroomid(lobbyId);
    chat.mutable_receiver()->set_roomid(roomId);
    chat.mutable_receiver()->set_subroomid(lobbyId);
    chat.set_senderdisplayname(_host.memberName(roomId, userId));
    chat.set_time(QDateTime::currentMSecsSinceEpoch());
    chat.set_sourcelanguage(language);
    int messages = 0;
    int reached = 0;
    const auto send = [&](const std::string& messageId, const std::string& body, const std::string& in) {
        chat.set_id(messageId);
        chat.set_text(body);
        chat.set_language(in);
        clientService::TCPServerEvent event;
        *event.mutable_chatmessage() = chat;
        // Adds up over the messages: a line with three translations that reaches two each time
        // reports 8, not 2.
        reached += _host.sendToLobby(roomId, event);
        ++messages;
    };
    const std::string line = text("text");
    send(id, line, language);
    for (const std::string& translation : settings.translations) {
        // Skips the language already spoken. With id "t1", the line "Hello" in en-US and
        // translations de-DE and en-US, the lobby gets "t1" with "Hello" and "t1/de-DE" with
        // "[de-DE] Hello".
        if (translation != language) {
            send(id + "/" + translation, "[" + translation + "] " + line, translation);
        }
    }
    return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("id"), QString::fromStdString(id) },
        { QStringLiteral("messages"), messages }, { QStringLiteral("reached"), reached } };
}

} // namespace localplatform
