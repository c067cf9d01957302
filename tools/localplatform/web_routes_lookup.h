#pragma once

// The web listener's look-up and file routes and its control-set answers:
//
//   GET /json/         the scenario's "countryLookup" object (a GeoIP answer)
//   GET /api/          the scenario's "testerNames" in turn, as {"results":[{"name":{"first","last"}}]}
//   GET /files/<name>  a file of the scenario's "files" with its content type
//
// and per path, set through the control:
//
//   {"cmd":"webReply","path":P[,"status":N][,"contentType":T][,"body":S|"base64":B|"bytes":N]
//        [,"noLength":true][,"times":K]}      the next K requests (all without "times") get this
//                                             answer instead of the route's; "noLength": no
//                                             Content-Length, the connection closes after the body
//   {"cmd":"webStall","path":P[,"afterBytes":N][,"times":K]}
//                                             the next K answers stop after N bytes of the body and
//                                             the connection stays open, silent
//   {"cmd":"webReply"|"webStall"[,"path":P],"clear":true}   drops the rules (of P, or all)

#include <cstddef>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <QByteArray>
#include <QJsonObject>

#include "scenario.h"
#include "user_stream_server.h"

class QHttpServerResponder;

namespace localplatform {

class WebListener;

// The bytes of a generated file: `size` bytes of a fixed pattern.
QByteArray generatedBytes(std::size_t size);
// A generated picture: a PNG of width × height pixels with a colour gradient.
QByteArray generatedPng(int width, int height);
// The body of a scenario file.
QByteArray fileBody(const WebFileEntry& file);

class WebLookups {
public:
    static constexpr std::size_t maxGeneratedBytes = std::size_t(64) * 1024 * 1024;
    static constexpr std::size_t maxRules = 64;

    explicit WebLookups(const Scenario& scenario);

    // Adds the exact routes (/json/, /api/) to the listener.
    void registerRoutes(WebListener& listener);
    // The route for a path under a prefix (/files/); false for any other path.
    bool prefixRoute(const std::string& path, WebRoute* route) const;

    // The control's answer for the path, in place of the route's; one use taken.
    bool takeReply(const std::string& path, WebReply* reply);
    // Writes the reply when it is cut short or has no length; false for a plain reply, which the
    // listener writes itself.
    bool deliver(const std::string& path, const WebReply& reply, QHttpServerResponder& responder);

    // The control's webReply and webStall requests; `error` set on a refusal.
    QJsonObject control(const QJsonObject& request, std::string* error);

private:
    struct ReplyRule {
        WebReply reply;
        int times = -1; // -1: until cleared
    };
    struct StallRule {
        std::size_t afterBytes = 0;
        int times = -1;
    };

    WebReply testerNames();
    WebReply file(const std::string& path) const;
    std::optional<std::size_t> takeStall(const std::string& path);

    const std::optional<std::string> _countryLookup;
    const std::vector<TesterNameEntry> _testerNames;
    const std::vector<WebFileEntry> _files;
    std::mutex _mutex;
    std::size_t _nextTesterName = 0;
    std::map<std::string, ReplyRule> _replies;
    std::map<std::string, StallRule> _stalls;
};

} // namespace localplatform
