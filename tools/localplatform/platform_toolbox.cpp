// The room toolbox: the room's cards for everyone in it and its controls for the room's admins.
// Options with a web action point at the web listener, where a form POST toggles a "post"
// option (a radio clears its card's other radios) and tells the room's live streams, and a
// "fail" option answers 500.

#include <QJsonDocument>
#include <QUrlQuery>

#include <google/protobuf/util/json_util.h>

#include "liveService/event.pb.h"
#include "platform_directory.h"
#include "toolboxService/internal.pb.h"

namespace localplatform {

namespace {

constexpr const char* formType = "application/x-www-form-urlencoded";

// Parses the stored text anew on each call, so callers get a message of their own to change. The
// parse status is dropped because readToolbox parses the text as this same message type before an
// entry is accepted.
toolboxService::ListToolsReply toolsOf(const ToolboxEntry& toolbox)
{
    toolboxService::ListToolsReply tools;
    (void)google::protobuf::util::JsonStringToMessage(toolbox.json, &tools);
    return tools;
}

// The way back from toolsOf. Enums are written as numbers, the form the demo scenario uses
// ("type": 2), and the protobuf JSON parser reads them again.
std::string toolsJson(const toolboxService::ListToolsReply& tools)
{
    std::string json;
    google::protobuf::util::JsonPrintOptions options;
    options.always_print_enums_as_ints = true;
    (void)google::protobuf::util::MessageToJsonString(tools, &json, options);
    return json;
}

WebReply plain(int status, const char* text)
{
    WebReply reply;
    reply.status = status;
    reply.body = QByteArray(text) + '\n';
    return reply;
}

} // namespace

void DirectoryServices::installToolbox()
{
    install("/toolboxService.internal/ListTools",
        [this](const google::protobuf::Message& m) { return listTools(m); });
    // Both routes share one handler. The flag is captured by value, since the loop variable is
    // gone by the time a request arrives.
    for (const bool fail : { false, true }) {
        WebRoute route;
        route.method = "POST";
        route.contentType = formType;
        route.handler = [this, fail](const WebRequest& request) { return toolboxAction(request, fail); };
        _host.addWebRoute(fail ? "/toolbox/fail" : "/toolbox/post", route);
    }
}

Answer DirectoryServices::listTools(const google::protobuf::Message& message)
{
    const auto& request = static_cast<const toolboxService::ListToolsRequest&>(message);
    const std::string& token = request.accessinfo().accesstoken();
    auto reply = std::make_unique<toolboxService::ListToolsReply>();
    // The room entry below is used without a null test, so this check has to come first and a
    // status of 0 has to mean that the room exists.
    if (const int status = _platform.state().roomAccessStatus(token, request.roomid()); status != 0) {
        reply->mutable_replyinfo()->set_statuscode(static_cast<common::ReplyStatusCode>(status));
        reply->mutable_replyinfo()->set_statusmessage("room not available");
        Answer answer;
        answer.reply = std::move(reply);
        return answer;
    }
    const RoomEntry* entry = room(request.roomid());
    toolboxService::ListToolsReply tools = toolsOf(entry->toolbox);
    // A web action's option gets its address on the web listener.
    const auto link = [&](toolboxService::Option& option) {
        // An option without an action keeps the url from its scenario, as the demo's
        // "agenda-handbook" does.
        const auto action = entry->toolbox.actions.find(option.id());
        if (action == entry->toolbox.actions.end()) {
            return;
        }
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("room"), QString::fromStdString(entry->id));
        query.addQueryItem(QStringLiteral("option"), QString::fromStdString(option.id()));
        // The stored action doubles as the last path segment, so its two values must match the
        // routes of installToolbox. For the demo's "agenda-next" the path and query are
        // /toolbox/post?room=demo-room&option=agenda-next.
        option.set_url(webBase() + "/toolbox/" + action->second + "?"
            + query.toString(QUrl::FullyEncoded).toStdString());
    };
    for (auto& card : *tools.mutable_cards()) {
        for (auto& option : *card.mutable_options()) {
            link(option);
        }
    }
    // Controls go to admins alone; for anyone else the list is emptied before it is copied into
    // the reply.
    if (_host.isRoomAdmin(entry->id, tokenUser(token))) {
        for (auto& option : *tools.mutable_controls()) {
            link(option);
        }
    } else {
        tools.clear_controls();
    }
    *reply->mutable_cards() = tools.cards();
    *reply->mutable_controls() = tools.controls();
    Answer answer;
    answer.reply = std::move(reply);
    return answer;
}

WebReply DirectoryServices::toolboxAction(const WebRequest& request, bool fail)
{
    const QUrlQuery query(QString::fromStdString(request.query));
    const std::string roomId = query.queryItemValue(QStringLiteral("room"), QUrl::FullyDecoded).toStdString();
    const std::string optionId
        = query.queryItemValue(QStringLiteral("option"), QUrl::FullyDecoded).toStdString();
    const RoomEntry* entry = room(roomId);
    // Without a room this is an empty iterator, there to give both branches one type. It must not
    // be compared, which the !entry test ahead of it in the condition ensures.
    const auto action = entry ? entry->toolbox.actions.find(optionId)
                              : std::map<std::string, std::string>::const_iterator();
    // The action must match the route too: an option marked "fail" that is posted to /toolbox/post
    // gets a 404.
    if (!entry || action == entry->toolbox.actions.end() || action->second != (fail ? "fail" : "post")) {
        return plain(404, "no such action");
    }
    // Answers before anything is edited, so a failed action leaves the toolbox as it was and sends
    // no event.
    if (fail) {
        return plain(500, "the action failed");
    }
    toolboxService::ListToolsReply tools = toolsOf(entry->toolbox);
    const auto toggle = [&](google::protobuf::RepeatedPtrField<toolboxService::Option>& options) {
        for (auto& option : options) {
            if (option.id() != optionId) {
                continue;
            }
            // Worked out before the radio loop, which clears this option as well. With A checked
            // and B posted, both are cleared and then B is set; posting B again skips the loop and
            // leaves no radio checked.
            const bool checked = !option.checked();
            if (option.type() == toolboxService::RADIO && checked) {
                for (auto& other : options) {
                    if (other.type() == toolboxService::RADIO) {
                        other.set_checked(false);
                    }
                }
            }
            option.set_checked(checked);
            return true;
        }
        return false;
    };
    bool toggled = false;
    for (auto& card : *tools.mutable_cards()) {
        // The short circuit stops at the first list holding the id, cards before controls, so an
        // id used twice toggles once.
        toggled = toggled || toggle(*card.mutable_options());
    }
    toggled = toggled || toggle(*tools.mutable_controls());
    if (!toggled) {
        return plain(404, "no such action");
    }
    const std::string json = toolsJson(tools);
    _platform.state().editScenario([&](Scenario& s) { room(s, roomId)->toolbox.json = json; });
    // Sent after the edit, so a client that lists the tools again on this event gets the new
    // state.
    _platform.pushLiveEvent(roomId, liveService::ROOM_TOOLBOX_CHANGE, roomId);
    return plain(200, "done");
}

// Replaces the room's whole toolbox, options and actions together, and leaves the old one in place
// if the new one is refused.
QJsonObject DirectoryServices::toolboxCommand(const QJsonObject& request)
{
    const auto fail = [](const std::string& error) {
        return QJsonObject { { QStringLiteral("ok"), false },
            { QStringLiteral("error"), QString::fromStdString(error) } };
    };
    const std::string roomId = request.value(QLatin1String("room")).toString().toStdString();
    if (!room(roomId)) {
        return fail(roomId.empty() ? "toolbox needs 'room'" : "no such room");
    }
    const QJsonValue toolbox = request.value(QLatin1String("toolbox"));
    std::string error;
    // A missing or non-object value is passed on as empty text, which parseToolboxEntry refuses
    // with "toolbox: expected an object".
    const auto parsed = parseToolboxEntry(toolbox.isObject()
            ? QJsonDocument(toolbox.toObject()).toJson(QJsonDocument::Compact).toStdString()
            : std::string(),
        &error);
    if (!parsed) {
        return fail(error);
    }
    _platform.state().editScenario([&](Scenario& s) { room(s, roomId)->toolbox = *parsed; });
    const int reached = _platform.pushLiveEvent(roomId, liveService::ROOM_TOOLBOX_CHANGE, roomId);
    return QJsonObject { { QStringLiteral("ok"), true }, { QStringLiteral("reached"), reached } };
}

} // namespace localplatform
