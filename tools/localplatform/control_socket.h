#pragma once

// The platform control on a Unix socket: one JSON request per line, one reply line each (the
// commands of platform_control.h). A malformed line gets an error reply and the connection stays.
// The socket file is created with mode 0600 (never visible with wider rights) and removed on stop.

#include <cstddef>
#include <memory>
#include <string>

namespace localplatform {

class PlatformControl;

class ControlSocket {
public:
    // A request line longer than `maxLine` bytes gets an error reply and is passed over.
    explicit ControlSocket(PlatformControl& control, std::size_t maxLine = defaultMaxLine);
    ~ControlSocket();
    ControlSocket(const ControlSocket&) = delete;
    ControlSocket& operator=(const ControlSocket&) = delete;

    // Listens at `path` (an existing file there is an error). False with `error` set.
    bool start(const std::string& path, std::string* error);
    // Closes every connection and removes the socket file.
    void stop();

    // Room for a raw frame of the largest length and more, in Base64.
    static constexpr std::size_t defaultMaxLine = 64u * 1024u * 1024u;

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace localplatform
