#pragma once

// The web listener's routes for what the client itself sends and reads:
//
//   POST /api/event                  an analytics event: 202 for a JSON object, whose parsed form,
//                                    User-Agent and content type the journal line keeps; any other
//                                    body 400
//   GET  /release-notes-<lang>.md    the scenario's "releaseNotes" text of that language as
//                                    Markdown; a language without one 404
//
// The control's webReply and webStall apply to these paths as to any other.

#include <map>
#include <string>

#include "user_stream_server.h"

namespace localplatform {

class WebListener;

class WebClientRoutes {
public:
    explicit WebClientRoutes(std::map<std::string, std::string> releaseNotes);

    // Adds the exact route (/api/event) to the listener.
    void registerRoutes(WebListener& listener);
    // The route for a release-notes path; false for any other path.
    bool route(const std::string& path, WebRoute* route) const;

private:
    WebReply releaseNotes(const std::string& path) const;

    const std::map<std::string, std::string> _releaseNotes;
};

} // namespace localplatform
