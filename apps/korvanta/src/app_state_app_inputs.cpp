/*
 * Binds the state machine's inputs to the live application object, client service and crash
 * reporter. The constructor funnels their change signals into the single changed() signal, and the
 * getters ask the source object at the moment of the call, so no value is cached here. Calls in
 * the other direction are forwarded at once to the object concerned. The three pointers are not
 * owned and are used without a null check, so those objects must outlive every call made through
 * this one.
 */
#include "app_state_app_inputs.h"

#include "app.h"
#include "core/flog.h"
#include "crash/crash_reporter.h"
#include "media/proxy_manager.h"
#include "roomstate/room_model.h"
#include "service/client_service.h"

AppStateAppInputs::AppStateAppInputs(
    App* app, ClientService* clientService, CrashReporter* crashReporter, QObject* parent)
    : AppStateInputs(parent)
    , _app(app)
    , _clientService(clientService)
    , _crashReporter(crashReporter)
{
    // Signals are relayed straight into changed(), which carries no arguments: a listener learns
    // only that something moved and must read the getters again.
    connect(app, &AppCore::welcomeAcceptedChanged, this, &AppStateInputs::changed);
    connect(app, &App::updateStatusChanged, this, &AppStateInputs::changed);
    connect(clientService, &ClientService::errorCodeChanged, this, &AppStateInputs::changed);
    connect(clientService, &ClientService::stateChanged, this, &AppStateInputs::changed);
    connect(clientService, &ClientService::loggedInChanged, this, &AppStateInputs::changed);
    connect(clientService, &ClientService::validServiceChanged, this, &AppStateInputs::changed);
    connect(clientService, &ClientService::vanitySubdomainChanged, this, &AppStateInputs::changed);
    connect(clientService, &ClientService::isMagicLoginTokenChanged, this, &AppStateInputs::changed);
    connect(clientService, &ClientService::pendingDirectLinkJoinChanged, this, &AppStateInputs::changed);
    connect(clientService->roomModel(), &RoomModel::currentRoomChanged, this, &AppStateInputs::changed);
    connect(crashReporter, &CrashReporter::showCrashReportViewChanged, this, &AppStateInputs::changed);
    // The proxy manager may be absent. It has to exist by the time this constructor runs for its
    // signals to be relayed, although the getters look it up again on each call.
    if (ProxyManager* proxy = app->proxyManager()) {
        connect(proxy, &ProxyManager::stateChanged, this, &AppStateInputs::changed);
        connect(proxy, &ProxyManager::statusCodeChanged, this, &AppStateInputs::changed);
    }
}

bool AppStateAppInputs::welcomeAccepted() const
{
    return _app->welcomeAccepted();
}

bool AppStateAppInputs::showCrashReportView() const
{
    return _crashReporter->showCrashReportView();
}

bool AppStateAppInputs::quickSetupDisabled() const
{
    return _app->quickSetupDisabled();
}

Updater::Status AppStateAppInputs::updateStatus() const
{
    return _app->updateStatus();
}

bool AppStateAppInputs::networkCheckFinished() const
{
    const ProxyManager* proxy = _app->proxyManager();
    // Without a proxy manager there is no test to wait for, so this getter and
    // networkCheckSucceeded() both return true.
    return !proxy || proxy->state() == ProxyManager::Finished;
}

bool AppStateAppInputs::networkCheckSucceeded() const
{
    const ProxyManager* proxy = _app->proxyManager();
    // Looks at the status code alone, so the answer does not tell whether the test has ended;
    // combine it with networkCheckFinished().
    return !proxy || proxy->statusCode() == ProxyManager::NoError;
}

void AppStateAppInputs::revertProxy()
{
    // Without a proxy manager this call, like reapplyProxy() and cancelProxy(), does nothing.
    if (ProxyManager* proxy = _app->proxyManager())
        proxy->revert();
}

void AppStateAppInputs::reapplyProxy(bool force)
{
    if (ProxyManager* proxy = _app->proxyManager())
        proxy->reapply(force);
}

void AppStateAppInputs::cancelProxy()
{
    if (ProxyManager* proxy = _app->proxyManager())
        proxy->cancel();
}

ServiceError::Code AppStateAppInputs::serviceError() const
{
    return _clientService->errorCode();
}

bool AppStateAppInputs::loggedIn() const
{
    return _clientService->loggedIn();
}

bool AppStateAppInputs::validService() const
{
    return _clientService->validService();
}

bool AppStateAppInputs::connected() const
{
    return _clientService->state() == ClientService::Connected;
}

bool AppStateAppInputs::magicLogin() const
{
    // Either source is enough: with no magic token but a non-empty vanity subdomain the result is
    // still true.
    return _clientService->isMagicLoginToken() || !_clientService->vanitySubdomain().isEmpty();
}

bool AppStateAppInputs::magicJoin() const
{
    // Asks about the last join where magicLogin() asks about the token; a non-empty vanity
    // subdomain makes both true.
    return _clientService->lastJoinWithMagicToken() || !_clientService->vanitySubdomain().isEmpty();
}

bool AppStateAppInputs::pendingDirectJoin() const
{
    // The room id doubles as the flag: an empty id means that no direct join is waiting.
    return !_clientService->pendingDirectLinkRoomId().isEmpty();
}

bool AppStateAppInputs::hasCurrentRoom() const
{
    return _clientService->roomModel()->currentRoom() != nullptr;
}

void AppStateAppInputs::checkUpdates()
{
    _app->checkUpdates();
}

void AppStateAppInputs::setServiceEnabled(bool enabled)
{
    _clientService->setEnabled(enabled);
}

void AppStateAppInputs::setJoinAllowed(bool allowed)
{
    _clientService->setJoinAllowed(allowed);
}

void AppStateAppInputs::setSkipCrashReportView(bool skip)
{
    _crashReporter->setSkipCrashReportView(skip);
}

void AppStateAppInputs::setCrashAppState(const QString& state)
{
    _crashReporter->setAppState(state);
}

void AppStateAppInputs::setCrashAppStateView(const QString& view)
{
    _crashReporter->setAppStateView(view);
}
