/*
 * Answers DNS questions for the platform's zones, leading each zone's two SRV names to localhost
 * with the realtime and the video port. The responder lives on a thread of its own: start()
 * creates it and moves it there, later calls reach it through callOnThread(), and stop() deletes
 * it there before the thread ends. handle() turns control requests into faults or new records, and
 * needs a responder that start() has brought up. It returns an empty object either way, so *error
 * alone tells a failure.
 */
#include "platform_dns.h"

#include <utility>

#include <QAbstractEventDispatcher>
#include <QHostAddress>
#include <QJsonArray>
#include <QThread>

#include "dns_responder.h"
#include "local_platform.h"
#include "thread_call.h"

namespace localplatform {

namespace {

// Silenced questions are answered after this, so that no resolver thread of the client waits out
// its own, far longer, time-out.
constexpr int silenceDelayMs = 1500;

} // namespace

// Used from both the owner's thread and the responder's. The zones and ports do not change after
// construction, so the responder's thread reads them without a lock; `responder` itself is set and
// cleared only by start() and stop() on the caller's side.
struct PlatformDns::Impl {
    LocalPlatform& platform;
    QStringList zones;
    int realtimePort;
    int videoPort;
    QThread thread;
    DnsResponder* responder = nullptr; // lives on `thread`

    Impl(LocalPlatform& owner, QStringList zoneList, int realtime, int video)
        : platform(owner)
        , zones(std::move(zoneList))
        , realtimePort(realtime)
        , videoPort(video)
    {
    }
};

PlatformDns::PlatformDns(LocalPlatform& platform, QStringList zones, int realtimePort, int videoPort)
    : _impl(std::make_unique<Impl>(platform, std::move(zones), realtimePort, videoPort))
{
    _impl->thread.setObjectName(QStringLiteral("dns"));
}

PlatformDns::~PlatformDns()
{
    // The journal callback holds a plain pointer to the Impl, so the responder must be gone before
    // the Impl is.
    stop();
}

QString PlatformDns::realtimeName(const QString& zone)
{
    return QStringLiteral("_vexocheck-ssl._tcp.") + zone;
}

QString PlatformDns::videoName(const QString& zone)
{
    return QStringLiteral("_vexocheck-video-ssl._tcp.") + zone;
}

// Returns false with *error set when the addresses are wrong or the responder cannot start; in
// both cases no thread is left running.
bool PlatformDns::start(const std::string& servers, std::string* error)
{
    QList<QHostAddress> addresses;
    const QStringList parts = QString::fromStdString(servers).split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QHostAddress address(part.trimmed());
        // An empty string splits into one empty part, which is no IPv4 address, so it is refused
        // as well. The count is tested inside the loop: three valid addresses fail at the first
        // one.
        if (address.protocol() != QAbstractSocket::IPv4Protocol || parts.size() > 2) {
            *error = "--dns needs one or two IPv4 addresses (FIRST[,FALLBACK]), not '" + servers + "'";
            return false;
        }
        addresses.append(address);
    }
    _impl->thread.start();
    _impl->responder = new DnsResponder;
    // Moved before its first use, so that all the set-up below already runs on the thread that
    // owns it.
    _impl->responder->moveToThread(&_impl->thread);
    Impl* impl = _impl.get();
    // The result is the error text, and an empty one means success.
    const std::string failure = callOnThread(impl->responder, [impl, addresses] {
        DnsResponder* responder = impl->responder;
        responder->setSilenceDelay(silenceDelayMs);
        for (const QString& zone : impl->zones) {
            responder->setSrvRecords(realtimeName(zone),
                { DnsSrvRecord { QStringLiteral("localhost"), quint16(impl->realtimePort) } });
            responder->setSrvRecords(
                videoName(zone), { DnsSrvRecord { QStringLiteral("localhost"), quint16(impl->videoPort) } });
        }
        // The SRV records above name localhost as their target, so a client that resolves the
        // target here needs this address too.
        responder->setAddresses(QStringLiteral("localhost"), dns::typeA, { QHostAddress::LocalHost });
        responder->setJournal([impl](int server, const DnsQuery& query, const char* outcome) {
            impl->platform.writeDnsJournal(
                server, query.name.toStdString(), DnsResponder::typeName(query.type).toStdString(), outcome);
        });
        std::string problem;
        // 53 is the standard DNS port, which many systems let only privileged processes bind; such
        // a failure comes back as the problem text.
        return responder->start(addresses, 53, &problem) ? std::string() : problem;
    });
    if (!failure.empty()) {
        *error = failure;
        // The thread is already running and the responder exists, so both have to be taken down
        // again.
        stop();
        return false;
    }
    return true;
}

void PlatformDns::stop()
{
    // Makes a repeated call harmless, such as the destructor's after a failed start().
    if (!_impl->thread.isRunning()) {
        return;
    }
    // The responder goes on its own thread before the thread ends, so its sockets are closed and
    // the port is free again when stop() returns. A queued deleteLater could be left undone by the
    // quit, keeping port 53 bound for the rest of the process.
    if (DnsResponder* responder = std::exchange(_impl->responder, nullptr)) {
        // The deletion is posted to the thread's event dispatcher, an object on that thread which
        // outlasts the responder. The blocking connection returns only after the delete is done,
        // and would deadlock if stop() were called on the DNS thread itself.
        QMetaObject::invokeMethod(
            QAbstractEventDispatcher::instance(&_impl->thread), [responder] { delete responder; },
            Qt::BlockingQueuedConnection);
    }
    _impl->thread.quit();
    // A QThread must not be destroyed while it runs, and this one is a member of the Impl.
    _impl->thread.wait();
}

// The first matching form wins, in the order clearFaults, fault, records, addresses: a request
// with both 'fault' and 'records' sets only the fault. Each form is checked in full before the
// responder is called, so a refused request changes nothing.
QJsonObject PlatformDns::handle(const QJsonObject& request, std::string* error)
{
    if (!_impl->responder) {
        *error = "the platform runs without --dns";
        return {};
    }
    if (request.value(QStringLiteral("clearFaults")).toBool()) {
        callOnThread(_impl->responder, [this] {
            _impl->responder->clearFaults();
            return true;
        });
        return {};
    }
    const QString name = request.value(QStringLiteral("name")).toString();
    if (name.isEmpty()) {
        *error = "dns needs 'name'";
        return {};
    }
    quint16 type = 0;
    // An absent 'type' counts as any, which is enough for a fault; records and addresses need
    // their exact type.
    const QString typeText = request.value(QStringLiteral("type")).toString(QStringLiteral("any"));
    if (!DnsResponder::typeFromName(typeText, &type)) {
        *error = "'type' needs SRV, A, AAAA or any";
        return {};
    }
    if (request.contains(QStringLiteral("fault"))) {
        DnsResponder::Fault fault {};
        if (!DnsResponder::faultFromName(request.value(QStringLiteral("fault")).toString(), &fault)) {
            *error = "'fault' needs nxdomain, servfail, silence, invalid or none";
            return {};
        }
        const QJsonValue serverValue = request.value(QStringLiteral("server"));
        // Absent gives -1, meaning no particular server, while a value that is no integer gives -2
        // and fails the range check: "server":"0" is refused, not taken as 0.
        const int server = serverValue.isUndefined() ? -1 : serverValue.toInt(-2);
        if (server < -1 || server > 1) {
            *error = "'server' needs 0 or 1";
            return {};
        }
        callOnThread(_impl->responder, [this, name, type, server, fault] {
            _impl->responder->setFault(name, type, server, fault);
            return true;
        });
        return {};
    }
    if (type == dns::typeSrv && request.value(QStringLiteral("records")).isArray()) {
        QList<DnsSrvRecord> records;
        for (const QJsonValue& value : request.value(QStringLiteral("records")).toArray()) {
            const QJsonObject record = value.toObject();
            // A missing or non-numeric port becomes -1 and is refused below, which also keeps the
            // later cast to 16 bits from cutting a value off.
            const int port = record.value(QStringLiteral("port")).toInt(-1);
            const QString target = record.value(QStringLiteral("target")).toString();
            if (target.isEmpty() || port < 0 || port > 65535) {
                *error = "an SRV record needs 'target' and a 'port' 0 to 65535";
                return {};
            }
            records.append(DnsSrvRecord { target, quint16(port) });
        }
        // The list is handed over as a whole, and an empty 'records' array passes as an empty
        // list.
        callOnThread(_impl->responder, [this, name, records] {
            _impl->responder->setSrvRecords(name, records);
            return true;
        });
        return {};
    }
    if ((type == dns::typeA || type == dns::typeAaaa)
        && request.value(QStringLiteral("addresses")).isArray()) {
        QList<QHostAddress> addresses;
        for (const QJsonValue& value : request.value(QStringLiteral("addresses")).toArray()) {
            const QHostAddress address(value.toString());
            const auto wanted
                = type == dns::typeA ? QAbstractSocket::IPv4Protocol : QAbstractSocket::IPv6Protocol;
            // Text that is no address has an unknown protocol, so this one test catches both bad
            // text and the wrong address family.
            if (address.protocol() != wanted) {
                *error = "'addresses' holds no address of the type";
                return {};
            }
            addresses.append(address);
        }
        callOnThread(_impl->responder, [this, name, type, addresses] {
            _impl->responder->setAddresses(name, type, addresses);
            return true;
        });
        return {};
    }
    *error = "dns needs 'fault', SRV 'records' or A/AAAA 'addresses'";
    return {};
}

} // namespace localplatform
