#include "media/proxy_manager.h"

#include <QMetaEnum>
#include <QNetworkProxyFactory>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <memory>

#include "base/flog_network.h"
#include "core/buildinfo.h"
#include "core/console.h"
#include "core/deployment.h"
#include "core/flog.h"
#include "media/port_checker_dns_cache.h"
#include "service/credentials_manager.h"
#include "shutdown/shutdown_handler.h"

namespace {

struct ModeName {
    ProxyManager::Mode mode;
    const char* name;
};
constexpr ModeName modeNames[] = {
    { ProxyManager::AutoDetectMode, "AutoDetect" },
    { ProxyManager::NoProxyMode, "NoProxy" },
    { ProxyManager::ManualMode, "Manual" },
};

QString environmentValue(const char* lower, const char* upper)
{
    QString value = qEnvironmentVariable(lower);
    if (value.isEmpty() && upper) {
        value = qEnvironmentVariable(upper);
    }
    return value;
}

// An HTTP proxy from a variable's value ("host:port" or "http://user:password@host:port"); a
// proxy of type NoProxy for anything else.
QNetworkProxy proxyFromVariable(const QString& value)
{
    if (value.isEmpty()) {
        return QNetworkProxy(QNetworkProxy::NoProxy);
    }
    QUrl url(value.contains(QLatin1String("://")) ? value : QStringLiteral("http://") + value);
    if (!url.isValid() || url.scheme().toLower() != QLatin1String("http") || url.host().isEmpty()) {
        return QNetworkProxy(QNetworkProxy::NoProxy);
    }
    return QNetworkProxy(QNetworkProxy::HttpProxy, url.host(), quint16(url.port(8080)),
        url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded));
}

bool exempt(const QString& noProxy, const QString& host)
{
    const QString name = host.toLower();
    for (QString entry : noProxy.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        entry = entry.trimmed().toLower();
        if (entry == QLatin1String("*")) {
            return true;
        }
        const int colon = entry.lastIndexOf(QLatin1Char(':'));
        if (colon > 0 && !entry.contains(QLatin1Char(']')) && entry.count(QLatin1Char(':')) == 1) {
            entry.truncate(colon);
        }
        while (entry.startsWith(QLatin1Char('.'))) {
            entry.remove(0, 1);
        }
        if (!entry.isEmpty() && (name == entry || name.endsWith(QLatin1Char('.') + entry))) {
            return true;
        }
    }
    return false;
}

QString credentialValue(const QNetworkProxy& proxy)
{
    return proxy.user() + QLatin1Char(':') + proxy.password();
}

} // namespace

// ---- environment stand-in for the system proxy configuration ----

ProxyEnvironment ProxyEnvironment::fromProcess()
{
    ProxyEnvironment environment;
    environment.httpProxy = environmentValue("http_proxy", nullptr);
    environment.httpsProxy = environmentValue("https_proxy", "HTTPS_PROXY");
    environment.noProxy = environmentValue("no_proxy", "NO_PROXY");
    return environment;
}

QList<QNetworkProxy> ProxyEnvironment::proxiesFor(const QUrl& url) const
{
    const QString scheme = url.scheme().toLower();
    QString value;
    if (scheme == QLatin1String("http")) {
        value = httpProxy;
    } else if (scheme == QLatin1String("https")) {
        value = httpsProxy.isEmpty() ? httpProxy : httpsProxy;
    }
    if (value.isEmpty() || exempt(noProxy, url.host())) {
        return {};
    }
    const QNetworkProxy proxy = proxyFromVariable(value);
    if (proxy.type() != QNetworkProxy::HttpProxy) {
        return {};
    }
    return { proxy };
}

// ---- manager ----

ProxyManager::ProxyManager(ShutdownRegistry* registry,
    CredentialsPersistorCreateFunc credentialsPersistorCreateFunc, ProxySettingsCallbacks callbacks,
    bool enabled, QObject* parent)
    : QObject(parent)
    , _dnsCache(new PortCheckerDnsCache(this))
    , _callbacks(std::move(callbacks))
    , _enabled(enabled)
{
    if (registry) {
        connect(registry, &ShutdownRegistry::shutdownRequested, this, &ProxyManager::cancel);
    }
    connect(this, &ProxyManager::stateChanged, this, &ProxyManager::updateState, Qt::DirectConnection);
    connect(
        this, &ProxyManager::forceSettings, this, [this] { setStatusAndState(NoError, Finished); },
        Qt::QueuedConnection);
    connect(this, &ProxyManager::testingModeChanged, this, &ProxyManager::updateCanReapply);
    connect(this, &ProxyManager::testingProxyInfoChanged, this, &ProxyManager::updateCanReapply);

    if (!_callbacks.portCheckerCreateFunc) {
        _callbacks.portCheckerCreateFunc = [](QObject* owner, PortCheckerDnsCache* cache) -> IPortChecker* {
            return new ::PortChecker(true, cache, owner);
        };
    }
    if (!_callbacks.systemProxyQueryFunc) {
        // The environment as it is now, before this manager writes any of it.
        const ProxyEnvironment environment = ProxyEnvironment::fromProcess();
        _callbacks.systemProxyQueryFunc = [environment](const QList<QUrl>& urls) {
            QList<QNetworkProxy> proxies;
            for (const QUrl& url : urls) {
                proxies.append(environment.proxiesFor(url));
            }
            return proxies;
        };
    }
    if (!_callbacks.proxyTesterCreateFunc) {
        _callbacks.proxyTesterCreateFunc = [](QObject* owner) { return new ProxyTester(owner); };
    }

    if (_callbacks.settingsLoadFunc) {
        const ProxySettings settings = _callbacks.settingsLoadFunc();
        const int mode
            = settings.mode >= AutoDetectMode && settings.mode <= ManualMode ? settings.mode : AutoDetectMode;
        _mode = _testingMode = static_cast<Mode>(mode);
        _manualHostname = settings.manualHostname;
        _manualPort = settings.manualPort;
        _preferProxyConnections = settings.preferProxyConnections;
    }
    if (!_enabled) {
        FLOG_INFO << "ProxyManager is disabled; setting NoProxyMode" << flog::objField(this);
        _mode = _testingMode = NoProxyMode;
    }
    if (credentialsPersistorCreateFunc) {
        _persistor = credentialsPersistorCreateFunc(this);
    }
    if (_persistor) {
        connect(_persistor, &CredentialsPersistor::requestedData, this, &ProxyManager::handleCredentials);
        if (_mode == ManualMode) {
            requestProxyCredentials();
        }
    }
    QNetworkProxy::setApplicationProxy(_appliedProxy);
}

ProxyManager::~ProxyManager() = default;

int ProxyManager::effectivePort(int port)
{
    return QNetworkProxy::applicationProxy().type() == QNetworkProxy::NoProxy ? port : 443;
}

QString ProxyManager::proxyModeToString(int mode)
{
    for (const ModeName& entry : modeNames) {
        if (entry.mode == mode) {
            return QString::fromLatin1(entry.name);
        }
    }
    return QStringLiteral("unknown");
}

int ProxyManager::proxyModeFromString(const QString& text, int defaultMode)
{
    for (const ModeName& entry : modeNames) {
        if (text == QLatin1String(entry.name)) {
            return entry.mode;
        }
    }
    return defaultMode;
}

QString ProxyManager::proxyVariableValue(const QNetworkProxy& proxy)
{
    if (proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy) {
        return QString();
    }
    QString value = QStringLiteral("http://");
    if (!proxy.user().isEmpty() || !proxy.password().isEmpty()) {
        value += QString::fromLatin1(QUrl::toPercentEncoding(proxy.user())) + QLatin1Char(':')
            + QString::fromLatin1(QUrl::toPercentEncoding(proxy.password())) + QLatin1Char('@');
    }
    return value + proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
}

::PortChecker* ProxyManager::portChecker() const
{
    return qobject_cast<::PortChecker*>(_portChecker.data());
}

bool ProxyManager::proxyUsed() const
{
    return _appliedProxy.type() != QNetworkProxy::NoProxy
        && _appliedProxy.type() != QNetworkProxy::DefaultProxy;
}

void ProxyManager::setStatusAndState(StatusCode status, State state)
{
    if (status != _statusCode) {
        _statusCode = status;
        emit statusCodeChanged(status);
    }
    if (state == _state) {
        return;
    }
    const State previous = _state;
    FLOG_DEBUG << "proxy manager changing states" << flog::objField(this) << flog::field("previous", previous)
               << flog::field("new", state) << flog::field("statusCode", _statusCode);
    _state = state;
    emit stateChanged(state);
    if (previous == Finished || _state == Finished) {
        emit inProgressChanged(_state != Finished);
    }
}

void ProxyManager::updateState()
{
    switch (_state) {
    case PortChecker: {
        IPortChecker* checker = _callbacks.portCheckerCreateFunc(this, _dnsCache);
        connect(checker, &IPortChecker::finished, this, &ProxyManager::portCheckerFinished);
        checker->start();
        setPortChecker(checker);
        break;
    }
    case FindProxy:
        startProxyDiscovery();
        break;
    case ProxyAuth:
        break;
    case Finished:
        if (_statusCode == NoError) {
            applyProxySettings();
        }
        if (_statusCode == Cancelled && _portChecker && _portChecker->isRunning()) {
            setPortChecker(nullptr);
        }
        break;
    case Manual:
        setPortChecker(nullptr);
        startProxyTester();
        break;
    case Force:
        emit forceSettings();
        break;
    }
}

void ProxyManager::setPortChecker(IPortChecker* checker)
{
    if (checker == _portChecker) {
        return;
    }
    if (_portChecker) {
        disconnect(_portChecker, nullptr, this, nullptr);
        _portChecker->deleteLater();
    }
    _portChecker = checker;
    emit portCheckerChanged(checker);
}

void ProxyManager::setTestingMode(Mode mode)
{
    if (mode == _testingMode) {
        return;
    }
    _testingMode = mode;
    emit testingModeChanged();
}

void ProxyManager::setTestingProxyInfo(const QNetworkProxy& proxy)
{
    if (proxy == _testingProxy && proxy.user() == _testingProxy.user()
        && proxy.password() == _testingProxy.password()) {
        return;
    }
    const QNetworkProxy previous = _testingProxy;
    _testingProxy = proxy;
    emit testingProxyInfoChanged();
    if (previous.user() != proxy.user()) {
        emit testingUsernameChanged();
    }
    if (previous.password() != proxy.password()) {
        emit testingPasswordChanged();
    }
}

void ProxyManager::updateCanReapply()
{
    const bool can
        = !(_testingMode == ManualMode && (_testingProxy.hostName().isEmpty() || _testingProxy.port() == 0));
    if (can != _canReapply) {
        _canReapply = can;
        emit canReapplyChanged();
    }
}

void ProxyManager::applyAutoDetect(bool forceChange)
{
    if (_state != Finished) {
        FLOG_ERROR << "invalid state on entering applyAutoDetect" << flog::objField(this)
                   << flog::field("state", _state);
        return;
    }
    FLOG_INFO << "starting auto detect connection check" << flog::objField(this)
              << flog::field("preferProxyConnections", _preferProxyConnections)
              << flog::field("forceChange", forceChange);
    setProxiesList({});
    setTestingMode(AutoDetectMode);
    setTestingProxyInfo(QNetworkProxy(QNetworkProxy::NoProxy));
    State next = Force;
    if (!forceChange) {
        _proxiesFirst = _preferProxyConnections;
        next = _proxiesFirst ? FindProxy : PortChecker;
    }
    setStatusAndState(NoError, next);
}

void ProxyManager::applyNoProxy(bool forceChange)
{
    if (_state != Finished) {
        FLOG_ERROR << "invalid state on entering applyNoProxy" << flog::objField(this)
                   << flog::field("state", _state);
        return;
    }
    setProxiesList({});
    setTestingMode(NoProxyMode);
    setTestingProxyInfo(QNetworkProxy(QNetworkProxy::NoProxy));
    FLOG_INFO << "starting no proxy connection check" << flog::objField(this)
              << flog::field("forceChange", forceChange);
    setStatusAndState(NoError, forceChange ? Force : PortChecker);
}

void ProxyManager::applyManualProxy(
    QString server, int port, QString username, QString password, bool forceChange)
{
    if (_state != Finished) {
        FLOG_ERROR << "invalid state on entering applyManualProxy" << flog::objField(this)
                   << flog::field("state", _state);
        return;
    }
    setProxiesList({});
    setTestingMode(ManualMode);
    const QNetworkProxy proxy(QNetworkProxy::HttpProxy, server, quint16(port), username, password);
    setTestingProxyInfo(proxy);
    if (proxy.hostName().isEmpty() || proxy.port() == 0) {
        FLOG_DEBUG << "will not apply manual proxy because information is missing" << flog::objField(this)
                   << flog::field("proxy", proxy);
        return;
    }
    FLOG_INFO << "starting manual proxy connection check" << flog::objField(this)
              << flog::field("forceChange", forceChange) << flog::field("server", server)
              << flog::field("port", port);
    setStatusAndState(NoError, forceChange ? Force : Manual);
}

void ProxyManager::reapply(bool force)
{
    if (_state != Finished) {
        FLOG_ERROR << "ProxyManager will not reapply because it is in progress" << flog::objField(this)
                   << flog::field("state", _state) << flog::field("force", force);
        return;
    }
    switch (_testingMode) {
    case AutoDetectMode:
        applyAutoDetect(force);
        break;
    case NoProxyMode:
        applyNoProxy(force);
        break;
    case ManualMode:
        applyManualProxy(_testingProxy.hostName(), _testingProxy.port(), _testingProxy.user(),
            _testingProxy.password(), force);
        break;
    }
}

void ProxyManager::forceApplyLastTestedSettings()
{
    FLOG_INFO << "will force apply last tested settings" << flog::objField(this)
              << flog::field("testingMode", _testingMode) << flog::field("testingProxyInfo", _testingProxy);
    reapply(true);
}

void ProxyManager::revert()
{
    cancel();
    setTestingMode(_mode);
    switch (_mode) {
    case AutoDetectMode:
        setTestingProxyInfo(QNetworkProxy());
        break;
    case NoProxyMode:
        setTestingProxyInfo(QNetworkProxy(QNetworkProxy::NoProxy));
        break;
    case ManualMode:
        setTestingProxyInfo(QNetworkProxy(QNetworkProxy::HttpProxy, _manualHostname, quint16(_manualPort),
            _manualUsername, _manualPassword));
        break;
    }
    setStatusAndState(NoError, Finished);
}

void ProxyManager::cancel()
{
    if (_discoveryWatcher) {
        disconnect(_discoveryWatcher, nullptr, this, nullptr);
        _discoveryWatcher->deleteLater();
        _discoveryWatcher = nullptr;
    }
    _candidates.clear();
    if (_proxyTester) {
        disconnect(_proxyTester, nullptr, this, nullptr);
        _proxyTester->deleteLater();
        _proxyTester = nullptr;
    }
    if (_persistor) {
        _persistor->abortJob();
    }
    setStatusAndState(Cancelled, Finished);
}

void ProxyManager::portCheckerFinished(bool success)
{
    FLOG_DEBUG << "port checker reporting finished" << flog::objField(this)
               << flog::field("success", success);
    if (success) {
        setTestingProxyInfo(QNetworkProxy(QNetworkProxy::NoProxy));
        setStatusAndState(NoError, Finished);
        return;
    }
    switch (_testingMode) {
    case AutoDetectMode:
        if (_proxiesFirst) {
            setStatusAndState(Error, Finished);
        } else {
            setStatusAndState(_statusCode, FindProxy);
        }
        break;
    case NoProxyMode:
        setStatusAndState(Error, Finished);
        break;
    case ManualMode:
        break;
    }
}

void ProxyManager::startProxyDiscovery()
{
    auto* watcher = new QFutureWatcher<QList<QNetworkProxy>>(this);
    connect(watcher, &QFutureWatcherBase::resultReadyAt, this, &ProxyManager::processProxyList);
    _discoveryWatcher = watcher;
    const QString host = deployment::proxyQueryHost();
    const QList<QUrl> urls { QUrl(QStringLiteral("http://") + host),
        QUrl(QStringLiteral("https://") + host) };
    // The query may block (a system configuration may fetch a script): it runs on the pool and
    // touches nothing of the manager.
    auto promise = std::make_shared<QPromise<QList<QNetworkProxy>>>();
    watcher->setFuture(promise->future());
    promise->start();
    QThreadPool::globalInstance()->start([promise, query = _callbacks.systemProxyQueryFunc, urls] {
        promise->addResult(query(urls));
        promise->finish();
    });
}

void ProxyManager::processProxyList(int index)
{
    auto* watcher = _discoveryWatcher.data();
    if (!watcher) {
        return;
    }
    setProxiesList(watcher->resultAt(index));
    disconnect(watcher, nullptr, this, nullptr);
    watcher->deleteLater();
    _discoveryWatcher = nullptr;
    if (!_candidates.isEmpty()) {
        setPortChecker(nullptr);
        tryNextAutoProxy();
    } else if (_proxiesFirst) {
        setStatusAndState(NoError, PortChecker);
    } else {
        tryNextAutoProxy();
    }
}

void ProxyManager::setProxiesList(const QList<QNetworkProxy>& list)
{
    _candidates = list;
    const int size = int(list.size());
    FLOG_DEBUG << "processing proxy list" << flog::objField(this) << flog::field("proxiesFound", size);
    if (size != _proxiesFound) {
        _proxiesFound = size;
        emit proxiesFoundChanged(size);
    }
}

void ProxyManager::tryNextAutoProxy()
{
    if (_candidates.isEmpty()) {
        FLOG_DEBUG << "ran out of proxies to try" << flog::objField(this);
        setStatusAndState(Error, Finished);
        return;
    }
    setTestingProxyInfo(_candidates.takeFirst());
    startProxyTester();
}

void ProxyManager::startProxyTester()
{
    if (_proxyTester) {
        disconnect(_proxyTester, nullptr, this, nullptr);
        _proxyTester->deleteLater();
    }
    _proxyTester = _callbacks.proxyTesterCreateFunc(this);
    connect(_proxyTester, &ProxyTester::finished, this, &ProxyManager::handleProxyTesterResult);
    _proxyTester->startTest(_testingProxy);
}

void ProxyManager::handleProxyTesterResult(ProxyTester::Result result)
{
    FLOG_DEBUG << "proxy tester result" << flog::objField(this) << flog::field("result", result);
    switch (result) {
    case ProxyTester::SUCCESS:
        setStatusAndState(NoError, Finished);
        break;
    case ProxyTester::FAILURE:
        if (_testingMode == AutoDetectMode) {
            tryNextAutoProxy();
        } else {
            setStatusAndState(Error, Finished);
        }
        break;
    case ProxyTester::AUTH_REQUIRED: {
        bool known = (_testingMode == ManualMode && _manualCredentialsLoaded) || _state == ProxyAuth;
        if (!known) {
            known = !_testingProxy.user().isEmpty() || !_testingProxy.password().isEmpty();
        }
        setStatusAndState(_statusCode, ProxyAuth);
        if (known) {
            emit askProxyCredentials(_testingProxy.hostName(), _testingProxy.port());
        } else {
            requestProxyCredentials();
        }
        break;
    }
    }
}

QString ProxyManager::credentialsKey() const
{
    switch (_testingMode) {
    case ManualMode:
        return buildinfo::productName() + QStringLiteral("-proxy://manual");
    case AutoDetectMode:
        return buildinfo::productName()
            + QStringLiteral("-proxy://%1:%2").arg(_testingProxy.hostName()).arg(_testingProxy.port());
    case NoProxyMode:
        break;
    }
    return QString();
}

void ProxyManager::requestProxyCredentials()
{
    const QString key = credentialsKey();
    FLOG_DEBUG << "requesting proxy credentials from persistor" << flog::objField(this)
               << flog::field("key", key);
    if (!_persistor) {
        handleCredentials(key, QString());
        return;
    }
    _persistor->requestData(key);
}

void ProxyManager::handleCredentials(const QString& key, const QString& data)
{
    Q_UNUSED(key)
    const int colon = data.indexOf(QLatin1Char(':'));
    const QString user = colon < 0 ? QString() : data.left(colon);
    const QString password = colon < 0 ? QString() : data.mid(colon + 1);
    if (_testingMode == ManualMode && !_manualCredentialsLoaded) {
        _manualCredentialsLoaded = true;
        setManual(_manualHostname, _manualPort, user, password);
    }
    if (_state == ProxyAuth) {
        retestWithCredentials(user, password);
    }
}

void ProxyManager::retestWithCredentials(const QString& user, const QString& password)
{
    if (_persistor) {
        _persistor->abortJob();
    }
    QNetworkProxy proxy = _testingProxy;
    proxy.setUser(user);
    proxy.setPassword(password);
    setTestingProxyInfo(proxy);
    startProxyTester();
}

void ProxyManager::applyAuthInfo(QString user, QString password)
{
    if (_state != ProxyAuth) {
        FLOG_ERROR << "invalid state while in applyAuthInfo" << flog::objField(this)
                   << flog::field("state", _state);
        return;
    }
    retestWithCredentials(user, password);
}

void ProxyManager::cancelAuthInfo()
{
    setStatusAndState(Error, Finished);
}

void ProxyManager::setManual(const QString& host, int port, const QString& user, const QString& password)
{
    if (host != _manualHostname) {
        _manualHostname = host;
        emit manualHostnameChanged();
    }
    if (port != _manualPort) {
        _manualPort = port;
        emit manualPortChanged();
    }
    if (user != _manualUsername) {
        _manualUsername = user;
        emit manualUsernameChanged();
    }
    if (password != _manualPassword) {
        _manualPassword = password;
        emit manualPasswordChanged();
    }
}

void ProxyManager::applyProxySettings()
{
    if (_portChecker) {
        setPortChecker(nullptr);
    }
    if (_testingMode != _mode) {
        _mode = _testingMode;
        emit modeChanged(_mode);
    }
    const QNetworkProxy previous = _appliedProxy;
    const bool replaced = !(_testingProxy == _appliedProxy && _testingProxy.user() == _appliedProxy.user()
        && _testingProxy.password() == _appliedProxy.password());
    if (replaced) {
        FLOG_DEBUG << "proxy settings changed" << flog::objField(this) << flog::field("previous", previous)
                   << flog::field("new", _testingProxy);
        _appliedProxy = _testingProxy;
        // gRPC reads grpc_proxy before https_proxy, so writing it keeps a user's own https_proxy
        // from overriding the tested choice.
        const QString value = proxyVariableValue(_appliedProxy);
        utils::setEnvironmentVariable(QStringLiteral("http_proxy"), value);
        utils::setEnvironmentVariable(QStringLiteral("grpc_proxy"), value);
        if (_appliedProxy.user().contains(QLatin1Char('@'))
            || _appliedProxy.password().contains(QLatin1Char('@'))) {
            // gRPC decodes the value before it splits off the credentials at "@".
            FLOG_WARNING << "proxy credentials hold '@'; gRPC channels will not use the proxy"
                         << flog::objField(this);
        }
        QNetworkProxy::setApplicationProxy(_appliedProxy);
    }
    if (_mode == ManualMode) {
        setManual(
            _appliedProxy.hostName(), _appliedProxy.port(), _appliedProxy.user(), _appliedProxy.password());
    }
    if (proxyUsed()
        != (previous.type() != QNetworkProxy::NoProxy && previous.type() != QNetworkProxy::DefaultProxy)) {
        emit proxyUsedChanged();
    }
    if (previous.hostName() != _appliedProxy.hostName()) {
        emit proxyHostChanged();
    }
    if (previous.port() != _appliedProxy.port()) {
        emit proxyPortChanged();
    }
    if (replaced) {
        emit proxySettingsChanged(_appliedProxy);
    }
    if (_mode == NoProxyMode) {
        return;
    }
    if (!_appliedProxy.hostName().isEmpty() && _appliedProxy.port() != 0) {
        if (_persistor) {
            _persistor->storeData(credentialsKey(), credentialValue(_appliedProxy));
        }
    } else if (_mode == ManualMode) {
        FLOG_WARNING << "request to save credentials for invalid proxy" << flog::objField(this)
                     << flog::field("mode", _mode);
    }
}

void ProxyManager::setPreferProxyConnections(bool value)
{
    if (value == _preferProxyConnections) {
        return;
    }
    FLOG_DEBUG << "changing preferProxyConnections" << flog::objField(this)
               << flog::field("preferProxyConnections", value);
    _preferProxyConnections = value;
    emit preferProxyConnectionsChanged(value);
}
