#pragma once

// The one-shot steps of a network-check channel: an SRV look-up, the address look-up of one host
// and a direct pinned TLS connection to one address. A task is performed once, emits at most one
// `finished` and is deleted by its channel. Its finishing step cuts every connection to its
// look-ups or socket first, so a late answer can never finish it twice.

#include <QAbstractSocket>
#include <QDnsLookup>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class PortCheckerDnsCache;
class QSslSocket;

class PortCheckerTask : public QObject {
    Q_OBJECT

public:
    PortCheckerTask(QString groupName, int timeout, QObject* parent);

    virtual void perform() = 0;

    const QString& groupName() const { return _groupName; }
    int timeout() const { return _timeout; }

private:
    QString _groupName;
    int _timeout;
};

// The printed form of a task (the "obj" of its records, the "task" of its channel's); "unknown
// task type" for an object of no task class, "[nullptr]" forms for none.
QString describeTask(const QObject* task);

class PortCheckerResolveTask : public PortCheckerTask {
    Q_OBJECT

public:
    PortCheckerResolveTask(
        QString groupName, QString hostName, quint16 port, PortCheckerDnsCache* cache, QObject* parent);

    void perform() override;

    const QString& hostName() const { return _hostName; }
    quint16 port() const { return _port; }
    const QList<QHostAddress>& results() const { return _results; }

signals:
    void finished(bool success);
    void cacheHit();

private slots:
    void dnsResolved();
    void resolveTimedout();

private:
    void finish(bool success);

    QString _hostName;
    quint16 _port;
    QTimer _timer;
    QList<QHostAddress> _results;
    QDnsLookup* _lookupA = nullptr;
    QDnsLookup* _lookupAaaa = nullptr;
    QPointer<PortCheckerDnsCache> _cache;
};

class PortCheckerSrvTask : public PortCheckerTask {
    Q_OBJECT

public:
    PortCheckerSrvTask(QString srvName, PortCheckerDnsCache* cache, QObject* parent);

    void perform() override;

    const QString& srvName() const { return _srvName; }
    const QList<QDnsServiceRecord>& results() const { return _results; }
    bool fallbackUsed() const { return _fallbackUsed; }

signals:
    void finished(bool success);
    void cacheHit();

private slots:
    void dnsResolved();
    void resolveTimedout();

private:
    void finish(bool success);

    QString _srvName;
    QTimer _timer;
    QList<QDnsServiceRecord> _results;
    bool _fallbackUsed = false;
    QDnsLookup* _lookup = nullptr;
    QPointer<PortCheckerDnsCache> _cache;
};

class PortCheckerSslTask : public PortCheckerTask {
    Q_OBJECT

public:
    PortCheckerSslTask(
        QString groupName, QString hostName, quint16 port, QHostAddress address, QObject* parent);

    void perform() override;

    const QString& hostName() const { return _hostName; }
    quint16 port() const { return _port; }
    const QHostAddress& address() const { return _address; }

signals:
    void finished(bool success);

private slots:
    void socketEncrypted();
    void socketError(QAbstractSocket::SocketError error);
    void socketTimeout();

private:
    void finish(bool success);
    int localPort() const;

    QString _hostName;
    quint16 _port;
    QHostAddress _address;
    QSslSocket* _socket = nullptr;
    QTimer _timer;
};
