#pragma once

// Where the client is in its launch and room life (`state`) and which full-window view the user
// sees (`viewState`). One decision per event-loop turn, re-evaluated after every input change.

#include <QObject>

#include "shutdown/shutdown_handler.h"

class App;
class AppStateInputs;
class ClientService;

class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(ViewState viewState READ viewState NOTIFY viewStateChanged)

public:
    enum State : int {
        StateLaunch = 0,
        StateNetworkCheck = 1,
        StateUpdateCheck = 2,
        StateLogin = 3,
        StatePostLogin = 4,
        StateRoomEnter = 5,
        StateConnectingRoom = 6,
        StateInRoom = 7,
        StateRoomError = 8,
        StateQuitting = 9,
    };
    Q_ENUM(State)

    enum ViewState : int {
        None = 0,
        Busy = 1,
        Welcome = 2,
        CrashReport = 3,
        VersionCheck = 4,
        VersionOutdated = 5,
        UpdateAvailable = 6,
        NetworkCheck = 7,
        NetworkError = 8,
        Login = 9,
        Home = 10,
        QuickSetup = 11,
        Connecting = 12,
        Stage = 13,
        RoomError = 14,
        MagicLoginToken = 15,
    };
    Q_ENUM(ViewState)

    // Reads the running client: `app`, `clientService` and the process's crash reporter.
    AppState(App* app, ShutdownRegistry& registry, ClientService* clientService, QObject* parent);
    // `inputs` is not owned and must outlive this object.
    AppState(AppStateInputs& inputs, ShutdownRegistry& registry, QObject* parent);
    ~AppState() override;

    State state() const { return _state; }
    ViewState viewState() const { return _viewState; }

    // One evaluation step. A failed decision is logged and changes nothing.
    void update();

    void setState(State state, const char* reason);
    void setViewState(ViewState viewState, const char* reason);

    // The enumeration key, "invalid" for a value without one.
    static QString stateName(State state);
    static QString viewStateName(ViewState viewState);

    // Whether an update check of this process has ended (set once, never cleared by the client).
    static bool updateCheckFinished();
    static void resetUpdateCheckFinishedForTesting();

public slots:
    void enterRoom();
    void gotoNetworkCheck();
    // Does nothing in this build.
    void debugSetState(AppState::State newState);

signals:
    void stateChanged(AppState::State state);
    void viewStateChanged(AppState::ViewState viewState);

private:
    struct Decision {
        bool isState = false;
        State state = StateLaunch;
        ViewState viewState = None;
        const char* reason = "";
    };
    static Decision newState(State state, const char* reason);
    static Decision newView(ViewState viewState, const char* reason);

    Decision processState();
    Decision processUpdateCheck();
    Decision processByState();

    State _state = StateLaunch;
    ViewState _viewState = None;
    bool _updateCheckStarted = false;
    bool _networkCheckActive = false;
    ShutdownMonitor _monitor;
    AppStateInputs& _inputs;
};

Q_DECLARE_METATYPE(AppState::State)
Q_DECLARE_METATYPE(AppState::ViewState)
