#include "media/port_checker_tasks.h"

#include <QMetaEnum>
#include <QNetworkProxy>
#include <QSslSocket>
#include <QStringList>

#include "base/certpin.h"
#include "base/flog_network.h"
#include "core/flog.h"
#include "media/port_check_settings.h"
#include "media/port_checker_dns_cache.h"

namespace {

template <typename E> QString enumKey(E value)
{
    const char* key = QMetaEnum::fromType<E>().valueToKey(static_cast<int>(value));
    return key ? QString::fromLatin1(key) : QStringLiteral("invalid");
}

QString addressList(const QList<QHostAddress>& addresses)
{
    QStringList texts;
    for (const QHostAddress& address : addresses) {
        texts.append(address.toString());
    }
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

QString recordList(const QList<QDnsServiceRecord>& records)
{
    QStringList texts;
    for (const QDnsServiceRecord& record : records) {
        texts.append(QStringLiteral("%1:%2").arg(record.target()).arg(record.port()));
    }
    return QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']');
}

flog::field objOf(const QObject* task)
{
    return flog::field("obj", describeTask(task));
}

// Starts a look-up of the check's name server (the system resolver when none is set).
QDnsLookup* startLookup(QDnsLookup::Type type, const QString& name, QObject* parent)
{
    auto* lookup = new QDnsLookup(type, name, parent);
    const QHostAddress& nameServer = portCheckSettings().nameServer;
    if (!nameServer.isNull()) {
        lookup->setNameserver(nameServer);
    }
    return lookup;
}

} // namespace

PortCheckerTask::PortCheckerTask(QString groupName, int timeout, QObject* parent)
    : QObject(parent)
    , _groupName(std::move(groupName))
    , _timeout(timeout)
{
}

QString describeTask(const QObject* task)
{
    if (const auto* resolve = qobject_cast<const PortCheckerResolveTask*>(task)) {
        return QStringLiteral("PortCheckerResolveTask[group=%1,port=%2,results=%3]")
            .arg(resolve->groupName())
            .arg(resolve->port())
            .arg(resolve->results().size());
    }
    if (const auto* srv = qobject_cast<const PortCheckerSrvTask*>(task)) {
        return QStringLiteral("PortCheckerSrvTask[group=%1,srv=%2,results=%3]")
            .arg(srv->groupName(), srv->srvName())
            .arg(srv->results().size());
    }
    if (const auto* ssl = qobject_cast<const PortCheckerSslTask*>(task)) {
        return QStringLiteral("PortCheckerSslTask[group=%1,address=%2,port=%3]")
            .arg(ssl->groupName(), ssl->address().toString())
            .arg(ssl->port());
    }
    return task ? QStringLiteral("unknown task type") : QStringLiteral("PortCheckerTask[nullptr]");
}

// ---- address look-up ----

PortCheckerResolveTask::PortCheckerResolveTask(
    QString groupName, QString hostName, quint16 port, PortCheckerDnsCache* cache, QObject* parent)
    : PortCheckerTask(std::move(groupName), portCheckSettings().resolveTimeoutMs, parent)
    , _hostName(std::move(hostName))
    , _port(port)
    , _timer(this)
    , _cache(cache)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &PortCheckerResolveTask::resolveTimedout);
}

void PortCheckerResolveTask::perform()
{
    if (_cache) {
        const QList<QHostAddress> cached = _cache->hostAddresses(_hostName);
        if (!cached.isEmpty()) {
            _results = cached;
            FLOG_DEBUG << "resolve task has cache, will skip DNS lookup" << objOf(this)
                       << flog::field("results", addressList(_results));
            emit cacheHit();
            finish(true);
            return;
        }
    }
    if (_lookupA || _lookupAaaa) {
        throw FLOG_EXCEPTION("resolver task already started") << objOf(this);
    }
    _lookupA = startLookup(QDnsLookup::A, _hostName, this);
    _lookupAaaa = startLookup(QDnsLookup::AAAA, _hostName, this);
    connect(_lookupA, &QDnsLookup::finished, this, &PortCheckerResolveTask::dnsResolved);
    connect(_lookupAaaa, &QDnsLookup::finished, this, &PortCheckerResolveTask::dnsResolved);
    _lookupA->lookup();
    _lookupAaaa->lookup();
    _timer.start(timeout());
}

void PortCheckerResolveTask::dnsResolved()
{
    auto* lookup = qobject_cast<QDnsLookup*>(sender());
    if (!lookup) {
        FLOG_ERROR << "dnsResolved but sender object was not a QDnsLookup" << objOf(this)
                   << flog::field("hostname", _hostName) << flog::field("port", int(_port));
        finish(false);
        return;
    }
    if (lookup->error() != QDnsLookup::NoError && lookup->error() != QDnsLookup::InvalidReplyError) {
        FLOG_WARNING << "domain name resolution failed for a query" << objOf(this)
                     << flog::field("error", lookup->errorString())
                     << flog::field("code", enumKey(lookup->error()))
                     << flog::field("queryType", enumKey(lookup->type()));
    }
    for (const QDnsHostAddressRecord& record : lookup->hostAddressRecords()) {
        _results.append(record.value());
    }
    if (!_lookupA->isFinished() || !_lookupAaaa->isFinished()) {
        return;
    }
    if (_results.isEmpty()) {
        FLOG_ERROR << "resolving task failed because it found no records" << objOf(this);
        finish(false);
        return;
    }
    FLOG_DEBUG << "resolve task found records" << objOf(this)
               << flog::field("results", addressList(_results));
    if (_cache) {
        _cache->storeHostAddresses(_hostName, _results);
    }
    finish(true);
}

void PortCheckerResolveTask::resolveTimedout()
{
    FLOG_ERROR << "resolve timed out" << objOf(this);
    finish(false);
}

void PortCheckerResolveTask::finish(bool success)
{
    _timer.stop();
    for (QDnsLookup* lookup : { _lookupA, _lookupAaaa }) {
        if (lookup) {
            disconnect(lookup, nullptr, this, nullptr);
            lookup->abort();
        }
    }
    emit finished(success);
}

// ---- SRV look-up ----

PortCheckerSrvTask::PortCheckerSrvTask(QString srvName, PortCheckerDnsCache* cache, QObject* parent)
    : PortCheckerTask(QString(), portCheckSettings().srvTimeoutMs, parent)
    , _srvName(std::move(srvName))
    , _timer(this)
    , _cache(cache)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &PortCheckerSrvTask::resolveTimedout);
}

void PortCheckerSrvTask::perform()
{
    if (_cache) {
        const QList<QDnsServiceRecord> cached = _cache->srvRecords(_srvName);
        if (!cached.isEmpty()) {
            _results = cached;
            FLOG_DEBUG << "srv task has cache, will skip DNS lookup" << objOf(this)
                       << flog::field("results", recordList(_results));
            emit cacheHit();
            finish(true);
            return;
        }
    }
    if (_lookup) {
        throw FLOG_EXCEPTION("resolver task already started") << objOf(this);
    }
    _lookup = startLookup(QDnsLookup::SRV, _srvName, this);
    connect(_lookup, &QDnsLookup::finished, this, &PortCheckerSrvTask::dnsResolved);
    _lookup->lookup();
    _timer.start(timeout());
}

void PortCheckerSrvTask::dnsResolved()
{
    if (!_lookup) {
        FLOG_ERROR << "dnsResolved but we have no lookup object" << objOf(this);
        finish(false);
        return;
    }
    if (_lookup->error() != QDnsLookup::NoError) {
        if (!_fallbackUsed) {
            FLOG_WARNING << "local resolver failed to resolve srv records. retrying with fallback resolver"
                         << objOf(this) << flog::field("error", _lookup->errorString())
                         << flog::field("code", enumKey(_lookup->error()));
            _fallbackUsed = true;
            _lookup->setNameserver(portCheckSettings().fallbackNameServer);
            _lookup->lookup();
            _timer.start(timeout());
            return;
        }
        FLOG_ERROR << "resolving srv name with fallback resolver failed" << objOf(this)
                   << flog::field("error", _lookup->errorString())
                   << flog::field("code", enumKey(_lookup->error()));
        finish(false);
        return;
    }
    _results.append(_lookup->serviceRecords());
    if (_results.isEmpty()) {
        FLOG_ERROR << "srv task failed because it found no records" << objOf(this);
        finish(false);
        return;
    }
    if (_cache) {
        _cache->storeSrvRecords(_srvName, _results);
    }
    const QHostAddress nameServer = _lookup->nameserver();
    FLOG_DEBUG << "srv task found records" << objOf(this) << flog::field("results", recordList(_results))
               << flog::field("resolver", nameServer.isNull() ? QString() : nameServer.toString());
    finish(true);
}

void PortCheckerSrvTask::resolveTimedout()
{
    FLOG_ERROR << "srv task timed out" << objOf(this);
    finish(false);
}

void PortCheckerSrvTask::finish(bool success)
{
    _timer.stop();
    if (_lookup) {
        disconnect(_lookup, nullptr, this, nullptr);
        _lookup->abort();
    }
    emit finished(success);
}

// ---- TLS connection ----

PortCheckerSslTask::PortCheckerSslTask(
    QString groupName, QString hostName, quint16 port, QHostAddress address, QObject* parent)
    : PortCheckerTask(std::move(groupName), portCheckSettings().sslTimeoutMs, parent)
    , _hostName(std::move(hostName))
    , _port(port)
    , _address(std::move(address))
    , _timer(this)
{
    _timer.setSingleShot(true);
    connect(&_timer, &QTimer::timeout, this, &PortCheckerSslTask::socketTimeout);
}

void PortCheckerSslTask::perform()
{
    if (_socket) {
        throw FLOG_EXCEPTION("PortCheckerSslTask already started") << objOf(this);
    }
    _socket = new QSslSocket(this);
    // Direct only: neither the application proxy nor a system proxy.
    _socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    connect(_socket, &QSslSocket::encrypted, this, &PortCheckerSslTask::socketEncrypted);
    connect(_socket, &QSslSocket::errorOccurred, this, &PortCheckerSslTask::socketError);
    _socket->connectToHostEncrypted(_address.toString(), _port, _hostName);
    FLOG_DEBUG << "starting ssl connection" << objOf(this);
    _timer.start(timeout());
}

int PortCheckerSslTask::localPort() const
{
    return _socket ? int(_socket->localPort()) : 0;
}

void PortCheckerSslTask::socketEncrypted()
{
    if (certpin::checkCertificatePinning(_socket->peerCertificate())) {
        finish(true);
        return;
    }
    FLOG_ERROR << "certificate pinning check failed" << objOf(this) << flog::field("localPort", localPort());
    finish(false);
}

void PortCheckerSslTask::socketError(QAbstractSocket::SocketError error)
{
    const QList<QSslError> handshakeErrors = _socket->sslHandshakeErrors();
    if (handshakeErrors.isEmpty()) {
        FLOG_ERROR << "failed to connect to vexocheck endpoint" << objOf(this)
                   << flog::field("localPort", localPort()) << flog::field("error", enumKey(error));
    } else {
        QStringList texts;
        for (const QSslError& sslError : handshakeErrors) {
            texts.append(sslError.errorString());
        }
        FLOG_ERROR << "failed to connect to vexocheck endpoint due to ssl problems" << objOf(this)
                   << flog::field(
                          "errors", QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']'))
                   << flog::field("localPort", localPort()) << flog::field("error", enumKey(error));
    }
    finish(false);
}

void PortCheckerSslTask::socketTimeout()
{
    QString socketText;
    QDebug(&socketText) << _socket;
    FLOG_ERROR << "socket connection timed out" << objOf(this) << flog::field("localPort", localPort())
               << flog::field("socket", socketText)
               << flog::field("timeout", QStringLiteral("%1 ms").arg(timeout()));
    finish(false);
}

void PortCheckerSslTask::finish(bool success)
{
    _timer.stop();
    if (_socket) {
        disconnect(_socket, nullptr, nullptr, nullptr);
        _socket->disconnectFromHost();
    }
    emit finished(success);
}
