/*
 * Answers DNS questions over UDP from tables held in memory. start() binds one socket for each
 * address, and a socket's place in the list is the server number that faults and the journal use.
 * An arriving datagram goes from readDatagrams() through parseDnsQuery() to respond(), which looks
 * for a fault, builds the reply, tells the journal and then sends. Names pass through normalName()
 * both when stored and when asked for, so the two sides compare equal. The tables have no lock, so
 * the setters belong on the thread whose event loop delivers the sockets' readyRead.
 */
#include "dns_responder.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

#include <vector>

namespace localplatform {

namespace {

// Six 16-bit fields: the id, the flags and four record counts, so the question starts at byte 12.
constexpr int headerSize = 12;
constexpr int maxNameLength = 255;
// A length byte up to 63 has its top two bits clear; a compression pointer has both set (0xc0 and
// up), so one comparison rejects pointers and over-long labels alike.
constexpr int maxLabelLength = 63;
constexpr quint16 classIn = 1;
constexpr quint32 ttlSeconds = 60;
constexpr quint16 rcodeServFail = 2;
constexpr quint16 rcodeNxDomain = 3;

// Does no bounds check: the caller must know that two bytes are present at `offset`.
quint16 read16(const QByteArray& data, int offset)
{
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()) + offset);
}

// High byte first, as DNS wants it on every host: 0x1234 goes out as 0x12, 0x34.
void append16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xff));
}

void append32(QByteArray& out, quint32 value)
{
    append16(out, quint16(value >> 16));
    append16(out, quint16(value & 0xffff));
}

// Key form of the tables and faults: "Example.COM." becomes "example.com". A name that skipped
// this step on either side would never be found.
QString normalName(QString name)
{
    name = name.toLower();
    while (name.endsWith(QLatin1Char('.'))) {
        name.chop(1);
    }
    return name;
}

// Writes each label behind its length byte and closes with a zero byte: "a.bc" becomes 01 'a' 02
// 'b' 'c' 00. Empty labels are dropped, so an empty name is the single zero byte. Labels are cut
// at 63 bytes, otherwise the length byte could read as a compression pointer.
QByteArray encodeName(const QString& name)
{
    QByteArray out;
    for (const QString& label : normalName(name).split(QLatin1Char('.'), Qt::SkipEmptyParts)) {
        const QByteArray bytes = label.toUtf8().left(maxLabelLength);
        out.append(char(bytes.size()));
        out.append(bytes);
    }
    out.append('\0');
    return out;
}

// What a fault applies to; the fault itself stands at the same index of Impl::faults.
struct FaultKey {
    QString name;
    quint16 type;
    int server;
};

} // namespace

std::optional<DnsQuery> parseDnsQuery(const QByteArray& datagram, std::string* error)
{
    auto fail = [error](const char* reason) {
        if (error) {
            *error = reason;
        }
        return std::nullopt;
    };
    // The fixed offsets read below, up to byte 9, rely on this check.
    if (datagram.size() < headerSize) {
        return fail("shorter than a header");
    }
    DnsQuery query;
    query.id = read16(datagram, 0);
    query.flags = read16(datagram, 2);
    if (query.flags & 0x8000) {
        return fail("not a query");
    }
    // The shift binds tighter than the mask, so this takes the four opcode bits: flags 0x0100 give
    // 0 and pass, 0x2800 gives 5 and is refused.
    if ((query.flags >> 11 & 0xf) != 0) {
        return fail("not a standard query");
    }
    if (read16(datagram, 4) != 1) {
        return fail("not exactly one question");
    }
    // The additional count at offset 10 is not looked at, which is what lets a query with an EDNS
    // record through.
    if (read16(datagram, 6) != 0 || read16(datagram, 8) != 0) {
        return fail("answers or authority records in a query");
    }
    int offset = headerSize;
    QStringList labels;
    int nameLength = 0;
    // Each round takes one length byte and its label. For 03 "www" 01 "a" 00 the offset goes from
    // 12 to 16, 18 and 19, where the type begins.
    while (true) {
        if (offset >= datagram.size()) {
            return fail("name runs past the end");
        }
        // Without the cast a signed char would turn 0xc0 into -64, which would slip under the
        // label limit below.
        const int length = uchar(datagram[offset]);
        ++offset;
        if (length == 0) {
            break;
        }
        if (length > maxLabelLength) {
            return fail("compressed or over-long label");
        }
        nameLength += length + 1;
        if (nameLength > maxNameLength) {
            return fail("name too long");
        }
        // Must come before the label is read, since the length is the sender's own claim.
        if (offset + length > datagram.size()) {
            return fail("label runs past the end");
        }
        labels.append(QString::fromLatin1(datagram.constData() + offset, length));
        offset += length;
    }
    if (offset + 4 > datagram.size()) {
        return fail("question without type and class");
    }
    query.name = normalName(labels.join(QLatin1Char('.')));
    query.type = read16(datagram, offset);
    query.qclass = read16(datagram, offset + 2);
    return query;
}

struct DnsResponder::Impl {
    DnsResponder* owner = nullptr;
    // Only start() appends here. The readyRead handlers hold an index and not a pointer, so
    // elements must not be reordered or removed one by one.
    std::vector<std::unique_ptr<QUdpSocket>> sockets;
    QHash<QString, QList<DnsSrvRecord>> srv;
    QHash<QString, QList<QHostAddress>> a;
    QHash<QString, QList<QHostAddress>> aaaa;
    // Runs parallel to `faults`: both are appended to and cleared together.
    QList<FaultKey> faultKeys;
    QList<Fault> faults;
    int silenceDelayMs = 2000;
    Journal journal;

    // Searches from the newest entry back, so a later fault overrides an earlier one. After
    // NxDomain for type 0 and then None for type A, an A question is answered normally while SRV
    // still gets NXDOMAIN. Faults are not used up.
    Fault faultFor(int server, const DnsQuery& query) const
    {
        for (int i = faultKeys.size() - 1; i >= 0; --i) {
            const FaultKey& key = faultKeys[i];
            if (key.name == query.name && (key.type == 0 || key.type == query.type)
                && (key.server < 0 || key.server == server)) {
                return faults[i];
            }
        }
        return Fault::None;
    }

    // Builds the header and repeats the question behind it. A query with flags 0x0100 refused with
    // code 3 gets 0x8583. `answers` must equal the number of appendAnswer() calls that follow, or
    // the reply cannot be read.
    QByteArray header(const DnsQuery& query, quint16 rcode, int answers) const
    {
        QByteArray out;
        append16(out, query.id);
        // Response, authoritative, recursion desired copied, recursion available.
        append16(out, quint16(0x8000 | 0x0400 | (query.flags & 0x0100) | 0x0080 | rcode));
        append16(out, 1);
        append16(out, quint16(answers));
        append16(out, 0);
        append16(out, 0);
        out.append(encodeName(query.name));
        append16(out, query.type);
        append16(out, query.qclass);
        return out;
    }

    static void appendAnswer(QByteArray& out, quint16 type, const QByteArray& data)
    {
        // The two top bits mark a compression pointer and the rest is 12, the offset right after
        // the header. This holds because header() has written the question's name there first.
        append16(out, 0xc00c); // the question's name
        append16(out, type);
        append16(out, classIn);
        append32(out, ttlSeconds);
        append16(out, quint16(data.size()));
        out.append(data);
    }

    // Collects the record data first, since the header in front of it needs the count.
    QByteArray answer(const DnsQuery& query, bool invalid, const char** outcome) const
    {
        QList<QByteArray> records;
        if (query.type == dns::typeSrv) {
            for (const DnsSrvRecord& record : srv.value(query.name)) {
                QByteArray data;
                // The wire order is priority, weight, port, target, which differs from the field
                // order of DnsSrvRecord.
                append16(data, record.priority);
                append16(data, record.weight);
                append16(data, record.port);
                data.append(encodeName(record.target));
                records.append(data);
            }
        } else if (query.type == dns::typeA) {
            for (const QHostAddress& address : a.value(query.name)) {
                QByteArray data;
                // toIPv4Address() gives a host-order number, which append32() puts into network
                // order; the IPv6 bytes below already have that order and are copied as they are.
                append32(data, address.toIPv4Address());
                records.append(data);
            }
        } else if (query.type == dns::typeAaaa) {
            for (const QHostAddress& address : aaaa.value(query.name)) {
                const Q_IPV6ADDR bytes = address.toIPv6Address();
                records.append(QByteArray(reinterpret_cast<const char*>(bytes.c), 16));
            }
        }
        // Looks in all three tables: a name with only A records asked for AAAA must give an empty
        // success, since NXDOMAIN would say that the name has no records of any type.
        const bool known = srv.contains(query.name) || a.contains(query.name) || aaaa.contains(query.name);
        // Comes before the check for a known name, so the fault also works for names without
        // records. One byte is too short for A (4), AAAA (16) and SRV (at least 7).
        if (invalid) {
            // A record whose data is shorter than its type needs.
            *outcome = "invalid";
            QByteArray out = header(query, 0, 1);
            appendAnswer(out, query.type, QByteArray(1, '\x01'));
            return out;
        }
        if (!known) {
            *outcome = "nxdomain";
            return header(query, rcodeNxDomain, 0);
        }
        *outcome = records.isEmpty() ? "nodata" : "answered";
        QByteArray out = header(query, 0, int(records.size()));
        for (const QByteArray& data : records) {
            appendAnswer(out, query.type, data);
        }
        return out;
    }

    // Reads until nothing is pending, because one readyRead may stand for several datagrams.
    void readDatagrams(int server)
    {
        QUdpSocket* socket = sockets[size_t(server)].get();
        while (socket->hasPendingDatagrams()) {
            QHostAddress peer;
            quint16 peerPort = 0;
            QByteArray datagram(int(socket->pendingDatagramSize()), '\0');
            const qint64 read = socket->readDatagram(datagram.data(), datagram.size(), &peer, &peerPort);
            if (read < 0) {
                return;
            }
            datagram.truncate(int(read));
            const std::optional<DnsQuery> query = parseDnsQuery(datagram, nullptr);
            if (!query) {
                continue; // not a question we answer: like a real server, stay silent
            }
            respond(server, *query, peer, peerPort);
        }
    }

    // The journal is called before anything is sent, so a silenced question is reported at once
    // and not after its delay.
    void respond(int server, const DnsQuery& query, const QHostAddress& peer, quint16 peerPort)
    {
        const Fault fault = faultFor(server, query);
        const char* outcome = "answered";
        QByteArray reply;
        switch (fault) {
        case Fault::NxDomain:
            outcome = "nxdomain";
            reply = header(query, rcodeNxDomain, 0);
            break;
        case Fault::ServFail:
            outcome = "servfail";
            reply = header(query, rcodeServFail, 0);
            break;
        case Fault::Silence:
            outcome = "silence";
            reply = header(query, rcodeServFail, 0);
            break;
        case Fault::InvalidRecord:
        case Fault::None:
            reply = answer(query, fault == Fault::InvalidRecord, &outcome);
            break;
        }
        if (journal) {
            journal(server, query, outcome);
        }
        QPointer<QUdpSocket> socket = sockets[size_t(server)].get();
        if (fault == Fault::Silence) {
            // The socket is the timer's context, so the late reply is dropped if the socket is
            // destroyed first. Reply and peer are captured by value because this call has returned
            // by then. A later setSilenceDelay() does not move a reply already waiting.
            QTimer::singleShot(silenceDelayMs, socket,
                [socket, reply, peer, peerPort] { socket->writeDatagram(reply, peer, peerPort); });
            return;
        }
        socket->writeDatagram(reply, peer, peerPort);
    }
};

DnsResponder::DnsResponder(QObject* parent)
    : QObject(parent)
    , _impl(std::make_unique<Impl>())
{
    _impl->owner = this;
}

// Defined here because unique_ptr needs the complete Impl to destroy it.
DnsResponder::~DnsResponder() = default;

bool DnsResponder::start(const QList<QHostAddress>& servers, quint16 port, std::string* error)
{
    for (const QHostAddress& address : servers) {
        auto socket = std::make_unique<QUdpSocket>();
        if (!socket->bind(address, port)) {
            if (error) {
                *error = QStringLiteral("cannot listen on %1:%2 for DNS: %3")
                             .arg(address.toString())
                             .arg(port)
                             .arg(socket->errorString())
                             .toStdString();
            }
            // All or nothing: if the second address cannot be bound, the socket already bound for
            // server 0 is closed as well.
            _impl->sockets.clear();
            return false;
        }
        // Taken before push_back, so it equals the position the socket is about to get.
        const int server = int(_impl->sockets.size());
        connect(socket.get(), &QUdpSocket::readyRead, this, [this, server] { _impl->readDatagrams(server); });
        _impl->sockets.push_back(std::move(socket));
    }
    return true;
}

void DnsResponder::setSrvRecords(const QString& name, const QList<DnsSrvRecord>& records)
{
    // An empty list must remove the key and not be stored: answer() tests with contains(), so a
    // stored empty list would turn NXDOMAIN into an empty success.
    if (records.isEmpty()) {
        _impl->srv.remove(normalName(name));
    } else {
        _impl->srv.insert(normalName(name), records);
    }
}

void DnsResponder::setAddresses(const QString& name, quint16 type, const QList<QHostAddress>& addresses)
{
    // Every type other than AAAA lands in the A table.
    auto& map = type == dns::typeAaaa ? _impl->aaaa : _impl->a;
    if (addresses.isEmpty()) {
        map.remove(normalName(name));
    } else {
        map.insert(normalName(name), addresses);
    }
}

// Adds an entry and replaces none; faultFor() lets the newest match win, so setting None masks an
// earlier fault.
void DnsResponder::setFault(const QString& name, quint16 type, int server, Fault fault)
{
    _impl->faultKeys.append(FaultKey { normalName(name), type, server });
    _impl->faults.append(fault);
}

void DnsResponder::clearFaults()
{
    _impl->faultKeys.clear();
    _impl->faults.clear();
}

void DnsResponder::setSilenceDelay(int ms)
{
    _impl->silenceDelayMs = ms;
}

void DnsResponder::setJournal(Journal journal)
{
    _impl->journal = std::move(journal);
}

// The match is case-sensitive, and `fault` is left untouched when the name is unknown.
bool DnsResponder::faultFromName(const QString& name, Fault* fault)
{
    static const QHash<QString, Fault> names {
        { QStringLiteral("none"), Fault::None },
        { QStringLiteral("nxdomain"), Fault::NxDomain },
        { QStringLiteral("servfail"), Fault::ServFail },
        { QStringLiteral("silence"), Fault::Silence },
        { QStringLiteral("invalid"), Fault::InvalidRecord },
    };
    const auto found = names.find(name);
    if (found == names.end()) {
        return false;
    }
    *fault = found.value();
    return true;
}

bool DnsResponder::typeFromName(const QString& name, quint16* type)
{
    static const QHash<QString, quint16> names {
        { QStringLiteral("any"), 0 },
        { QStringLiteral("A"), dns::typeA },
        { QStringLiteral("AAAA"), dns::typeAaaa },
        { QStringLiteral("SRV"), dns::typeSrv },
    };
    // Keys are upper case except "any", so the input is raised to match: "aaaa" finds AAAA and
    // "Any" finds 0, the type setFault() treats as every type.
    const auto found
        = names.find(name.toUpper() == QLatin1String("ANY") ? QStringLiteral("any") : name.toUpper());
    if (found == names.end()) {
        return false;
    }
    *type = found.value();
    return true;
}

// Types without a name here come out in decimal: 16 gives "16".
QString DnsResponder::typeName(quint16 type)
{
    switch (type) {
    case dns::typeA:
        return QStringLiteral("A");
    case dns::typeAaaa:
        return QStringLiteral("AAAA");
    case dns::typeSrv:
        return QStringLiteral("SRV");
    default:
        return QString::number(type);
    }
}

} // namespace localplatform
