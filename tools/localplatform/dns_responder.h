#pragma once

// The local platform's DNS responder: UDP on loopback addresses (port 53 by default), answering
// SRV, A and AAAA questions from records set by the program or a test, with faults per name, type
// and server (NXDOMAIN, SERVFAIL, silence, an invalid record). Server 0 is the first name server,
// server 1 the fallback. Every question goes to the journal callback.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

namespace localplatform {

namespace dns {
constexpr quint16 typeA = 1;
constexpr quint16 typeAaaa = 28;
constexpr quint16 typeSrv = 33;
} // namespace dns

// One question of a query datagram.
struct DnsQuery {
    quint16 id = 0;
    quint16 flags = 0;
    QString name; // lower case, without the final dot
    quint16 type = 0;
    quint16 qclass = 0;
};

// Parses a query datagram: a header asking one question, then the question. Anything else (an
// answer, several questions, compressed or over-long names, a short datagram) gives nullopt and
// the reason in `error`. Bytes after the question (an EDNS record) are ignored.
std::optional<DnsQuery> parseDnsQuery(const QByteArray& datagram, std::string* error);

struct DnsSrvRecord {
    QString target;
    quint16 port = 0;
    quint16 priority = 0;
    quint16 weight = 0;
};

class DnsResponder : public QObject {
    Q_OBJECT

public:
    enum class Fault { None, NxDomain, ServFail, Silence, InvalidRecord };

    explicit DnsResponder(QObject* parent = nullptr);
    ~DnsResponder() override;

    // Listens on each address (server 0, 1, ...) at `port`; false with `error` when one cannot be
    // had (port 53 needs root).
    bool start(const QList<QHostAddress>& servers, quint16 port, std::string* error);

    // Records by name (case-insensitive, final dot optional); an empty list removes them.
    void setSrvRecords(const QString& name, const QList<DnsSrvRecord>& records);
    void setAddresses(const QString& name, quint16 type, const QList<QHostAddress>& addresses);
    // A fault for a name and type (0: every type) on one server (-1: every server).
    void setFault(const QString& name, quint16 type, int server, Fault fault);
    void clearFaults();
    // How long a silenced question waits before it gets SERVFAIL after all, so that no resolver
    // thread waits out its own time-out.
    void setSilenceDelay(int ms);

    // Called for every question answered or silenced: server index, name, type, what was done.
    using Journal = std::function<void(int server, const DnsQuery& query, const char* outcome)>;
    void setJournal(Journal journal);

    static bool faultFromName(const QString& name, Fault* fault);
    static bool typeFromName(const QString& name, quint16* type);
    static QString typeName(quint16 type);

    struct Impl;

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace localplatform
