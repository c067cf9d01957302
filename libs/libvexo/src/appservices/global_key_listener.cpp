/*
 * Counts registrations per key and reduces the hook's raw events to one keyDown and one keyUp for
 * each hold of a registered key. The first registration starts the hook and the removal of the
 * last one stops it. The status moves between Inactive and Active; Failed is final, since start()
 * works only from Inactive and stop() only from Active. Registrations are counted whatever the
 * status, so they outlive a stopped or failed hook.
 */
#include "appservices/global_key_listener.h"

#include "core/flog.h"

namespace {
GlobalKeyListener* currentInstance = nullptr;
}

GlobalKeyListener::GlobalKeyListener(std::unique_ptr<GlobalKeyHook> hook, QObject* parent)
    : QObject(parent)
    , _hook(hook ? std::move(hook) : createGlobalKeyHook())
{
    currentInstance = this;
}

GlobalKeyListener::~GlobalKeyListener()
{
    unregisterAllKeys();
    stop();
    // A listener created later may have taken the place; its pointer is left alone.
    if (currentInstance == this) {
        currentInstance = nullptr;
    }
}

GlobalKeyListener* GlobalKeyListener::instance()
{
    return currentInstance;
}

const QList<Qt::Key>& GlobalKeyListener::supportedKeys()
{
    static const QList<Qt::Key> keys = [] {
        QList<Qt::Key> list;
        for (int key = Qt::Key_0; key <= Qt::Key_9; ++key) {
            list.append(static_cast<Qt::Key>(key));
        }
        for (int key = Qt::Key_A; key <= Qt::Key_Z; ++key) {
            list.append(static_cast<Qt::Key>(key));
        }
        list << Qt::Key_Shift << Qt::Key_Control << Qt::Key_Alt << Qt::Key_Return << Qt::Key_Enter
             << Qt::Key_Escape << Qt::Key_Space << Qt::Key_Tab << Qt::Key_Up << Qt::Key_Down << Qt::Key_Left
             << Qt::Key_Right << Qt::Key_Insert << Qt::Key_Delete << Qt::Key_Home << Qt::Key_End
             << Qt::Key_PageUp << Qt::Key_PageDown << Qt::Key_Dead_Circumflex;
        return list;
    }();
    return keys;
}

bool GlobalKeyListener::isSupportedKey(int key)
{
    return supportedKeys().contains(static_cast<Qt::Key>(key));
}

bool GlobalKeyListener::registerKey(Qt::Key key)
{
    return registerKey(static_cast<int>(key));
}

bool GlobalKeyListener::registerKey(int key)
{
    if (!addRegistration(key)) {
        return false;
    }
    return afterRegistration();
}

bool GlobalKeyListener::registerKeys(const QList<Qt::Key>& keys)
{
    bool any = false;
    for (Qt::Key key : keys) {
        // The call stands before the ||, so that each key is registered even after one has
        // succeeded.
        any = addRegistration(key) || any;
    }
    // The hook is started once, after the whole list is counted. An empty list, or one with only
    // unsupported keys, returns false and starts nothing.
    return any && afterRegistration();
}

void GlobalKeyListener::unregisterKey(Qt::Key key)
{
    unregisterKey(static_cast<int>(key));
}

void GlobalKeyListener::unregisterKey(int key)
{
    // True comes back only when a key's last registration went: with two registrations the first
    // call lowers the count to 1 and the hook stays.
    if (removeRegistration(key) && _counts.isEmpty()) {
        stop();
    }
}

void GlobalKeyListener::unregisterKeys(const QList<Qt::Key>& keys)
{
    for (Qt::Key key : keys) {
        removeRegistration(key);
    }
    if (_counts.isEmpty()) {
        stop();
    }
}

void GlobalKeyListener::unregisterAllKeys()
{
    _counts.clear();
    // Held keys are forgotten without a keyUp, unlike in refreshRegisteredKeys.
    _pressed.clear();
    stop();
}

void GlobalKeyListener::refreshRegisteredKeys()
{
    // A held key would never see its release once the hook is gone: whoever holds a combination
    // (the live microphone of push-to-talk) is told it went up.
    releaseHeldKeys();
    stop();
}

void GlobalKeyListener::renewHook()
{
    refreshRegisteredKeys();
    // After a failure the status is still Failed here, so the hook is not tried again.
    if (!_counts.isEmpty() && _status == Inactive) {
        start();
    }
}

void GlobalKeyListener::onKeyEvent(Qt::Key key, bool isKeyDown)
{
    if (!_counts.contains(key)) {
        return;
    }
    // A second press of a held key is swallowed, and so is a release without a press. _pressed is
    // updated before each signal, so slots meet the new state.
    if (_pressed.contains(key)) {
        if (!isKeyDown) {
            _pressed.remove(key);
            emit keyUp(key);
        }
        return;
    }
    if (isKeyDown) {
        _pressed.insert(key);
        emit keyDown(key);
    }
}

void GlobalKeyListener::onHookFailed(const QString& reason)
{
    if (_status != Active) {
        return;
    }
    FLOG_ERROR << "global key hook failed" << flog::field("obj", this) << flog::field("error", reason);
    _hook->remove();
    // Set before the held keys are released, so that a slot registering a key in response does not
    // start the hook again.
    _status = Failed;
    _refusalLogged = true;
    releaseHeldKeys();
}

bool GlobalKeyListener::addRegistration(int key)
{
    if (!isSupportedKey(key)) {
        return false;
    }
    ++_counts[key];
    return true;
}

bool GlobalKeyListener::removeRegistration(int key)
{
    auto found = _counts.find(key);
    if (found == _counts.end()) {
        return false;
    }
    if (found.value() > 1) {
        --found.value();
        return false;
    }
    _counts.erase(found);
    // Dropped without a keyUp: nobody is registered for the key any more.
    _pressed.remove(key);
    return true;
}

bool GlobalKeyListener::afterRegistration()
{
    if (_status == Inactive) {
        start();
    }
    if (_status == Active) {
        return true;
    }
    if (!_refusalLogged) {
        _refusalLogged = true;
        FLOG_WARNING << "key registered without a global key hook" << flog::field("obj", this);
    }
    return false;
}

void GlobalKeyListener::releaseHeldKeys()
{
    // The set is emptied before the first signal, so a slot that calls back in cannot release a
    // key twice or change the set being walked.
    const QSet<int> held = std::exchange(_pressed, {});
    for (int key : held) {
        emit keyUp(static_cast<Qt::Key>(key));
    }
}

void GlobalKeyListener::start()
{
    if (_status != Inactive) {
        return;
    }
    QString error;
    if (_hook->install(*this, error)) {
        _status = Active;
        return;
    }
    // Logged once: a failed hook is not tried again in this run.
    _refusalLogged = true;
    FLOG_ERROR << "Could not SetWindowsHookEx() Keyboard events." << flog::field("obj", this)
               << flog::field("error", error);
    _status = Failed;
}

void GlobalKeyListener::stop()
{
    if (_status != Active) {
        return;
    }
    _hook->remove();
    _status = Inactive;
}
