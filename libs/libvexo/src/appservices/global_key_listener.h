#pragma once

// Key presses and releases anywhere on the desktop, also while another application has the focus
// (push-to-talk and the recording of its keys). One listener per process, created by the
// application; its users reach it through GlobalKeyListener::instance(). The desktop-wide hook
// sits behind GlobalKeyHook (the X11 RECORD back end in global_key_hook_x11.cpp); it is installed
// with the first registration and removed with the last one. Events are only observed.

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>

class GlobalKeyListener;

// A desktop-wide source of key events. It calls owner.onKeyEvent on the main thread for every key
// event it sees, and owner.onHookFailed when it stops working after a successful install.
class GlobalKeyHook {
public:
    virtual ~GlobalKeyHook() = default;
    // False with the reason in `error` when the hook cannot run.
    virtual bool install(GlobalKeyListener& owner, QString& error) = 0;
    virtual void remove() = 0;
};

// The platform's hook.
std::unique_ptr<GlobalKeyHook> createGlobalKeyHook();

class GlobalKeyListener : public QObject {
    Q_OBJECT
public:
    enum Status { Inactive = 0, Active = 1, Failed = 3 };
    Q_ENUM(Status)

    // Without a hook the platform's is used.
    explicit GlobalKeyListener(std::unique_ptr<GlobalKeyHook> hook = {}, QObject* parent = nullptr);
    ~GlobalKeyListener() override;
    GlobalKeyListener(const GlobalKeyListener&) = delete;
    GlobalKeyListener& operator=(const GlobalKeyListener&) = delete;

    // The listener of the process (null before it is created and after it is gone).
    static GlobalKeyListener* instance();
    // The keys that can be registered (55 of them, a constant order).
    static const QList<Qt::Key>& supportedKeys();
    static bool isSupportedKey(int key);

    // Registrations of a key (0 when it is not registered).
    int registrationCount(int key) const { return _counts.value(key, 0); }

    // The hook stopped working after it was installed: the hook is gone for the rest of the run.
    void onHookFailed(const QString& reason);

public slots:
    // One more registration; true while the hook runs (a registration is kept also when it does not).
    bool registerKey(Qt::Key key);
    bool registerKey(int key);
    bool registerKeys(const QList<Qt::Key>& keys);
    void unregisterKey(Qt::Key key);
    void unregisterKey(int key);
    void unregisterKeys(const QList<Qt::Key>& keys);
    void unregisterAllKeys();
    // Removes the hook and releases the held keys (keyUp for each); the registrations stay and the
    // next registration installs the hook again.
    void refreshRegisteredKeys();
    // refreshRegisteredKeys, then the hook again when any key is registered.
    void renewHook();
    Status status() const { return _status; }
    void onKeyEvent(Qt::Key key, bool isKeyDown);

signals:
    void keyDown(Qt::Key key);
    void keyUp(Qt::Key key);

private:
    bool addRegistration(int key);
    bool removeRegistration(int key);
    bool afterRegistration();
    void releaseHeldKeys();
    void start();
    void stop();

    std::unique_ptr<GlobalKeyHook> _hook;
    QHash<int, int> _counts;
    QSet<int> _pressed;
    Status _status = Inactive;
    bool _refusalLogged = false;
};
