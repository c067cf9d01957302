#pragma once

// A spare listener that plays an HTTP proxy just far enough to see what a client asks of it: it
// reads one CONNECT request, hands its target and the decoded "Proxy-Authorization" (Basic) to a
// callback, and closes the connection. Tests point a client's proxy at it to see the credentials
// exactly as the client sent them.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>

namespace localplatform {

struct ConnectRequest {
    std::string target; // "host:port"
    bool hasAuthorization = false;
    std::string user; // the Basic credentials, decoded
    std::string password;
};

// The request head up to its blank line (without it). nullopt with `error` for anything but a
// CONNECT request line with an authority target and well-formed header lines; a
// "Proxy-Authorization" other than Basic with Base64 of "user:password" is an error too.
std::optional<ConnectRequest> parseConnectRequest(const QByteArray& head, std::string* error);

class ConnectRecorder {
public:
    // Called on the recorder's thread for every request read (nullopt for one it could not read).
    using Callback
        = std::function<void(const std::optional<ConnectRequest>& request, const std::string& error)>;

    explicit ConnectRecorder(Callback callback);
    ~ConnectRecorder();
    ConnectRecorder(const ConnectRecorder&) = delete;
    ConnectRecorder& operator=(const ConnectRecorder&) = delete;

    // Listens on 127.0.0.1 (an ephemeral port); the port, or 0 with `error` set.
    int start(std::string* error);
    void stop();

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace localplatform
