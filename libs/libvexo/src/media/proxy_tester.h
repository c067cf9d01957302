#pragma once

#include <functional>
#include <optional>

#include <QAbstractSocket>
#include <QElapsedTimer>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QSslError>
#include <QTimer>

class QSslSocket;

// One test of one proxy: does a TLS connection to the platform's test host, made through the
// proxy, present the pinned key? Success, failure, or the proxy wants credentials. One test per
// tester; the proxy manager makes a new one each time.
class ProxyTester : public QObject {
    Q_OBJECT

public:
    enum Result { SUCCESS = 0, FAILURE = 1, AUTH_REQUIRED = 2 };
    Q_ENUM(Result)

    // Test seam: the time-out and the clock that says how long ago the timer was started.
    struct Timing {
        int timeoutMs = 30000;
        std::function<qint64()> elapsedMs; // empty: the tester's own elapsed timer
    };
    static void setTimingForTesting(std::optional<Timing> timing);
    // Test seam: the host and port every test connects to (nullopt: the deployment's).
    static void setTargetForTesting(std::optional<std::pair<QString, quint16>> target);

    explicit ProxyTester(QObject* parent = nullptr);

    virtual void startTest(const QNetworkProxy& proxy);

signals:
    void finished(ProxyTester::Result result);

private slots:
    void socketError(QAbstractSocket::SocketError error);
    void certificatePinning();
    void socketAbort();
    void socketSslError(const QList<QSslError>& errors);

private:
    void finish(Result result);
    qint64 elapsedMs() const;

    QSslSocket* _socket = nullptr;
    QTimer _timer;
    QElapsedTimer _elapsed;
    QNetworkProxy _proxy;
    bool _stalledRearmed = false;
    bool _done = false;
};
