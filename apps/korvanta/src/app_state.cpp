/*
 * Decides which state the client is in and which view the user sees. An update first applies the
 * side effects of the current state, then has processState choose either a new state or a view,
 * and setState or setViewState carries that out. A state change queues another update, so a chain
 * of states takes several event-loop turns and rests once a view is chosen. What the decisions
 * need from outside comes through the inputs object and the shutdown monitor.
 */
#include "app_state.h"

#include <atomic>

#include <QMetaEnum>

#include "app_state_app_inputs.h"
#include "app_state_inputs.h"
#include "crash/crash_reporter.h"
#include "core/flog.h"

namespace {

// Shared by the whole process and not tied to one object, so an AppState created later does not
// wait for another check result.
std::atomic<bool> updateCheckFinishedFlag { false };

template <typename Enum> QString keyName(Enum value)
{
    const char* key = QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value));
    return key ? QString::fromLatin1(key) : QStringLiteral("invalid");
}

} // namespace

AppState::AppState(AppStateInputs& inputs, ShutdownRegistry& registry, QObject* parent)
    : QObject(parent)
    , _monitor(registry, this)
    , _inputs(inputs)
{
    qRegisterMetaType<AppState::State>("State");
    qRegisterMetaType<AppState::ViewState>("ViewState");

    // Queued, so that an evaluation starts from the event loop and not inside the code that
    // changed an input; update calls the inputs itself and could otherwise be re-entered.
    connect(&_inputs, &AppStateInputs::changed, this, &AppState::update, Qt::QueuedConnection);
    connect(&_monitor, &ShutdownMonitor::shutdownRequested, this, &AppState::update, Qt::QueuedConnection);
    // Drives the chain: a step from StateLaunch to StateNetworkCheck queues the update that starts
    // the proxy work. View changes queue nothing, so the chain ends there.
    connect(this, &AppState::stateChanged, this, &AppState::update, Qt::QueuedConnection);

    // Not queued: the crash data names the new state before setState returns.
    connect(this, &AppState::stateChanged, this, [this](State state) {
        _inputs.setSkipCrashReportView(state == StateQuitting);
        _inputs.setCrashAppState(stateName(state));
    });
    connect(this, &AppState::viewStateChanged, this,
        [this](ViewState viewState) { _inputs.setCrashAppStateView(viewStateName(viewState)); });
}

// The inputs must exist before the other constructor can take a reference to them, and they start
// without a parent because this object is not built yet.
AppState::AppState(App* app, ShutdownRegistry& registry, ClientService* clientService, QObject* parent)
    : AppState(*new AppStateAppInputs(app, clientService, CrashReporter::instance(), nullptr), registry, parent)
{
    // Ownership is taken here, so the inputs are deleted with this object.
    _inputs.setParent(this);
}

AppState::~AppState() = default;

QString AppState::stateName(State state)
{
    return keyName(state);
}

QString AppState::viewStateName(ViewState viewState)
{
    return keyName(viewState);
}

bool AppState::updateCheckFinished()
{
    return updateCheckFinishedFlag.load();
}

void AppState::resetUpdateCheckFinishedForTesting()
{
    updateCheckFinishedFlag.store(false);
}

void AppState::update()
{
    // Shutdown goes before the side effects and every other rule. The state change queues another
    // update, which then passes this test and cancels a running proxy check.
    if (_monitor.isShuttingDown() && _state != StateQuitting) {
        setState(StateQuitting, "app is quitting");
        return;
    }

    // Proxy work is tied to entering and leaving StateNetworkCheck, not to each evaluation. The
    // member remembers the last value handled, so further updates in the same state do not restart
    // it.
    const bool active = _state == StateNetworkCheck;
    if (active != _networkCheckActive) {
        _networkCheckActive = active;
        if (active) {
            _inputs.revertProxy();
            _inputs.reapplyProxy(false);
        } else {
            _inputs.cancelProxy();
        }
    }

    // Relies on the numeric order of the states: 0 to 2 keep the service off, 3 (StateLogin) and
    // above turn it on. Reordering the enum would change this.
    _inputs.setServiceEnabled(_state > StateUpdateCheck);
    // Uses the state before this turn's decision; a move to StateConnectingRoom below allows
    // joining only in the queued update that follows.
    _inputs.setJoinAllowed(_state == StateConnectingRoom || _state == StateInRoom);

    // Called from the event loop: a failed decision must not travel through Qt's frames.
    Decision decision;
    try {
        decision = processState();
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e);
        return;
    }
    // A step changes the state or the view, not both. After a state change the old view stays
    // until a later turn chooses another.
    if (decision.isState)
        setState(decision.state, decision.reason);
    else
        setViewState(decision.viewState, decision.reason);
}

void AppState::setState(State state, const char* reason)
{
    if (state == _state)
        return;
    FLOG_INFO << "state changed" << flog::objField(this) << flog::field("previous", stateName(_state))
              << flog::field("new", stateName(state)) << flog::field("reason", reason);
    // Stored before the signal, because slots called directly may read the state.
    _state = state;
    emit stateChanged(state);
}

void AppState::setViewState(ViewState viewState, const char* reason)
{
    if (viewState == _viewState)
        return;
    FLOG_INFO << "viewState changed" << flog::objField(this)
              << flog::field("previous", viewStateName(_viewState))
              << flog::field("new", viewStateName(viewState)) << flog::field("state", stateName(_state))
              << flog::field("reason", reason);
    _viewState = viewState;
    emit viewStateChanged(viewState);
}

void AppState::enterRoom()
{
    // StateRoomEnter rests in the quick setup view until this call moves it on; a call in another
    // state is refused.
    if (_state != StateRoomEnter) {
        FLOG_ERROR << "enterRoom was called but app is in an unexpected state" << flog::objField(this)
                   << flog::field("state", stateName(_state));
        return;
    }
    setState(StateConnectingRoom, "enterRoom was called");
}

void AppState::gotoNetworkCheck()
{
    // Allowed from any state. Coming from another state, the queued update starts the proxy work
    // anew; within StateNetworkCheck nothing happens.
    setState(StateNetworkCheck, "gotoNetworkCheck was called");
}

void AppState::debugSetState(AppState::State) { }

AppState::Decision AppState::newState(State state, const char* reason)
{
    return Decision { true, state, None, reason };
}

AppState::Decision AppState::newView(ViewState viewState, const char* reason)
{
    // The state given here is only a filler, as update ignores it when isState is false.
    return Decision { false, StateLaunch, viewState, reason };
}

AppState::Decision AppState::processState()
{
    if (_monitor.isShuttingDown())
        return newState(StateQuitting, "quitting");
    // Must come before the outdated test: while that error is set, the test would keep asking for
    // the state already held, and no view would be chosen.
    if (_state == StateUpdateCheck)
        return processUpdateCheck();
    if (_inputs.serviceError() == ServiceError::Code::VersionOutdated)
        return newState(StateUpdateCheck, "version outdated");
    return processByState();
}

AppState::Decision AppState::processUpdateCheck()
{
    // Each evaluation in this state passes here, so the flag keeps the check from being requested
    // again; it is not reset on a later return to the state.
    if (!_updateCheckStarted) {
        _updateCheckStarted = true;
        _inputs.checkUpdates();
    }
    // While this error is set there is no way to login, not even after a finished check.
    if (_inputs.serviceError() == ServiceError::Code::VersionOutdated)
        return newView(VersionOutdated, "version outdated, but no update found");
    if (updateCheckFinishedFlag.load())
        return newState(StateLogin, "update check was already finished");

    switch (_inputs.updateStatus()) {
    case Updater::Status::Checking:
        return newView(VersionCheck, "updater still running");
    case Updater::Status::UpdateAvailable:
    case Updater::Status::Downloading:
    case Updater::Status::UpdateReady:
    case Updater::Status::Started:
        return newView(UpdateAvailable, "update available");
    default:
        // Any other status, such as NoUpdateAvailable, Failed or UpdateSkipped, ends the check, so
        // a failed check does not keep the user from logging in.
        updateCheckFinishedFlag.store(true);
        return newState(StateLogin, "update check finished");
    }
}

// In each state the first matching rule wins, so the order of the tests is part of the behaviour.
// Without a login or a valid service, StateRoomEnter goes to StatePostLogin, then StateLogin, then
// the Login view, one step per turn.
AppState::Decision AppState::processByState()
{
    const ServiceError::Code error = _inputs.serviceError();
    const bool fatal = ServiceError::isFatal(error);

    switch (_state) {
    case StateLaunch:
        if (!_inputs.welcomeAccepted())
            return newView(Welcome, "welcome not accepted");
        if (_inputs.showCrashReportView())
            return newView(CrashReport, "showCrashReportView is true");
        return newState(StateNetworkCheck, "launch state is done");
    case StateNetworkCheck:
        if (_inputs.networkCheckFinished()) {
            if (!_inputs.networkCheckSucceeded())
                return newView(NetworkError, "proxy manager did not finish successfully (error or cancel)");
            return newState(StateUpdateCheck, "network check finished with no error");
        }
        // During a retry the error view stays up instead of switching back to the progress view.
        if (_viewState == NetworkError)
            return newView(NetworkError, "proxy manager not finished yet, staying in NetworkError view");
        return newView(NetworkCheck, "proxy manager not finished yet");
    case StateUpdateCheck:
        return processUpdateCheck();
    case StateLogin:
        // Tested first, since a valid service address would otherwise lead on to the room with the
        // outdated token.
        if (_inputs.magicLogin() && error == ServiceError::Code::TokenOutdated)
            return newView(MagicLoginToken, "magic login but token was found to be outdated");
        if (_inputs.loggedIn())
            return newState(StatePostLogin, "already logged in");
        if (_inputs.validService())
            return newState(StateRoomEnter, "service url is valid");
        if (_inputs.magicLogin())
            return newView(MagicLoginToken, "in magic token login and waiting for authentication status");
        return newView(Login, "not logged in yet");
    case StatePostLogin:
        // Tested before the login, so a user with a valid room link gets in without being logged
        // in.
        if (_inputs.validService())
            return newState(StateRoomEnter, "service url is valid");
        if (!_inputs.loggedIn())
            return newState(StateLogin, "no valid service url and not logged in");
        if (_inputs.pendingDirectJoin())
            return newView(Busy, "logged-in but pending direct join");
        return newView(Home, "no valid service url but already logged in");
    case StateRoomEnter:
        if (fatal)
            return newState(StateRoomError, "error while trying to enter room");
        if (!_inputs.validService())
            return newState(StatePostLogin, "no valid service url");
        if (_inputs.quickSetupDisabled())
            return newState(StateConnectingRoom, "quick setup is disabled");
        if (_inputs.hasCurrentRoom())
            return newView(QuickSetup, "user wants to see quick setup and current room details are fetched");
        return newView(Connecting, "room enter but missing current room details");
    case StateConnectingRoom:
        // Here the connection is tested before the error, in StateInRoom the error comes first.
        // With both set, the client passes through StateInRoom and reaches StateRoomError one turn
        // later.
        if (_inputs.connected())
            return newState(StateInRoom, "clientService connected");
        if (fatal)
            return newState(StateRoomError, "clientService has a fatal error");
        if (!_inputs.validService())
            return newState(StatePostLogin, "no valid service url");
        return newView(Connecting, "client service is connecting");
    case StateInRoom:
        if (fatal)
            return newState(StateRoomError, "clientService has a fatal error");
        if (!_inputs.validService())
            return newState(StatePostLogin, "service url is not valid");
        // A lost connection without a fatal error goes back to connecting and does not leave the
        // room flow.
        if (!_inputs.connected())
            return newState(StateConnectingRoom, "connection lost");
        return newView(Stage, "clientService connected");
    case StateRoomError:
        if (error == ServiceError::Code::NoError)
            return newState(StatePostLogin, "room error cleared");
        if (_inputs.magicJoin() && error == ServiceError::Code::TokenOutdated)
            return newState(StateLogin, "room error occured and using magic join token");
        return newView(RoomError, "room error is set");
    case StateQuitting:
        return newView(None, "quitting");
    }
    // Every enum value returns above, so only a value outside the enum gets here; update catches
    // the exception, logs it and keeps state and view.
    throw FLOG_OBJ_EXCEPTION(this, "train reached the end of the line in processState")
        << flog::field("state", stateName(_state));
}
