// The desktop-wide key hook on X11: the RECORD extension records the key events of every client
// (XTest's included) as the server sees them; nothing is grabbed. Two connections of its own, never
// Qt's: the control connection creates the context and hears keyboard mapping changes, the data
// connection delivers the recorded events. Both are watched by socket notifiers on the thread
// that installs the hook (the main thread), so the listener's signals run there.

#include <QCoreApplication>
#include <QHash>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "appservices/global_key_listener.h"
#include "base/x11_wrapper.h"
#include "core/x11_connect_lock.h"

namespace {

// A release followed by a press of the same key at the same server time is the server's
// auto-repeat, not a release; a release waits this long for such a press before it counts.
constexpr int repeatPairWaitMs = 20;

// Letters and digits map by offset, as both code sets run in order: XK_c is XK_a + 2 and gives
// Qt::Key_A + 2, which is Qt::Key_C. Upper and lower case fold to one key, as do left and right
// modifiers. Qt::Key_unknown makes onDeviceEvent drop the press.
Qt::Key keysymToKey(KeySym sym)
{
    if (sym >= XK_0 && sym <= XK_9) {
        return static_cast<Qt::Key>(Qt::Key_0 + static_cast<int>(sym - XK_0));
    }
    if (sym >= XK_a && sym <= XK_z) {
        return static_cast<Qt::Key>(Qt::Key_A + static_cast<int>(sym - XK_a));
    }
    if (sym >= XK_A && sym <= XK_Z) {
        return static_cast<Qt::Key>(Qt::Key_A + static_cast<int>(sym - XK_A));
    }
    switch (sym) {
    case XK_Shift_L:
    case XK_Shift_R:
        return Qt::Key_Shift;
    case XK_Control_L:
    case XK_Control_R:
        return Qt::Key_Control;
    case XK_Alt_L:
    case XK_Alt_R:
        return Qt::Key_Alt;
    case XK_Return:
    case XK_KP_Enter:
        return Qt::Key_Return;
    case XK_Escape:
        return Qt::Key_Escape;
    case XK_space:
        return Qt::Key_Space;
    case XK_Tab:
        return Qt::Key_Tab;
    case XK_Up:
    case XK_KP_Up:
        return Qt::Key_Up;
    case XK_Down:
    case XK_KP_Down:
        return Qt::Key_Down;
    case XK_Left:
    case XK_KP_Left:
        return Qt::Key_Left;
    case XK_Right:
    case XK_KP_Right:
        return Qt::Key_Right;
    case XK_Insert:
    case XK_KP_Insert:
        return Qt::Key_Insert;
    case XK_Delete:
    case XK_KP_Delete:
        return Qt::Key_Delete;
    case XK_Home:
    case XK_KP_Home:
        return Qt::Key_Home;
    case XK_End:
    case XK_KP_End:
        return Qt::Key_End;
    case XK_Prior:
    case XK_KP_Prior:
        return Qt::Key_PageUp;
    case XK_Next:
    case XK_KP_Next:
        return Qt::Key_PageDown;
    // A layout may carry the circumflex as a dead key or as a plain character; both report the
    // same key.
    case XK_dead_circumflex:
    case XK_asciicircum:
        return Qt::Key_Dead_Circumflex;
    default:
        // Function keys, Super, AltGr and the rest never signal.
        return Qt::Key_unknown;
    }
}

class X11RecordKeyHook;

// Xlib has one process-wide error handler whose default ends the process: errors of the hooks'
// connections mark their hook failed, others go to the handler that was there before.
QHash<Display*, X11RecordKeyHook*>& hookDisplays()
{
    // Xlib's handlers receive only a Display*, so this map is how they find the hook. openDisplay
    // adds the entry and closeDisplay takes it out.
    static QHash<Display*, X11RecordKeyHook*> displays;
    return displays;
}
XErrorHandler previousErrorHandler = nullptr;
XIOErrorHandler previousIOErrorHandler = nullptr;
// The handlers are process-wide and set once. Setting them again would store onXError as its own
// predecessor, and passing on a foreign error would then recurse without end.
bool errorHandlerInstalled = false;
int onXError(Display* display, XErrorEvent* event);

// The default handler of a lost connection ends the process; for the hooks' connections it returns,
// and Xlib then calls the connection's exit handler instead of exiting.
int onXIOError(Display* display)
{
    if (hookDisplays().contains(display) || !previousIOErrorHandler) {
        return 0;
    }
    return previousIOErrorHandler(display);
}

// install opens both connections, creates the context on the control one and enables it on the
// data one. From then on readData pumps replies through onRecorded and onDeviceEvent to the owner.
// A release is held back in _pendingKeycode until the timer or the next event settles it. remove
// stops delivery at once, but the connections may close a little later, when a read is in
// progress.
class X11RecordKeyHook final : public GlobalKeyHook {
public:
    X11RecordKeyHook()
    {
        _releaseTimer.setSingleShot(true);
        QObject::connect(&_releaseTimer, &QTimer::timeout, [this] { flushRelease(); });
    }
    ~X11RecordKeyHook() override { remove(); }
    X11RecordKeyHook(const X11RecordKeyHook&) = delete;
    X11RecordKeyHook& operator=(const X11RecordKeyHook&) = delete;

    bool install(GlobalKeyListener& owner, QString& error) override
    {
        remove();
        _owner = &owner;
        // Reset only after remove(), because teardown reads the flag to decide whether the old
        // connection may still carry requests.
        _failed = false;
        if (!QCoreApplication::instance()) {
            error = QStringLiteral("no application object");
            return false;
        }
        const QByteArray name = qgetenv("DISPLAY");
        if (name.isEmpty()) {
            error = QStringLiteral("DISPLAY is not set");
            return false;
        }
        _control = openDisplay(name);
        // The second connection is tried only when the first one opened; if just one opened,
        // remove() below closes it.
        _data = _control ? openDisplay(name) : nullptr;
        if (!_control || !_data) {
            error = QStringLiteral("cannot open display ") + QString::fromLocal8Bit(name);
            remove();
            return false;
        }
        int major = 0;
        int minor = 0;
        if (!XRecordQueryVersion(_control, &major, &minor)) {
            error = QStringLiteral("the X server has no RECORD extension");
            remove();
            return false;
        }
        buildKeyTable();

        XRecordRange* range = XRecordAllocRange();
        if (!range) {
            error = QStringLiteral("out of memory");
            remove();
            return false;
        }
        // The two event codes are adjacent, so the range from KeyPress to KeyRelease takes in
        // nothing else, such as buttons or motion.
        range->device_events.first = static_cast<unsigned char>(x11::KeyPress);
        range->device_events.last = static_cast<unsigned char>(x11::KeyRelease);
        XRecordClientSpec clients = XRecordAllClients;
        _context = XRecordCreateContext(_control, 0, &clients, 1, &range, 1);
        XFree(range);
        // Creating the context returns an id without waiting for the server. The round trip brings
        // back a refusal, which reaches fail() through onXError and sets _failed before the check
        // below.
        XSync(_control, x11::False);
        if (!_context || _failed) {
            error = QStringLiteral("the X server refused the RECORD context");
            remove();
            return false;
        }
        // The asynchronous form returns at once and leaves the callbacks to XRecordProcessReplies;
        // the blocking form would hold this thread for as long as recording runs. The context
        // already exists on the server here, thanks to the XSync on the other connection.
        if (!XRecordEnableContextAsync(
                _data, _context, &X11RecordKeyHook::onRecorded, reinterpret_cast<XPointer>(this))) {
            error = QStringLiteral("cannot enable the RECORD context");
            remove();
            return false;
        }
        // The enable request would otherwise stay in Xlib's output buffer. The notifier only waits
        // for input, and the server sends none before it has the request.
        XFlush(_data);

        _dataNotifier = new QSocketNotifier(ConnectionNumber(_data), QSocketNotifier::Read);
        QObject::connect(_dataNotifier, &QSocketNotifier::activated, [this] { readData(); });
        _controlNotifier = new QSocketNotifier(ConnectionNumber(_control), QSocketNotifier::Read);
        QObject::connect(_controlNotifier, &QSocketNotifier::activated, [this] { readControl(); });
        // Set last: until now onDeviceEvent drops events and fail() only marks the failure,
        // leaving install to report it.
        _installed = true;
        return true;
    }

    void remove() override
    {
        // Cleared first, so that events still to come out of the current read are dropped. A
        // release waiting in the timer is discarded too, not delivered.
        _installed = false;
        _releaseTimer.stop();
        _pendingKeycode = -1;
        _downKey.fill(0);
        // Removed by a slot of a key signal while the data connection is being read: the
        // connections close once that read is over.
        if (_reading) {
            _teardownPending = true;
            return;
        }
        teardown();
    }

    void fail(const QString& reason)
    {
        // Only the first failure counts; errors that follow from it are not reported again.
        if (_failed) {
            return;
        }
        _failed = true;
        if (!_installed) {
            return;
        }
        // Never inside Xlib's call chain: the listener removes the hook from the event loop.
        QTimer::singleShot(0, _owner, [owner = _owner, generation = _generation, this, reason] {
            // A teardown between the failure and this call raises _generation. For example, a
            // failure noted at generation 3 is ignored once a reinstall has moved it to 4, so a
            // new hook is not blamed for an old connection. The owner is the timer's context
            // object, so the call is dropped when the owner is destroyed.
            if (_installed && generation == _generation) {
                owner->onHookFailed(reason);
            }
        });
    }

private:
    void teardown()
    {
        ++_generation;
        for (QSocketNotifier* notifier : { _dataNotifier, _controlNotifier }) {
            if (notifier) {
                // The notifiers go before the sockets they watch are closed. They are deleted
                // later because this can run inside the activated signal of one of them, by way of
                // readData.
                notifier->setEnabled(false);
                QObject::disconnect(notifier, nullptr, nullptr, nullptr);
                notifier->deleteLater();
            }
        }
        _dataNotifier = nullptr;
        _controlNotifier = nullptr;
        // The data connection is taken up by the running enable request, so the control connection
        // ends it. The XSync makes the server act on this before the sockets close. After a
        // failure no further requests are sent.
        if (_control && _context && !_failed) {
            XRecordDisableContext(_control, _context);
            XRecordFreeContext(_control, _context);
            XSync(_control, x11::False);
        }
        _context = 0;
        closeDisplay(_data);
        closeDisplay(_control);
        _data = nullptr;
        _control = nullptr;
    }

    Display* openDisplay(const QByteArray& name)
    {
        Display* display = nullptr;
        {
            // The lock covers only the opening of the connection and is released before the
            // handlers are set.
            const auto opening = x11connect::lock();
            display = XOpenDisplay(name.constData());
        }
        if (!display) {
            return nullptr;
        }
        if (!errorHandlerInstalled) {
            previousErrorHandler = XSetErrorHandler(onXError);
            previousIOErrorHandler = XSetIOErrorHandler(onXIOError);
            errorHandlerInstalled = true;
        }
        // Entered before any request is made on the connection, so that its errors are already
        // routed to this hook.
        hookDisplays().insert(display, this);
        // The default exit handler would end the process. The lambda captures nothing, as Xlib
        // takes a plain function pointer; the hook travels as the user data.
        XSetIOErrorExitHandler(
            display,
            [](Display*, void* hook) {
                static_cast<X11RecordKeyHook*>(hook)->fail(QStringLiteral("connection to the X server lost"));
            },
            this);
        return display;
    }

    void closeDisplay(Display* display)
    {
        if (display) {
            // Closing still exchanges data with the server and can raise errors, so the display
            // stays in the map until it is done.
            XCloseDisplay(display);
            hookDisplays().remove(display);
        }
    }

    // Fills the lookup tables from the server's current mapping, at install and again after each
    // keyboard mapping change. Everything is reset first, so a failed query leaves keys unknown
    // instead of stale.
    void buildKeyTable()
    {
        _plain.fill(Qt::Key_unknown);
        _numLock.fill(Qt::Key_unknown);
        _numLockMask = 0;
        int minKeycode = 0;
        int maxKeycode = 0;
        XDisplayKeycodes(_control, &minKeycode, &maxKeycode);
        int perKeycode = 0;
        KeySym* syms = XGetKeyboardMapping(
            _control, static_cast<KeyCode>(minKeycode), maxKeycode - minKeycode + 1, &perKeycode);
        if (syms && perKeycode > 0) {
            for (int keycode = minKeycode; keycode <= maxKeycode && keycode < 256; ++keycode) {
                // Rows start at the lowest keycode: with minKeycode 8 and 4 keysyms per keycode,
                // keycode 10 starts at entry (10 - 8) * 4 = 8.
                const KeySym* row = syms + static_cast<std::ptrdiff_t>(keycode - minKeycode) * perKeycode;
                // The first level is the unshifted symbol, so a key keeps its identity while Shift
                // is held.
                _plain[static_cast<std::size_t>(keycode)] = keysymToKey(row[0]);
                // Keypad digits sit on the second level: NumLock picks them.
                if (perKeycode > 1 && row[1] >= XK_KP_0 && row[1] <= XK_KP_9) {
                    _numLock[static_cast<std::size_t>(keycode)]
                        = static_cast<Qt::Key>(Qt::Key_0 + static_cast<int>(row[1] - XK_KP_0));
                }
            }
        }
        if (syms) {
            XFree(syms);
        }
        const KeyCode numLockKeycode = XKeysymToKeycode(_control, XK_Num_Lock);
        XModifierKeymap* modifiers = XGetModifierMapping(_control);
        // Unused slots in the modifier map hold 0, so a missing NumLock key, also 0, must not be
        // searched for: it would match them.
        if (modifiers && numLockKeycode != 0) {
            for (int mod = 0; mod < 8; ++mod) {
                for (int i = 0; i < modifiers->max_keypermod; ++i) {
                    if (modifiers->modifiermap[mod * modifiers->max_keypermod + i] == numLockKeycode) {
                        // The row number is the bit number in an event's state: NumLock in row 4
                        // (Mod2) gives the mask 1 << 4 = 16.
                        _numLockMask = 1u << mod;
                    }
                }
            }
        }
        if (modifiers) {
            XFreeModifiermap(modifiers);
        }
    }

    // Static because Xlib calls it as a C function; the closure is the pointer given to install's
    // enable call. data_len counts 4-byte units, so a whole event has at least 8. Replies of other
    // categories, such as the start of data, carry no key event.
    static void onRecorded(XPointer closure, XRecordInterceptData* data)
    {
        auto* hook = reinterpret_cast<X11RecordKeyHook*>(closure);
        // A device event is one 32-byte core event.
        if (data->category == XRecordFromServer && data->data && data->data_len * 4 >= 32) {
            hook->onDeviceEvent(data->data);
        }
        // The callback owns the data and has to free it for each reply, also for those it ignores.
        XRecordFreeData(data);
    }

    void onDeviceEvent(const unsigned char* event)
    {
        if (!_installed) {
            return;
        }
        // The top bit marks events sent by a client and is not part of the type.
        const int type = event[0] & 0x7f;
        const int keycode = event[1];
        std::uint32_t time = 0;
        // Copied instead of cast, as the byte pointer promises no alignment. In a core key event
        // the time is at byte 4 and the modifier state at byte 28.
        std::memcpy(&time, event + 4, sizeof time);
        std::uint16_t state = 0;
        std::memcpy(&state, event + 28, sizeof state);

        if (_pendingKeycode >= 0) {
            if (type == x11::KeyPress && keycode == _pendingKeycode && time == _pendingTime) {
                // The server's auto-repeat: the key is still down.
                _pendingKeycode = -1;
                _releaseTimer.stop();
                return;
            }
            // Any other event proves the release real. It is delivered first to keep the order: A
            // released at 100 and B pressed at 105 gives A up, then B down, without waiting for
            // the timer.
            flushRelease();
        }
        const auto index = static_cast<std::size_t>(keycode);
        if (type == x11::KeyPress) {
            const Qt::Key numLockKey = _numLock[index];
            const Qt::Key key
                = (numLockKey != Qt::Key_unknown && (state & _numLockMask)) ? numLockKey : _plain[index];
            if (key == Qt::Key_unknown) {
                return;
            }
            // Remembered per keycode so that the release names the key that was pressed. Keypad 7
            // pressed with NumLock on is released as Qt::Key_7 even if NumLock went off in
            // between.
            _downKey[index] = key;
            _owner->onKeyEvent(key, true);
        } else if (type == x11::KeyRelease && _downKey[index] != 0) {
            // Reached only for a key whose press was reported; releases of unknown keys, or of
            // keys already down at install, are ignored.
            _pendingKeycode = keycode;
            _pendingTime = time;
            _releaseTimer.start(repeatPairWaitMs);
        }
    }

    void flushRelease()
    {
        if (_pendingKeycode < 0) {
            return;
        }
        const auto index = static_cast<std::size_t>(_pendingKeycode);
        const auto key = static_cast<Qt::Key>(_downKey[index]);
        // All state is cleared before the owner is called, since its slots may remove the hook.
        _downKey[index] = 0;
        _pendingKeycode = -1;
        _releaseTimer.stop();
        _owner->onKeyEvent(key, false);
    }

    void readData()
    {
        if (!_installed || _failed) {
            return;
        }
        // A mapping change the server announced before these events applies to them.
        if (XEventsQueued(_control, QueuedAfterReading) > 0) {
            readControl();
        }
        // While this is set, remove() postpones teardown: closing the connection from a slot would
        // pull it from under XRecordProcessReplies, which calls onRecorded for the replies at
        // hand.
        _reading = true;
        XRecordProcessReplies(_data);
        _reading = false;
        if (_teardownPending) {
            _teardownPending = false;
            teardown();
        }
    }

    void readControl()
    {
        // Drains the whole queue, as events Xlib has already read from the socket no longer wake
        // the notifier. The flags are checked on each turn because handling an event can fail the
        // hook.
        while (_installed && !_failed && XPending(_control) > 0) {
            XEvent event;
            XNextEvent(_control, &event);
            if (event.type == MappingNotify) {
                // Renews Xlib's own cached mapping, which XKeysymToKeycode uses in buildKeyTable.
                // Pointer mapping changes concern only mouse buttons and leave the table alone.
                XRefreshKeyboardMapping(&event.xmapping);
                if (event.xmapping.request != MappingPointer) {
                    buildKeyTable();
                }
            }
        }
    }

    GlobalKeyListener* _owner = nullptr;
    Display* _control = nullptr;
    Display* _data = nullptr;
    XRecordContext _context = 0;
    QSocketNotifier* _dataNotifier = nullptr;
    QSocketNotifier* _controlNotifier = nullptr;
    QTimer _releaseTimer;
    std::array<Qt::Key, 256> _plain {};
    std::array<Qt::Key, 256> _numLock {};
    // By keycode, the Qt key reported as down; 0 when none is.
    std::array<int, 256> _downKey {};
    unsigned _numLockMask = 0;
    // The keycode whose release is held back, or -1; _pendingTime means something only while this
    // is set.
    int _pendingKeycode = -1;
    std::uint32_t _pendingTime = 0;
    bool _installed = false;
    bool _failed = false;
    bool _reading = false;
    bool _teardownPending = false;
    unsigned _generation = 0;
};

int onXError(Display* display, XErrorEvent* event)
{
    if (X11RecordKeyHook* hook = hookDisplays().value(display)) {
        hook->fail(QStringLiteral("X error %1").arg(event->error_code));
        return 0;
    }
    return previousErrorHandler ? previousErrorHandler(display, event) : 0;
}

} // namespace

std::unique_ptr<GlobalKeyHook> createGlobalKeyHook()
{
    // No connection is opened here; that waits for install().
    return std::make_unique<X11RecordKeyHook>();
}
