#pragma once

// The local platform's web listener: QHttpServer over TLS on 127.0.0.1, living on the thread of
// the object that starts it (the user-stream server's). Requests go to routes by their exact
// path; each is journaled with its outcome.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "user_stream_server.h"

class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QObject;

namespace localplatform {

class LocalPlatform;
class WebClientRoutes;
class WebLookups;
class WebUpdates;

class WebListener {
public:
    explicit WebListener(LocalPlatform& platform);
    ~WebListener();
    WebListener(const WebListener&) = delete;
    WebListener& operator=(const WebListener&) = delete;

    // On the thread of `parent`, which the listener lives on.
    bool start(QObject* parent, int port, const std::string& certificatePem, const std::string& keyPem,
        std::string* error);
    // On the same thread.
    void stop();
    int port() const;

    void addRoute(const std::string& path, WebRoute route);
    // The look-up and file routes, and the answers and stalls the control sets.
    WebLookups& lookups() { return *_lookups; }

private:
    void serve(const QHttpServerRequest& request, QHttpServerResponder&& responder);

    LocalPlatform& _platform;
    QHttpServer* _server = nullptr;
    std::atomic<int> _port { 0 };
    std::mutex _routesMutex;
    std::map<std::string, WebRoute> _routes;
    std::unique_ptr<WebLookups> _lookups;
    std::unique_ptr<WebUpdates> _updates;
    std::unique_ptr<WebClientRoutes> _client;
};

} // namespace localplatform
