/*
 * Runs a private Xvfb as a child process and, on request, the compositor xcompmgr on it. Screens
 * and monitors have to be set before start(), which turns them into arguments, learns the display
 * number from the server and then defines the monitors over a short-lived xcb connection.
 * Everything else builds on that display: useForQt() exports it to this process and
 * startCompositor() hands it to its child. Steps that fail return false and leave their reason in
 * _error.
 */
#include "xvfb_server.h"

#include <csignal>
#include <sys/prctl.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <QDeadlineTimer>
#include <QStandardPaths>

namespace {
// Bounds each wait on its own: start() can spend it once on launching Xvfb and again on the
// display number.
constexpr int startTimeoutMs = 30000;

// The RandR requests this needs, sent raw: the headers of the RandR binding are not installed.
xcb_extension_t randrExtension = { "RANDR", 0 };
// Minor opcodes within the RandR extension; xcb looks up the extension's major opcode by its name.
constexpr uint8_t randrQueryVersion = 0;
constexpr uint8_t randrGetScreenResourcesCurrent = 25;
constexpr uint8_t randrSetMonitor = 43;

// xcb allocates replies and errors with malloc, so they must go to free, not delete.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};

// Sends one RandR request of `words` (after the request header) and waits for its reply (null
// for a request without one, or on an error).
std::unique_ptr<uint8_t, FreeDeleter> randrRequest(
    xcb_connection_t* connection, uint8_t opcode, const std::vector<uint32_t>& words, bool hasReply, bool* ok)
{
    // Word 0 is left for the request header, which xcb fills in. The two words { 1, 5 } of a
    // version query make a request of three words, 12 bytes.
    std::vector<uint32_t> request(1 + words.size());
    std::memcpy(request.data() + 1, words.data(), words.size() * sizeof(uint32_t));
    // xcb_send_request wants two free iovec slots in front of the ones it is given.
    struct iovec parts[3] = {};
    parts[2].iov_base = request.data();
    parts[2].iov_len = request.size() * sizeof(uint32_t);
    xcb_protocol_request_t protocol = { 1, &randrExtension, opcode, static_cast<uint8_t>(hasReply) };
    const xcb_void_cookie_t cookie { xcb_send_request(
        connection, XCB_REQUEST_CHECKED, parts + 2, &protocol) };
    if (!hasReply) {
        std::unique_ptr<xcb_generic_error_t, FreeDeleter> error(xcb_request_check(connection, cookie));
        *ok = error == nullptr;
        return nullptr;
    }
    xcb_generic_error_t* error = nullptr;
    std::unique_ptr<uint8_t, FreeDeleter> reply(
        static_cast<uint8_t*>(xcb_wait_for_reply(connection, cookie.sequence, &error)));
    *ok = error == nullptr && reply != nullptr;
    // An error belongs to the caller; free accepts the null left when there was none.
    std::free(error);
    return reply;
}

// The 0 passed to xcb_intern_atom creates the atom when it does not exist yet, which new monitor
// names need. Gives 0 when no reply came.
uint32_t internAtom(xcb_connection_t* connection, const QByteArray& name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, FreeDeleter> reply(xcb_intern_atom_reply(connection,
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : 0;
}
} // namespace

// Makes one wide X screen divided into monitors, not several X screens, so windows can move
// between them. Two of 1920x1080 give a 3840x1080 screen with monitors at x 0 and x 1920. Takes
// effect at the next start().
void XvfbServer::setSideBySideScreens(const QSize& size, int count)
{
    _screens = { QSize(size.width() * count, size.height()) };
    _monitors.clear();
    for (int i = 0; i < count; ++i) {
        _monitors.append(QRect(QPoint(i * size.width(), 0), size));
    }
}

bool XvfbServer::defineMonitors()
{
    const QByteArray display = _display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    if (xcb_connection_has_error(connection) != 0) {
        // xcb_connect returns an object even when it fails, and that object must be released as
        // well.
        xcb_disconnect(connection);
        _error = QStringLiteral("cannot connect to ") + _display + QStringLiteral(" to define monitors");
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    bool ok = false;
    // A RandR client states the version it speaks before other requests; 1.5 is the one that
    // brought monitors. The version in the reply is not looked at.
    randrRequest(connection, randrQueryVersion, { 1, 5 }, true, &ok);
    // The first monitor takes the server's one output, so that the output's own monitor across
    // the whole screen goes away; the others are monitors without an output.
    uint32_t output = 0;
    if (ok) {
        const auto resources = randrRequest(connection, randrGetScreenResourcesCurrent, { root }, true, &ok);
        if (ok) {
            uint16_t crtcs = 0;
            uint16_t outputs = 0;
            // The reply's fixed part is 32 bytes, with the CRTC count at byte 16 and the output
            // count at 18. The CRTC ids follow at 4 bytes each, then the output ids: with one CRTC
            // the first output is at 32 + 4 = 36.
            std::memcpy(&crtcs, resources.get() + 16, sizeof(crtcs));
            std::memcpy(&outputs, resources.get() + 18, sizeof(outputs));
            if (outputs > 0) {
                std::memcpy(&output, resources.get() + 32 + 4 * crtcs, sizeof(output));
            }
        }
    }
    for (int i = 0; ok && i < _monitors.size(); ++i) {
        const QRect& r = _monitors[i];
        const uint32_t withOutput = (i == 0 && output != 0) ? 1 : 0;
        // In order: root, name, primary flag with the output count in the upper half, position,
        // size, and size in millimetres. The first monitor with an output has 0x00010001 in the
        // third word. The second of two 1920x1080 monitors has 1920 as position and 0x04380780 as
        // size. A quarter of the pixels as millimetres, 480 for 1920, comes to about 102 dpi.
        std::vector<uint32_t> words { root,
            internAtom(connection, QByteArrayLiteral("KORVANTA-") + QByteArray::number(i)),
            (i == 0 ? 1u : 0u) | (withOutput << 16),
            static_cast<uint32_t>(static_cast<uint16_t>(r.x()))
                | (static_cast<uint32_t>(static_cast<uint16_t>(r.y())) << 16),
            static_cast<uint32_t>(r.width()) | (static_cast<uint32_t>(r.height()) << 16),
            static_cast<uint32_t>(r.width() / 4), static_cast<uint32_t>(r.height() / 4) };
        if (withOutput != 0) {
            // The output ids follow the fixed words, as many as the count above says.
            words.push_back(output);
        }
        randrRequest(connection, randrSetMonitor, words, false, &ok);
    }
    xcb_disconnect(connection);
    if (!ok) {
        _error = QStringLiteral("the server refused the monitors (RandR 1.5)");
    }
    return ok;
}

bool XvfbServer::compositorAvailable()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty();
}

bool XvfbServer::startCompositor()
{
    if (_display.isEmpty() || !compositorAvailable()) {
        _error = QStringLiteral("no xcompmgr (tools/install-deps.sh installs it)");
        return false;
    }
    // A repeated call while xcompmgr runs succeeds without starting a second one.
    if (_compositor.state() != QProcess::NotRunning) {
        return true;
    }
    // Runs in the child before xcompmgr is loaded: the kernel kills it when its parent dies, so a
    // crashed test leaves no process behind.
    _compositor.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    _compositor.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    _compositor.setStandardOutputFile(QProcess::nullDevice());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set for the child only, so the compositor finds this server whether or not useForQt() was
    // called.
    environment.insert(QStringLiteral("DISPLAY"), _display);
    _compositor.setProcessEnvironment(environment);
    _compositor.start(QStringLiteral("xcompmgr"), {});
    if (!_compositor.waitForStarted(startTimeoutMs)) {
        _error = QStringLiteral("cannot start xcompmgr: ") + _compositor.errorString();
        return false;
    }
    // xcompmgr owns the screen's _NET_WM_CM_S<n> selection once it composites; until then
    // translucent windows would still read black.
    const QByteArray display = _display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(display.constData(), nullptr);
    // The trailing 0 is the screen number: only the first screen is watched.
    const uint32_t selection = internAtom(connection, QByteArrayLiteral("_NET_WM_CM_S0"));
    const QDeadlineTimer deadline(startTimeoutMs);
    bool owned = false;
    // Asks for the owner again and again, pausing up to 20 ms between tries, and gives up early
    // when xcompmgr has exited.
    while (!owned && !deadline.hasExpired() && _compositor.state() == QProcess::Running) {
        std::unique_ptr<xcb_get_selection_owner_reply_t, FreeDeleter> reply(xcb_get_selection_owner_reply(
            connection, xcb_get_selection_owner(connection, selection), nullptr));
        owned = reply && reply->owner != XCB_NONE;
        if (!owned) {
            _compositor.waitForFinished(20); // returns at once while it runs: a short pause
        }
    }
    xcb_disconnect(connection);
    if (!owned) {
        _error = QStringLiteral("xcompmgr did not take the screen");
    }
    return owned;
}

XvfbServer::~XvfbServer()
{
    // The compositor is a client of the server, so it ends first, while its connection still
    // works. Each process gets five seconds to end by itself before it is killed.
    if (_compositor.state() != QProcess::NotRunning) {
        _compositor.terminate();
        if (!_compositor.waitForFinished(5000)) {
            _compositor.kill();
            _compositor.waitForFinished(5000);
        }
    }
    if (_process.state() != QProcess::NotRunning) {
        _process.terminate();
        if (!_process.waitForFinished(5000)) {
            _process.kill();
            _process.waitForFinished(5000);
        }
    }
}

// Changes this process's environment, so it has to run after start() and before QApplication is
// created. Child processes started later inherit it.
void XvfbServer::useForQt() const
{
    qputenv("DISPLAY", _display.toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    // Keeps code that looks for a Wayland session from reaching the desktop of the host.
    qunsetenv("WAYLAND_DISPLAY");
}

bool XvfbServer::start(const QStringList& extraArguments)
{
    // Ties the server's life to the test program, even when that crashes and the destructor never
    // runs.
    _process.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    // Standard output must carry nothing but the display number; standard error stays apart for
    // the failure message below.
    _process.setProcessChannelMode(QProcess::SeparateChannels);
    // -displayfd 1: the server picks a free display and writes its number to our pipe.
    QStringList arguments { QStringLiteral("-displayfd"), QStringLiteral("1") };
    for (int i = 0; i < _screens.size(); ++i) {
        // Each entry is one X screen with 24-bit colour, for example "-screen 0 3840x1080x24".
        // With no entries Xvfb uses its own default.
        arguments << QStringLiteral("-screen") << QString::number(i)
                  << QStringLiteral("%1x%2x24").arg(_screens[i].width()).arg(_screens[i].height());
    }
    // -noreset: without it the server resets whenever its last client leaves, and a test that
    // connects in that moment is refused.
    arguments << QStringLiteral("-nolisten") << QStringLiteral("tcp") << QStringLiteral("-noreset");
    _process.start(QStringLiteral("Xvfb"), arguments + extraArguments);
    if (!_process.waitForStarted(startTimeoutMs)) {
        _error = QStringLiteral("cannot start Xvfb: ") + _process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(startTimeoutMs);
    // Waits for a whole line, since a number could arrive in pieces. A server that exits early
    // ends the wait at once, with its standard error in the message.
    while (!_process.canReadLine()) {
        if (deadline.hasExpired() || _process.state() == QProcess::NotRunning) {
            _error = QStringLiteral("Xvfb gave no display: ")
                + QString::fromLocal8Bit(_process.readAllStandardError());
            return false;
        }
        _process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
    }
    // A line "99" becomes ":99".
    _display = QStringLiteral(":") + QString::fromLocal8Bit(_process.readLine()).trimmed();
    // Monitors come last because defining them needs a connection to the display just learned; if
    // that fails, start() fails too, with the server left running until the destructor.
    return _monitors.isEmpty() || defineMonitors();
}
