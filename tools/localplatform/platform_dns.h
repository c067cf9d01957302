#pragma once

// The local platform's name service for the client's network check: a DNS responder on its own
// thread, on loopback port 53 of one or two addresses (the check's name server and the fallback),
// answering both check zones' SRV names (realtime: "localhost" at the user-stream port; video:
// "localhost" at the video port) and "localhost" A 127.0.0.1. Every question goes to the
// platform's journal. A control request ("dns") changes records and sets faults.

#include <memory>
#include <string>

#include <QJsonObject>
#include <QList>
#include <QString>

namespace localplatform {

class LocalPlatform;

class PlatformDns {
public:
    PlatformDns(LocalPlatform& platform, QStringList zones, int realtimePort, int videoPort);
    ~PlatformDns();
    PlatformDns(const PlatformDns&) = delete;
    PlatformDns& operator=(const PlatformDns&) = delete;

    // Parses "FIRST[,FALLBACK]" (IPv4 addresses) and listens on port 53 of each; false with
    // `error` for a bad list or an address it cannot have (port 53 needs root).
    bool start(const std::string& servers, std::string* error);
    void stop();

    // The control's "dns" request:
    //   {"cmd":"dns","name":N,"type":"SRV","records":[{"target":T,"port":P}...]}  records ([] removes)
    //   {"cmd":"dns","name":N,"type":"A"|"AAAA","addresses":[TEXT...]}           addresses
    //   {"cmd":"dns","name":N[,"type":T|"any"][,"server":0|1],"fault":F}          F: nxdomain, servfail,
    //                                                                             silence, invalid, none
    //   {"cmd":"dns","clearFaults":true}
    // The reply object without "ok"; `error` set for a bad request.
    QJsonObject handle(const QJsonObject& request, std::string* error);

    // The SRV names of the check in `zone` (without the final dot).
    static QString realtimeName(const QString& zone);
    static QString videoName(const QString& zone);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace localplatform
