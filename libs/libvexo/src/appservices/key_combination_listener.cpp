/*
 * Registers a list of keys with the process's key listener and reports when all of them are held
 * together and when that ends. onKeyDown and onKeyUp maintain the held set, and evaluate() signals
 * only when the answer changes.
 */
#include "appservices/key_combination_listener.h"

#include "appservices/global_key_listener.h"

KeyCombinationListener::KeyCombinationListener(QObject* parent)
    : QObject(parent)
{
}

KeyCombinationListener::~KeyCombinationListener()
{
    releaseCombination();
}

void KeyCombinationListener::setKeyList(const QList<int>& list)
{
    if (list == _keyList) {
        return;
    }
    // Runs while _keyList is still the old list, so the old keys are unregistered and named in the
    // release signal. Without a listener the new list is stored but nothing is registered.
    releaseCombination();
    _keyList = list;
    GlobalKeyListener* listener = GlobalKeyListener::instance();
    if (!_keyList.isEmpty() && listener) {
        for (int key : _keyList) {
            QMetaObject::invokeMethod(listener, "registerKey", Q_ARG(int, key));
        }
        connect(listener, &GlobalKeyListener::keyDown, this, &KeyCombinationListener::onKeyDown,
            Qt::QueuedConnection);
        connect(listener, &GlobalKeyListener::keyUp, this, &KeyCombinationListener::onKeyUp,
            Qt::QueuedConnection);
    }
    emit keyListChanged(_keyList);
}

void KeyCombinationListener::releaseCombination()
{
    if (GlobalKeyListener* listener = GlobalKeyListener::instance()) {
        for (int key : std::as_const(_keyList)) {
            QMetaObject::invokeMethod(listener, "unregisterKey", Q_ARG(int, key));
        }
        disconnect(listener, nullptr, this, nullptr);
    }
    if (_pressed) {
        _pressed = false;
        // Signalled before the list is cleared, because the signal carries it.
        emit combinationReleased(_keyList);
        emit pressedChanged(false);
    }
    _keyList.clear();
    _held.clear();
}

void KeyCombinationListener::onKeyDown(Qt::Key key)
{
    // The listener signals keys registered by any of its users, so foreign ones are filtered out.
    if (!_keyList.contains(key)) {
        return;
    }
    _held.insert(key);
    evaluate();
}

void KeyCombinationListener::onKeyUp(Qt::Key key)
{
    if (!_keyList.contains(key)) {
        return;
    }
    _held.remove(key);
    evaluate();
}

void KeyCombinationListener::evaluate()
{
    // A key listed twice can never complete the combination: the held set counts it once.
    const bool complete = _held.size() == _keyList.size();
    // For Control and A, Control alone gives 1 of 2 and no signal; A makes it 2 of 2 and signals
    // the press; letting go of either signals the release.
    if (complete == _pressed) {
        return;
    }
    _pressed = complete;
    if (_pressed) {
        emit combinationPressed(_keyList);
    } else {
        emit combinationReleased(_keyList);
    }
    emit pressedChanged(_pressed);
}
