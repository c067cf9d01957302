/*
 * Takes the client's analytics events and hands out release notes. The event path is an exact
 * route of the listener, while a release-notes path is recognised by its prefix and suffix at each
 * request, and the language between them is looked up in a map fixed at construction.
 */
#include "web_routes_client.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "web_listener.h"

namespace localplatform {

namespace {

const std::string notesPrefix = "/release-notes-";
const std::string notesSuffix = ".md";

WebReply plainReply(int status, const QByteArray& text)
{
    WebReply reply;
    reply.status = status;
    reply.body = text + '\n';
    return reply;
}

// The event as the analytics service would file it: a JSON object, else 400 with the reason.
WebReply takeEvent(const WebRequest& request)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError) {
        return plainReply(400, "not JSON: " + error.errorString().toUtf8());
    }
    // Valid JSON that is an array or empty is refused too, since the journal field holds an
    // object.
    if (!document.isObject()) {
        return plainReply(400, "expected a JSON object");
    }
    WebReply reply = plainReply(202, "ok");
    // The listener merges this into the request's journal line.
    reply.journal.insert(QStringLiteral("event"), document.object());
    return reply;
}

} // namespace

WebClientRoutes::WebClientRoutes(std::map<std::string, std::string> releaseNotes)
    : _releaseNotes(std::move(releaseNotes))
{
}

void WebClientRoutes::registerRoutes(WebListener& listener)
{
    listener.addRoute(
        "/api/event", WebRoute { "POST", "", [](const WebRequest& request) { return takeEvent(request); } });
}

bool WebClientRoutes::route(const std::string& path, WebRoute* route) const
{
    // The fixed parts are 15 and 3 characters long, so "/release-notes-.md" with 18 is refused for
    // lack of a language. The check also keeps the suffix position from wrapping below zero.
    if (path.size() <= notesPrefix.size() + notesSuffix.size()
        || path.compare(0, notesPrefix.size(), notesPrefix) != 0
        || path.compare(path.size() - notesSuffix.size(), notesSuffix.size(), notesSuffix) != 0) {
        return false;
    }
    *route = WebRoute { "GET", "", [this](const WebRequest& request) { return releaseNotes(request.path); } };
    return true;
}

WebReply WebClientRoutes::releaseNotes(const std::string& path) const
{
    // Relies on route() having matched the path: "/release-notes-en.md" has 20 characters, and 20
    // - 15 - 3 leaves 2 for "en".
    const std::string language
        = path.substr(notesPrefix.size(), path.size() - notesPrefix.size() - notesSuffix.size());
    const auto it = _releaseNotes.find(language);
    // route() claims a path of any language, so an unknown one gets its 404 here; the look-up is
    // case-sensitive.
    if (it == _releaseNotes.end()) {
        return plainReply(404, "not found");
    }
    WebReply reply;
    reply.contentType = "text/markdown; charset=utf-8";
    reply.body = QByteArray::fromStdString(it->second);
    return reply;
}

} // namespace localplatform
