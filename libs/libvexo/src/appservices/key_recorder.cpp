/*
 * Follows GlobalKeyListener's keyDown and keyUp signals to keep a list of the keys held at the
 * moment, and formats or compares key lists. setEnabled() opens and closes that flow by
 * registering the supported keys and connecting the two handlers, which then edit the list and
 * announce each change. The text functions don't touch this state; the comparison relies on the
 * fixed order that keyList2String() gives.
 */
#include "appservices/key_recorder.h"

#include <algorithm>

#include "appservices/global_key_listener.h"
#include "base/utils_base.h"

namespace {

// Modifiers first, in this order ("FN" is Qt's 0x0100004F).
constexpr int displayKeyOrder[]
    = { 0x0100004F, Qt::Key_Meta, Qt::Key_Control, Qt::Key_Alt, Qt::Key_Shift, Qt::Key_AltGr };

// Position in the table, or -1 for an ordinary key: Qt::Key_Control gives 2, Qt::Key_A gives -1.
int displayRank(int key)
{
    const auto* found = std::find(std::begin(displayKeyOrder), std::end(displayKeyOrder), key);
    return found == std::end(displayKeyOrder) ? -1 : static_cast<int>(found - std::begin(displayKeyOrder));
}

} // namespace

KeyRecorder::KeyRecorder(QObject* parent)
    : QObject(parent)
{
}

KeyRecorder::~KeyRecorder()
{
    // Gives the registration back if recording is still on; otherwise the equality check in
    // setEnabled() returns at once.
    setEnabled(false);
}

void KeyRecorder::setEnabled(bool value)
{
    if (value == _enabled) {
        return;
    }
    _enabled = value;
    if (GlobalKeyListener* listener = GlobalKeyListener::instance()) {
        const QList<Qt::Key> keys = GlobalKeyListener::supportedKeys();
        if (_enabled) {
            // Called by name through the meta-object, so the call is queued when the listener
            // lives in another thread.
            QMetaObject::invokeMethod(listener, "registerKeys", Q_ARG(QList<Qt::Key>, keys));
            // Queued, so the handlers run in this object's thread and _pressedKeys needs no lock.
            connect(listener, &GlobalKeyListener::keyDown, this, &KeyRecorder::onKeyDownEvent,
                Qt::QueuedConnection);
            connect(
                listener, &GlobalKeyListener::keyUp, this, &KeyRecorder::onKeyUpEvent, Qt::QueuedConnection);
        } else {
            QMetaObject::invokeMethod(listener, "unregisterKeys", Q_ARG(QList<Qt::Key>, keys));
            disconnect(listener, nullptr, this, nullptr);
        }
    }
    _pressedKeys.clear();
    emit enabledChanged(_enabled);
}

void KeyRecorder::refresh()
{
    if (GlobalKeyListener* listener = GlobalKeyListener::instance()) {
        QMetaObject::invokeMethod(listener, "renewHook");
    }
}

void KeyRecorder::onKeyDownEvent(Qt::Key key)
{
    const QVariant entry(static_cast<int>(key));
    // Repeated down events of a held key stop here, so the list has each key once, in the order of
    // pressing.
    if (_pressedKeys.contains(entry)) {
        return;
    }
    const QVariantList old = _pressedKeys;
    _pressedKeys.append(entry);
    emit pressedKeysChanged(_pressedKeys, old);
    emit keyPressed(key);
}

void KeyRecorder::onKeyUpEvent(Qt::Key key)
{
    const QVariant entry(static_cast<int>(key));
    // A key already down when recording began has no entry, so its release is ignored.
    if (!_pressedKeys.contains(entry)) {
        return;
    }
    const QVariantList old = _pressedKeys;
    _pressedKeys.removeOne(entry);
    emit pressedKeysChanged(_pressedKeys, old);
    emit keyReleased(key);
}

QString KeyRecorder::keyList2String(const QVariantList& keyList, const QString& separator) const
{
    QList<int> keys;
    keys.reserve(keyList.size());
    for (const QVariant& key : keyList) {
        keys.append(key.toInt());
    }
    // Ranked keys go first, by table position; the rest follow by key code. A, Shift, Control have
    // ranks -1, 4, 2 and become Control, Shift, A.
    std::stable_sort(keys.begin(), keys.end(), [](int a, int b) {
        const int rankA = displayRank(a);
        const int rankB = displayRank(b);
        if (rankA >= 0 || rankB >= 0) {
            if (rankA < 0 || rankB < 0) {
                return rankA >= 0;
            }
            return rankA < rankB;
        }
        return a < b;
    });
    QString text;
    for (int key : keys) {
        if (!text.isEmpty()) {
            text += separator;
        }
        text += utils::keyToString(key);
    }
    return text;
}

QKeySequence KeyRecorder::toKeySequence(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QKeySequence>()) {
        return value.value<QKeySequence>();
    }
    // Only an exact int is taken as a key code; other types go through their text.
    if (value.metaType() == QMetaType::fromType<int>()) {
        return QKeySequence(value.toInt());
    }
    return QKeySequence::fromString(value.toString(), QKeySequence::PortableText);
}

bool KeyRecorder::isKeySequenceEqual(const QVariant& keysequence, const QVariantList& keys) const
{
    // PortableText joins keys with a bare plus, hence the separator without spaces.
    return toKeySequence(keysequence).toString(QKeySequence::PortableText)
        == keyList2String(keys, QStringLiteral("+"));
}
