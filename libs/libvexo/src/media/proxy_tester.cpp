/*
 * Runs one TLS connection through a given proxy and turns its outcome into a single Result.
 * startTest() wires the socket's signals and a single-shot timer to the private slots; the first
 * of them to settle the matter calls finish(), which reports once and drops later results. The
 * time-out, the clock and the target host can be overridden through process-wide statics that the
 * tester consults while it runs.
 */
#include "media/proxy_tester.h"

#include <QMetaEnum>
#include <QSslSocket>
#include <QStringList>

#include "base/certpin.h"
#include "base/flog_network.h"
#include "core/deployment.h"
#include "core/flog.h"

namespace {

// Below this a time-out is the timer's early-firing fault, not a slow proxy.
constexpr qint64 earlyTimeoutMs = 1000;

std::optional<ProxyTester::Timing>& timingOverride()
{
    static std::optional<ProxyTester::Timing> timing;
    return timing;
}

std::optional<std::pair<QString, quint16>>& targetOverride()
{
    static std::optional<std::pair<QString, quint16>> target;
    return target;
}

int timeoutMs()
{
    return timingOverride() ? timingOverride()->timeoutMs : 30000;
}

} // namespace

// The time-out is read at each arming, so a running test sees a new one only when its timer
// restarts. A value under 1000 ms needs an elapsedMs of its own: otherwise an expiry before the
// connection stands counts as early and re-arms the timer.
void ProxyTester::setTimingForTesting(std::optional<Timing> timing)
{
    timingOverride() = std::move(timing);
}

void ProxyTester::setTargetForTesting(std::optional<std::pair<QString, quint16>> target)
{
    targetOverride() = std::move(target);
}

ProxyTester::ProxyTester(QObject* parent)
    : QObject(parent)
    , _timer(this)
{
}

qint64 ProxyTester::elapsedMs() const
{
    if (timingOverride() && timingOverride()->elapsedMs) {
        return timingOverride()->elapsedMs();
    }
    return _elapsed.isValid() ? _elapsed.elapsed() : 0;
}

// Call it once per tester: _done is never reset, so a run after the first result would report
// nothing.
void ProxyTester::startTest(const QNetworkProxy& proxy)
{
    _proxy = proxy;
    _socket = new QSslSocket(this);
    connect(_socket, &QSslSocket::errorOccurred, this, &ProxyTester::socketError);
    connect(_socket, &QSslSocket::sslErrors, this, &ProxyTester::socketSslError);
    connect(_socket, &QSslSocket::encrypted, this, &ProxyTester::certificatePinning);
    connect(&_timer, &QTimer::timeout, this, &ProxyTester::socketAbort);

    _timer.setSingleShot(true);
    _timer.start(timeoutMs());
    _elapsed.start();

    const auto [host, port] = targetOverride()
        ? *targetOverride()
        : std::make_pair(deployment::proxyTestHost(), quint16(deployment::proxyTestPort()));
    // A proxy set on the socket takes precedence over the application proxy, so the candidate is
    // tested and not the proxy in use.
    _socket->setProxy(proxy);
    _socket->connectToHostEncrypted(host, port);
    FLOG_INFO << "proxyTester testing proxy" << flog::field("proxyInfo", proxy);
}

void ProxyTester::certificatePinning()
{
    _timer.stop();
    const QSslCertificate certificate = _socket->peerCertificate();
    // Read before close(), which changes the state, so that the failure log shows it as it was
    // after the handshake.
    const QAbstractSocket::SocketState state = _socket->state();
    _socket->close();
    if (!certpin::checkCertificatePinning(certificate)) {
        FLOG_ERROR << "proxy tester failed certificate pin test" << flog::objField(this)
                   << flog::field("state", state) << flog::field("proxy", _proxy);
        finish(FAILURE);
        return;
    }
    finish(SUCCESS);
}

void ProxyTester::socketError(QAbstractSocket::SocketError error)
{
    FLOG_WARNING << "socket error on ProxyTester" << flog::objField(this) << flog::field("error", error)
                 << flog::field("proxy", _proxy);
    _timer.stop();
    _socket->close();
    // Only this error means that the proxy may work once it gets credentials.
    finish(error == QAbstractSocket::ProxyAuthenticationRequiredError ? AUTH_REQUIRED : FAILURE);
}

// Only logs. Nothing calls ignoreSslErrors(), so the handshake fails and the result comes through
// socketError().
void ProxyTester::socketSslError(const QList<QSslError>& errors)
{
    QStringList texts;
    for (const QSslError& error : errors) {
        texts.append(error.errorString());
    }
    FLOG_ERROR << "TCP socket SSL errors" << flog::objField(this)
               << flog::field("errors", QLatin1Char('[') + texts.join(QLatin1Char(',')) + QLatin1Char(']'))
               << flog::field("state", _socket->state()) << flog::field("proxy", _proxy);
}

void ProxyTester::socketAbort()
{
    if (_socket->state() == QAbstractSocket::ConnectedState) {
        // The tunnel stands but the handshake stalls: give it one more time-out, then give up, so
        // that a proxy that swallows the handshake cannot hang the check.
        if (!_stalledRearmed) {
            _stalledRearmed = true;
            _timer.start(timeoutMs());
            return;
        }
    } else if (elapsedMs() < earlyTimeoutMs) {
        FLOG_DEBUG << "applied workaround for bug 1113; restarting timer" << flog::objField(this);
        // With a time-out of 30000, an expiry at 400 ms lands here (400 < 1000) and restarts both
        // timer and clock; one at 30000 ms fails the test.
        _timer.start(timeoutMs());
        _elapsed.start();
        return;
    }
    FLOG_WARNING << "connection test for proxy timed out" << flog::objField(this)
                 << flog::field("proxy", _proxy);
    _socket->abort();
    finish(FAILURE);
}

void ProxyTester::finish(Result result)
{
    if (_done) {
        return;
    }
    _done = true;
    disconnect(_socket, nullptr, this, nullptr);
    emit finished(result);
}
