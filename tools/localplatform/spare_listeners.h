#pragma once

// Listeners on 127.0.0.1 that a room's tcpHost can be pointed at to see how a client copes with a
// user-stream server that is not what it should be:
//   SecondKey: TLS with the second local key (a certificate the client's pin refuses),
//   Plain:     accepts and never speaks TLS (reads and stays silent),
//   NoAccept:  never accepts: backlog 0, and one parked connection of its own fills the queue.
// Each counts what arrived, so a test can show that no application byte reached it.

#include <memory>
#include <string>

#include <QJsonObject>

namespace localplatform {

class SpareListeners {
public:
    enum class Kind { SecondKey, Plain, NoAccept };

    SpareListeners(std::string secondCertificatePem, std::string secondKeyPem);
    ~SpareListeners();
    SpareListeners(const SpareListeners&) = delete;
    SpareListeners& operator=(const SpareListeners&) = delete;

    // The listener's port, started on first use; 0 with `error` set when it cannot start.
    int start(Kind kind, std::string* error);
    // Per started listener: port, connections (for SecondKey every handshake started, for Plain
    // every connection accepted), bytes received (for SecondKey the decrypted application bytes,
    // for Plain every byte).
    QJsonObject stats();
    void stop();

    static bool kindFromName(const std::string& name, Kind* kind);
    static const char* name(Kind kind);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace localplatform
