#pragma once

#include <functional>

#include <QFutureWatcher>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include "media/port_checker.h"
#include "media/proxy_tester.h"

class CredentialsPersistor;
class PortCheckerDnsCache;
class ShutdownRegistry;

class ProxyManager;

// The stored proxy settings the manager starts from.
struct ProxySettings {
    bool preferProxyConnections = false;
    int manualPort = 0;
    QString manualHostname;
    int mode = 0; // ProxyManager::Mode
};

// Factories and look-ups of the manager; an empty member gets its default.
struct ProxySettingsCallbacks {
    std::function<IPortChecker*(QObject* parent, PortCheckerDnsCache* cache)> portCheckerCreateFunc;
    std::function<QList<QNetworkProxy>(const QList<QUrl>& urls)> systemProxyQueryFunc;
    std::function<ProxyTester*(QObject* parent)> proxyTesterCreateFunc;
    std::function<ProxySettings()> settingsLoadFunc;
};

// The proxy configuration of the environment, taken once. On Linux it stands in for the system's
// proxy configuration: `http_proxy` answers http URLs; `https_proxy`, else `http_proxy`, https
// ones; `no_proxy` exempts hosts. Taken when the manager is built, so that the variables the
// manager itself writes later are never "discovered".
class ProxyEnvironment {
public:
    static ProxyEnvironment fromProcess();

    // The HTTP proxies for one URL (at most one here); none for other schemes or exempt hosts.
    QList<QNetworkProxy> proxiesFor(const QUrl& url) const;

    QString httpProxy;
    QString httpsProxy;
    QString noProxy;
};

// Decides how the client reaches the network (directly, through the system's proxy or through the
// user's) and never applies a choice untested: a direct connection is checked by the port
// checker, a proxy by the proxy tester. The choice goes into Qt's application proxy and into the
// `http_proxy` and `grpc_proxy` variables the gRPC channels read. Main thread.
class ProxyManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(StatusCode statusCode READ statusCode NOTIFY statusCodeChanged)
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool enabled READ enabled CONSTANT)
    Q_PROPERTY(bool inProgress READ inProgress NOTIFY inProgressChanged)
    Q_PROPERTY(int proxiesFound READ proxiesFound NOTIFY proxiesFoundChanged)
    Q_PROPERTY(bool preferProxyConnections READ preferProxyConnections WRITE setPreferProxyConnections NOTIFY
            preferProxyConnectionsChanged)
    Q_PROPERTY(::PortChecker* portChecker READ portChecker NOTIFY portCheckerChanged)
    Q_PROPERTY(QString manualHostname READ manualHostname NOTIFY manualHostnameChanged)
    Q_PROPERTY(int manualPort READ manualPort NOTIFY manualPortChanged)
    Q_PROPERTY(QString manualUsername READ manualUsername NOTIFY manualUsernameChanged)
    Q_PROPERTY(QString manualPassword READ manualPassword NOTIFY manualPasswordChanged)
    Q_PROPERTY(bool proxyUsed READ proxyUsed NOTIFY proxyUsedChanged)
    Q_PROPERTY(QString proxyHost READ proxyHost NOTIFY proxyHostChanged)
    Q_PROPERTY(int proxyPort READ proxyPort NOTIFY proxyPortChanged)
    Q_PROPERTY(Mode testingMode READ testingMode NOTIFY testingModeChanged)
    Q_PROPERTY(QString testingUsername READ testingUsername NOTIFY testingUsernameChanged)
    Q_PROPERTY(QString testingPassword READ testingPassword NOTIFY testingPasswordChanged)
    Q_PROPERTY(bool canReapply READ canReapply NOTIFY canReapplyChanged)

public:
    enum Mode { AutoDetectMode = 0, NoProxyMode = 1, ManualMode = 2 };
    Q_ENUM(Mode)
    enum StatusCode { NoError = 0, Cancelled = 1, Error = 2 };
    Q_ENUM(StatusCode)
    enum State { PortChecker = 0, FindProxy = 1, ProxyAuth = 2, Finished = 3, Manual = 4, Force = 5 };
    Q_ENUM(State)

    using CredentialsPersistorCreateFunc = std::function<CredentialsPersistor*(QObject* parent)>;

    ProxyManager(ShutdownRegistry* registry, CredentialsPersistorCreateFunc credentialsPersistorCreateFunc,
        ProxySettingsCallbacks callbacks, bool enabled, QObject* parent);
    ~ProxyManager() override;

    // The port a long-lived connection dials: `port` without an application proxy, else 443, the
    // one port every proxy lets through. Any thread.
    static int effectivePort(int port);

    static QString proxyModeToString(int mode);
    static int proxyModeFromString(const QString& text, int defaultMode);

    // The variable values an applied proxy gives ("" for no proxy): "http://", the percent-encoded
    // user name and password with ":" and "@" when either is set, then host, ":" and port.
    static QString proxyVariableValue(const QNetworkProxy& proxy);

    Mode mode() const { return _mode; }
    StatusCode statusCode() const { return _statusCode; }
    State state() const { return _state; }
    bool enabled() const { return _enabled; }
    bool inProgress() const { return _state != Finished; }
    int proxiesFound() const { return _proxiesFound; }
    bool preferProxyConnections() const { return _preferProxyConnections; }
    void setPreferProxyConnections(bool value);
    ::PortChecker* portChecker() const;
    IPortChecker* portCheckerInterface() const { return _portChecker; }
    QString manualHostname() const { return _manualHostname; }
    int manualPort() const { return _manualPort; }
    QString manualUsername() const { return _manualUsername; }
    QString manualPassword() const { return _manualPassword; }
    bool proxyUsed() const;
    QString proxyHost() const { return _appliedProxy.hostName(); }
    int proxyPort() const { return _appliedProxy.port(); }
    Mode testingMode() const { return _testingMode; }
    QString testingUsername() const { return _testingProxy.user(); }
    QString testingPassword() const { return _testingProxy.password(); }
    bool canReapply() const { return _canReapply; }
    const QNetworkProxy& appliedProxy() const { return _appliedProxy; }
    const QNetworkProxy& testingProxy() const { return _testingProxy; }

signals:
    void modeChanged(ProxyManager::Mode mode);
    void statusCodeChanged(ProxyManager::StatusCode status);
    void stateChanged(ProxyManager::State state);
    void inProgressChanged(bool inProgress);
    void proxiesFoundChanged(int proxies);
    void preferProxyConnectionsChanged(bool preferProxyConnections);
    void portCheckerChanged(IPortChecker* portCheckerInterface);
    void proxySettingsChanged(QNetworkProxy proxy);
    void manualHostnameChanged();
    void manualPortChanged();
    void manualUsernameChanged();
    void manualPasswordChanged();
    void proxyUsedChanged();
    void proxyHostChanged();
    void proxyPortChanged();
    void askProxyCredentials(QString hostname, int port);
    void forceSettings();
    void testingModeChanged();
    void testingProxyInfoChanged();
    void testingUsernameChanged();
    void testingPasswordChanged();
    void canReapplyChanged();

public slots:
    void applyAutoDetect(bool forceChange = false);
    void applyNoProxy(bool forceChange = false);
    void applyManualProxy(
        QString server, int port, QString username, QString password, bool forceChange = false);
    void reapply(bool force = false);
    void forceApplyLastTestedSettings();
    void revert();
    void portCheckerFinished(bool success);
    void applyAuthInfo(QString user, QString password);
    void cancelAuthInfo();
    void cancel();

private slots:
    void handleProxyTesterResult(ProxyTester::Result result);
    void processProxyList(int index);
    void updateState();
    void updateCanReapply();

private:
    void setStatusAndState(StatusCode status, State state);
    void setPortChecker(IPortChecker* checker);
    void setProxiesList(const QList<QNetworkProxy>& list);
    void setTestingMode(Mode mode);
    void setTestingProxyInfo(const QNetworkProxy& proxy);
    void startProxyDiscovery();
    void tryNextAutoProxy();
    void startProxyTester();
    void requestProxyCredentials();
    void handleCredentials(const QString& key, const QString& data);
    // Drops the store's pending read and tests the proxy again with these credentials.
    void retestWithCredentials(const QString& user, const QString& password);
    void applyProxySettings();
    void setManual(const QString& host, int port, const QString& user, const QString& password);
    QString credentialsKey() const;

    Mode _mode = AutoDetectMode;
    StatusCode _statusCode = NoError;
    State _state = Finished;
    QString _manualHostname;
    int _manualPort = 0;
    QString _manualUsername;
    QString _manualPassword;
    bool _manualCredentialsLoaded = false;
    QList<QNetworkProxy> _candidates;
    QNetworkProxy _appliedProxy { QNetworkProxy::NoProxy };
    Mode _testingMode = AutoDetectMode;
    QNetworkProxy _testingProxy { QNetworkProxy::NoProxy };
    bool _canReapply = true;
    int _proxiesFound = 0;
    bool _proxiesFirst = false;
    bool _preferProxyConnections = false;
    PortCheckerDnsCache* _dnsCache = nullptr;
    QPointer<IPortChecker> _portChecker;
    QPointer<ProxyTester> _proxyTester;
    QPointer<QFutureWatcher<QList<QNetworkProxy>>> _discoveryWatcher;
    CredentialsPersistor* _persistor = nullptr;
    ProxySettingsCallbacks _callbacks;
    bool _enabled;
};
