// The meeting service: a company's meetings as the caller sees them, whether the caller may create
// meetings, the create and edit pages' links, and cancelling.

#include <algorithm>

#include <QJsonDocument>
#include <QUrl>
#include <QUrlQuery>

#include "meetingService/meeting.pb.h"
#include "platform_directory.h"

namespace localplatform {

namespace {

constexpr int statusInsufficientPermissions = 1006;
constexpr int statusNotFound = 1025;

// Builds the answer around a reply of the named type. With status 0 the reply info stays unset,
// which is how success looks here; any other status goes in with its message. The answer owns the
// reply.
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

template <typename Reply> Reply& replyOf(Answer& answer)
{
    // An unchecked cast: Reply has to be the type that replyWith built this answer with. The
    // reference is good as long as the answer keeps that reply.
    return static_cast<Reply&>(*answer.reply);
}

void setTime(google::protobuf::Timestamp* out, std::chrono::system_clock::time_point at)
{
    // Whole seconds since the epoch; a fraction is dropped and the nanos field is not written.
    out->set_seconds(std::chrono::duration_cast<std::chrono::seconds>(at.time_since_epoch()).count());
}

bool isFor(const MeetingEntry& meeting, const std::string& userId)
{
    return std::find(meeting.forUsers.begin(), meeting.forUsers.end(), userId) != meeting.forUsers.end();
}

} // namespace

void DirectoryServices::installMeetings()
{
    // Wraps a member function as a handler on this object, which therefore has to outlive the
    // installed handlers. The methods cast the message to their own request type without a check,
    // so a path must be paired with the method that expects its request.
    const auto bind = [this](Answer (DirectoryServices::*f)(const google::protobuf::Message&)) {
        return [this, f](const google::protobuf::Message& m) { return (this->*f)(m); };
    };
    install("/meetingService.meeting/List", bind(&DirectoryServices::meetingList));
    install("/meetingService.meeting/CanCreate", bind(&DirectoryServices::meetingCanCreate));
    install("/meetingService.meeting/GetCreateLink", bind(&DirectoryServices::meetingCreateLink));
    install("/meetingService.meeting/GetEditLink", bind(&DirectoryServices::meetingEditLink));
    install("/meetingService.meeting/Cancel", bind(&DirectoryServices::meetingCancel));
}

// The caller's meetings of their company, with times from the platform's start.
Answer DirectoryServices::meetingList(const google::protobuf::Message& message)
{
    const auto& request = static_cast<const meetingService::ListRequest&>(message);
    PlatformState::Session session;
    // Status 0 means an accepted caller, with session filled in; any other status goes back in the
    // reply unchanged. The other calls here begin the same way.
    if (const int status = loginStatus(request.accessinfo().accesstoken(), &session); status != 0) {
        return replyWith<meetingService::ListReply>(status, "access token not valid");
    }
    Answer answer = replyWith<meetingService::ListReply>(0);
    auto& reply = replyOf<meetingService::ListReply>(answer);
    for (const CompanyEntry& company : _platform.state().scenario().companies) {
        if (company.id != session.companyId) {
            continue;
        }
        for (const MeetingEntry& entry : company.meetings) {
            if (!isFor(entry, session.userId)) {
                continue;
            }
            meetingService::Meeting& meeting = *reply.add_meetings();
            // With startMinutes 90 and minutes 30 the meeting runs from 90 to 120 minutes after
            // _start.
            const auto start = _start + std::chrono::minutes(entry.startMinutes);
            meeting.set_id(entry.id);
            meeting.set_title(entry.title);
            setTime(meeting.mutable_start(), start);
            setTime(meeting.mutable_end(), start + std::chrono::minutes(entry.minutes));
            meeting.set_timezone("UTC");
            meeting.set_state(static_cast<meetingService::State>(entry.state));
            meeting.set_callercanjoinnow(entry.callerCanJoinNow);
            // A room counts as the meeting's when it has the same id within the company; nothing
            // else ties the two together.
            meeting.set_roomavailable(std::any_of(company.rooms.begin(), company.rooms.end(),
                [&](const RoomEntry& r) { return r.id == entry.id; }));
            for (const std::string& invited : entry.forUsers) {
                // forUsers decides who sees the meeting and is also its invitee list. An id with
                // no user behind it is passed over, so the reply may name fewer invitees than the
                // entry.
                if (const UserEntry* u = user(invited)) {
                    meetingService::Invitee& invitee = *meeting.add_invitees();
                    invitee.set_id(u->id);
                    invitee.set_displayname(u->name);
                    invitee.set_email(u->email);
                }
            }
        }
    }
    return answer;
}

Answer DirectoryServices::meetingCanCreate(const google::protobuf::Message& message)
{
    const auto& request = static_cast<const meetingService::CanCreateRequest&>(message);
    PlatformState::Session session;
    if (const int status = loginStatus(request.accessinfo().accesstoken(), &session); status != 0) {
        return replyWith<meetingService::CanCreateReply>(status, "access token not valid");
    }
    Answer answer = replyWith<meetingService::CanCreateReply>(0);
    const UserEntry* caller = user(session.userId);
    // A session whose user is not found counts as denied. Being denied is a normal answer, so the
    // reply still reports success.
    replyOf<meetingService::CanCreateReply>(answer).set_status(
        caller && caller->canCreateMeetings ? meetingService::ALLOWED : meetingService::DENIED);
    return answer;
}

Answer DirectoryServices::meetingCreateLink(const google::protobuf::Message& message)
{
    const auto& request = static_cast<const meetingService::GetCreateLinkRequest&>(message);
    PlatformState::Session session;
    if (const int status = loginStatus(request.accessinfo().accesstoken(), &session); status != 0) {
        return replyWith<meetingService::GetCreateLinkReply>(status, "access token not valid");
    }
    Answer answer = replyWith<meetingService::GetCreateLinkReply>(0);
    replyOf<meetingService::GetCreateLinkReply>(answer).set_createlink(webBase() + "/meetings/create");
    return answer;
}

Answer DirectoryServices::meetingEditLink(const google::protobuf::Message& message)
{
    const auto& request = static_cast<const meetingService::GetEditLinkRequest&>(message);
    PlatformState::Session session;
    if (const int status = loginStatus(request.accessinfo().accesstoken(), &session); status != 0) {
        return replyWith<meetingService::GetEditLinkReply>(status, "access token not valid");
    }
    // Stays false unless the caller's own company has the id, so a meeting that only another
    // company has is reported as not found.
    bool known = false;
    for (const CompanyEntry& company : _platform.state().scenario().companies) {
        if (company.id == session.companyId) {
            known = std::any_of(company.meetings.begin(), company.meetings.end(),
                [&](const MeetingEntry& m) { return m.id == request.id(); });
        }
    }
    if (!known) {
        return replyWith<meetingService::GetEditLinkReply>(statusNotFound, "no such meeting");
    }
    // QUrlQuery does the escaping: an id "a b" goes into the link as id=a%20b.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("id"), QString::fromStdString(request.id()));
    Answer answer = replyWith<meetingService::GetEditLinkReply>(0);
    replyOf<meetingService::GetEditLinkReply>(answer).set_editlink(
        webBase() + "/meetings/edit?" + query.toString(QUrl::FullyEncoded).toStdString());
    return answer;
}

// Only users who may create meetings cancel them.
Answer DirectoryServices::meetingCancel(const google::protobuf::Message& message)
{
    const auto& request = static_cast<const meetingService::CancelRequest&>(message);
    PlatformState::Session session;
    if (const int status = loginStatus(request.accessinfo().accesstoken(), &session); status != 0) {
        return replyWith<meetingService::CancelReply>(status, "access token not valid");
    }
    const UserEntry* caller = user(session.userId);
    // Comes before the lookup, so a caller without the right gets this answer whether or not the
    // meeting exists.
    if (!caller || !caller->canCreateMeetings) {
        return replyWith<meetingService::CancelReply>(
            statusInsufficientPermissions, "may not cancel meetings");
    }
    bool found = false;
    _platform.state().editScenario([&](Scenario& s) {
        for (CompanyEntry& company : s.companies) {
            if (company.id != session.companyId) {
                continue;
            }
            for (MeetingEntry& meeting : company.meetings) {
                if (meeting.id == request.id()) {
                    // The entry stays in the scenario, so List goes on returning it, now as
                    // canceled. Cancelling it a second time finds it again and succeeds.
                    meeting.state = meetingService::CANCELED;
                    meeting.callerCanJoinNow = false;
                    found = true;
                }
            }
        }
    });
    return found ? replyWith<meetingService::CancelReply>(0)
                 : replyWith<meetingService::CancelReply>(statusNotFound, "no such meeting");
}

// Adds, changes or removes one meeting of a company from a JSON request. The checks come before
// the edit, so a refused request leaves the scenario as it was. The reply holds ok and the action
// taken, or ok false and the error text.
QJsonObject DirectoryServices::meetingCommand(const QJsonObject& request)
{
    const auto fail = [](const std::string& error) {
        return QJsonObject { { QStringLiteral("ok"), false },
            { QStringLiteral("error"), QString::fromStdString(error) } };
    };
    const auto ok = [](const char* action) {
        return QJsonObject { { QStringLiteral("ok"), true },
            { QStringLiteral("action"), QLatin1String(action) } };
    };
    const QJsonValue companyValue = request.value(QLatin1String("company"));
    const QJsonValue idValue = request.value(QLatin1String("id"));
    if (!companyValue.isString() || !idValue.isString() || idValue.toString().isEmpty()) {
        return fail("meeting needs 'company' and a non-empty 'id'");
    }
    const std::string companyId = companyValue.toString().toStdString();
    const std::string id = idValue.toString().toStdString();
    const QJsonValue removeValue = request.value(QLatin1String("remove"));
    // Absent counts as false. A string "true" has to be refused here, because toBool would read it
    // as false and the request would go on as an add or a change.
    if (!removeValue.isUndefined() && !removeValue.isBool()) {
        return fail("'remove' needs true or false");
    }
    const CompanyEntry* company = nullptr;
    for (const CompanyEntry& c : _platform.state().scenario().companies) {
        if (c.id == companyId) {
            // Used just for the checks that follow; the edits find the company again by its id in
            // the Scenario they are handed.
            company = &c;
        }
    }
    if (!company) {
        return fail("no such company");
    }
    // Taken before the edit, since an add would make it true; the reply at the end uses it to tell
    // "add" from "change".
    const bool known = std::any_of(company->meetings.begin(), company->meetings.end(),
        [&](const MeetingEntry& m) { return m.id == id; });
    const auto edit = [&](const std::function<void(std::vector<MeetingEntry>&)>& change) {
        _platform.state().editScenario([&](Scenario& s) {
            for (CompanyEntry& c : s.companies) {
                if (c.id == companyId) {
                    change(c.meetings);
                }
            }
        });
    };
    if (removeValue.toBool()) {
        if (!known) {
            return fail("no such meeting");
        }
        edit([&](std::vector<MeetingEntry>& meetings) {
            meetings.erase(std::remove_if(meetings.begin(), meetings.end(),
                               [&](const MeetingEntry& m) { return m.id == id; }),
                meetings.end());
        });
        return ok("remove");
    }
    // The keys that steer the request are taken off, so the parser sees the meeting's own keys, id
    // included. A change goes through the same parser as an add and has to pass the same checks.
    QJsonObject entry = request;
    entry.remove(QLatin1String("cmd"));
    entry.remove(QLatin1String("company"));
    entry.remove(QLatin1String("remove"));
    std::string error;
    const auto parsed
        = parseMeetingEntry(QJsonDocument(entry).toJson(QJsonDocument::Compact).toStdString(), &error);
    if (!parsed) {
        return fail(error);
    }
    // One unknown user refuses the whole request before anything is edited.
    for (const std::string& invited : parsed->forUsers) {
        if (!user(invited)) {
            return fail("for: unknown user '" + invited + "'");
        }
    }
    // Looks in the request, because the parsed entry alone does not show which keys were sent.
    const auto has = [&](const char* key) { return request.contains(QLatin1String(key)); };
    edit([&](std::vector<MeetingEntry>& meetings) {
        const auto it = std::find_if(
            meetings.begin(), meetings.end(), [&](const MeetingEntry& m) { return m.id == id; });
        if (it == meetings.end()) {
            meetings.push_back(*parsed);
            return;
        }
        // A change takes the keys the request names and keeps the others.
        if (has("title"))
            it->title = parsed->title;
        if (has("startMinutes"))
            it->startMinutes = parsed->startMinutes;
        // A request with just company, id and minutes 45 changes this field alone; List then puts
        // the end 45 minutes after the unchanged start.
        if (has("minutes"))
            it->minutes = parsed->minutes;
        // Cancel writes this same field, so a later change with 'state' overrides a cancellation.
        // callerCanJoinNow, which Cancel also cleared, stays false unless the request names it
        // too.
        if (has("state"))
            it->state = parsed->state;
        if (has("callerCanJoinNow"))
            it->callerCanJoinNow = parsed->callerCanJoinNow;
        // The list is replaced, not merged: users left out of the new one no longer get the
        // meeting from List.
        if (has("for"))
            it->forUsers = parsed->forUsers;
    });
    return ok(known ? "change" : "add");
}

} // namespace localplatform
