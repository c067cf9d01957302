#pragma once

// The network check: can this machine reach the platform's TLS endpoints directly? Each of the two
// channels ("realtime", "video") starts from one DNS SRV name, resolves every target and opens a
// direct pinned TLS connection per address, until every target host and port ("group") has
// passed once. The check passes when both channels pass.

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class PortCheckerDnsCache;
class PortCheckerTask;
class PortCheckerResolveTask;
class PortCheckerSrvTask;
class PortCheckerSslTask;

// What the proxy manager drives; its factory makes a `PortChecker` unless a test says otherwise.
class IPortChecker : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void finished(bool success);

public slots:
    virtual void start() = 0;
    virtual bool isRunning() const = 0;
};

class PortCheckerChannel : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)

public:
    enum State { NotStarted = 0, Checking = 1, Passed = 2, Failed = 3 };
    Q_ENUM(State)

    PortCheckerChannel(QString name, QString srvName, PortCheckerDnsCache* cache, QObject* parent);

    State state() const { return _state; }
    const QString& name() const { return _name; }
    const QString& srvName() const { return _srvName; }

public slots:
    void start();
    PortCheckerSrvTask* addSrvTask(const QString& srvName);
    PortCheckerResolveTask* addResolveTask(const QString& hostname, quint16 port);
    PortCheckerSslTask* addSslTask(const QString& hostname, const QHostAddress& addr, quint16 port);

signals:
    void stateChanged(PortCheckerChannel::State state);

private slots:
    void processSrvTask(bool success);
    void processResolveTask(bool success);
    void processConnectTask(bool success);
    void processNextTasks();

private:
    bool canAddTask(const QString& groupName) const;
    void enqueue(PortCheckerTask* task);
    // Retires a finished task; false when its result came while the channel was not checking.
    bool markOffTask(PortCheckerTask* task, bool success);
    void dropTask(PortCheckerTask* task);
    void setState(State state);

    QString _name;
    QString _srvName;
    State _state = NotStarted;
    QList<PortCheckerTask*> _pendingTasks;
    QList<PortCheckerTask*> _ongoingTasks;
    QSet<QString> _groupNames;
    QSet<QString> _passedGroups;
    PortCheckerDnsCache* _cache;
};

class PortChecker : public IPortChecker {
    Q_OBJECT
    Q_PROPERTY(PortCheckerChannel* realtime READ realtime CONSTANT)
    Q_PROPERTY(PortCheckerChannel* video READ video CONSTANT)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    Q_PROPERTY(bool error READ error NOTIFY errorChanged)

public:
    PortChecker(bool production, PortCheckerDnsCache* cache, QObject* parent);
    explicit PortChecker(QObject* parent = nullptr);

    PortCheckerChannel* realtime() { return &_realtime; }
    PortCheckerChannel* video() { return &_video; }
    bool error() const { return _error; }
    bool isRunning() const override { return _running; }

    // Switches every check of the process on or off; a switched-off check passes at once.
    static void setEnabled(bool enabled);
    static bool isEnabled();

    // The SRV names the channels start from.
    static QString realtimeSrvName(bool production);
    static QString videoSrvName(bool production);

signals:
    void runningChanged(bool running);
    void errorChanged(bool error);

public slots:
    void start() override;

private slots:
    void handleChannelStateChange();

private:
    void setRunning(bool running);
    void setError(bool error);

    PortCheckerChannel _realtime;
    PortCheckerChannel _video;
    bool _running = false;
    bool _error = false;
};
