/*
 * Answers questions about windows and processes from X11 properties, the server's window tree and
 * /proc. A window query first takes the calling thread's connection and gives the neutral answer
 * when there is none or the window id is 0; after that, each helper call is a blocking round trip
 * to the server. A window can vanish between two such calls, so every reply is tested before use.
 * Lists of 32-bit items go through x11props::cardinals, which makes a wrong format look like an
 * empty list. Walks of the window tree and the pointer query pass through clientOf, so they name
 * client windows instead of the frames around them.
 */
#include "video/window_system_interface_x11.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>

#include <unistd.h>

#include <xcb/res.h>

#include "core/flog.h"
#include "video/desktop_entries.h"
#include "video/window_properties_x11.h"

namespace {

using xcbutil::Connection;

// xcb allocates replies with malloc and leaves them to the caller, so they have to go back through
// free, not delete.
template <typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// The _NET_WM_DESKTOP value of a window shown on every desktop; such a window is never on another
// one.
constexpr std::uint32_t allDesktops = 0xFFFFFFFFu;
// First item of WM_STATE while a window is iconified (IconicState in ICCCM).
constexpr std::uint32_t iconicState = 3;
// How far clientOf looks below its starting window: the children and their children. Every window
// visited costs at least one round trip, so a larger depth slows down each tree walk.
constexpr int clientSearchDepth = 2;

xcb_window_t toX(WId window)
{
    return static_cast<xcb_window_t>(window);
}

// A missing property, a failed atom lookup, another type than the one asked for and a format other
// than 32 all end as an empty list, so callers need just one test.
std::vector<std::uint32_t> items(
    Connection& c, xcb_window_t window, const char* name, xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY)
{
    const auto p = c.property(window, c.atom(name), type);
    return p ? x11props::cardinals(p->format, p->value) : std::vector<std::uint32_t> {};
}

// Asks for 4 bytes because only the presence matters; a property that exists with an empty value
// counts as present.
bool hasProperty(Connection& c, xcb_window_t window, const char* name)
{
    return c.property(window, c.atom(name), XCB_GET_PROPERTY_TYPE_ANY, 4).has_value();
}

// Null when the window does not exist, which is why other methods also use this as their existence
// test.
Reply<xcb_get_window_attributes_reply_t> attributes(Connection& c, xcb_window_t window)
{
    return Reply<xcb_get_window_attributes_reply_t>(
        xcb_get_window_attributes_reply(c.get(), xcb_get_window_attributes(c.get(), window), nullptr));
}

Reply<xcb_get_geometry_reply_t> geometry(Connection& c, xcb_window_t window)
{
    return Reply<xcb_get_geometry_reply_t>(
        xcb_get_geometry_reply(c.get(), xcb_get_geometry(c.get(), window), nullptr));
}

// The children of a window, bottom first.
QList<xcb_window_t> children(Connection& c, xcb_window_t window)
{
    Reply<xcb_query_tree_reply_t> reply(
        xcb_query_tree_reply(c.get(), xcb_query_tree(c.get(), window), nullptr));
    QList<xcb_window_t> result;
    if (!reply) {
        return result;
    }
    // The list lies inside the reply, so the ids are copied out before the reply is freed at the
    // end of the function.
    const xcb_window_t* list = xcb_query_tree_children(reply.get());
    const int count = xcb_query_tree_children_length(reply.get());
    result.reserve(count);
    for (int i = 0; i < count; ++i) {
        result << list[i];
    }
    return result;
}

// A window-manager frame's client (the descendant with WM_STATE); the window itself otherwise.
xcb_window_t clientOf(Connection& c, xcb_window_t window, int depth = 0)
{
    if (hasProperty(c, window, "WM_STATE")) {
        return window;
    }
    if (depth < clientSearchDepth) {
        const QList<xcb_window_t> inner = children(c, window);
        // Goes from the topmost child down, so the upper one wins when several children hold a
        // client.
        for (auto it = inner.crbegin(); it != inner.crend(); ++it) {
            const xcb_window_t client = clientOf(c, *it, depth + 1);
            // The recursion returns its own argument both for a client and when it finds nothing,
            // so an unchanged id needs the WM_STATE test to tell the two apart. With frame F
            // holding wrapper W holding client C, the call for W returns C, which differs from W
            // and is accepted at once.
            if (client != *it || hasProperty(c, client, "WM_STATE")) {
                return client;
            }
        }
    }
    return window;
}

// Gives one entry for each child of the root, mapped or not; a caller that wants only visible
// windows has to filter. The server lists children bottom first, hence the reverse walk.
QList<WId> treeTopFirst(Connection& c, xcb_window_t root)
{
    const QList<xcb_window_t> below = children(c, root);
    QList<WId> result;
    result.reserve(below.size());
    for (auto it = below.crbegin(); it != below.crend(); ++it) {
        result << static_cast<WId>(clientOf(c, *it));
    }
    return result;
}

// None means that no type could be read, Other that a type is set but not told apart here. The two
// must stay separate: isAppWindow accepts None and rejects Other.
enum class WindowType { None, Normal, Dialog, Desktop, Dock, Popup, Other };

WindowType windowType(Connection& c, xcb_window_t window)
{
    const std::vector<std::uint32_t> types = items(c, window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM);
    if (types.empty()) {
        return WindowType::None;
    }
    // Only the first type decides, as EWMH has clients list them in order of preference. A window
    // that names an unlisted type first is Other, even if a known one follows.
    const xcb_atom_t first = types.front();
    if (first == c.atom("_NET_WM_WINDOW_TYPE_NORMAL")) {
        return WindowType::Normal;
    }
    if (first == c.atom("_NET_WM_WINDOW_TYPE_DIALOG")) {
        return WindowType::Dialog;
    }
    if (first == c.atom("_NET_WM_WINDOW_TYPE_DESKTOP")) {
        return WindowType::Desktop;
    }
    if (first == c.atom("_NET_WM_WINDOW_TYPE_DOCK")) {
        return WindowType::Dock;
    }
    for (const char* popup : { "_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
             "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP", "_NET_WM_WINDOW_TYPE_COMBO",
             "_NET_WM_WINDOW_TYPE_NOTIFICATION" }) {
        if (first == c.atom(popup)) {
            return WindowType::Popup;
        }
    }
    return WindowType::Other;
}

bool hasState(Connection& c, xcb_window_t window, const char* state)
{
    const std::vector<std::uint32_t> states = items(c, window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    const xcb_atom_t wanted = c.atom(state);
    // A failed atom lookup gives XCB_ATOM_NONE, which must not match a zero item in the window's
    // list.
    return wanted != XCB_ATOM_NONE && std::find(states.begin(), states.end(), wanted) != states.end();
}

bool overrideRedirect(Connection& c, xcb_window_t window)
{
    const auto a = attributes(c, window);
    return a && a->override_redirect != 0;
}

xcb_window_t transientFor(Connection& c, xcb_window_t window)
{
    const std::vector<std::uint32_t> owner = items(c, window, "WM_TRANSIENT_FOR", XCB_ATOM_WINDOW);
    if (owner.empty() || owner.front() == XCB_WINDOW_NONE) {
        return XCB_WINDOW_NONE;
    }
    // A transient for the root means "for the whole group": no owner window.
    for (xcb_screen_t* s : c.screens()) {
        if (s->root == owner.front()) {
            return XCB_WINDOW_NONE;
        }
    }
    return owner.front();
}

} // namespace

// Opens the connection at the thread's first query and leaves it to the thread storage, which
// deletes it when the thread ends. One that failed to open stays stored, so the thread gets null
// from then on without another attempt until releaseThreadConnection clears it. A connection that
// broke after opening is caught by the error test and also counts as none.
xcbutil::Connection* X11WindowSystemInterface::connection()
{
    if (!_connections.hasLocalData()) {
        _connections.setLocalData(new xcbutil::Connection);
    }
    xcbutil::Connection* c = _connections.localData();
    return c->isValid() && xcb_connection_has_error(c->get()) == 0 ? c : nullptr;
}

void X11WindowSystemInterface::releaseThreadConnection()
{
    if (_connections.hasLocalData()) {
        // Setting null makes the thread storage delete the old object, whose destructor
        // disconnects.
        _connections.setLocalData(nullptr);
    }
}

WindowSystemInterface::ProcessId X11WindowSystemInterface::getWindowProcessId(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return 0;
    }
    // The id the client wrote itself is asked for first; a 0 there counts as unknown and leads on
    // to the server's own knowledge.
    const std::vector<std::uint32_t> pid = items(*c, toX(window), "_NET_WM_PID", XCB_ATOM_CARDINAL);
    if (!pid.empty() && pid.front() != 0) {
        return pid.front();
    }
    // The server names the client of any id in its range, also of a window that is gone.
    if (c->hasResource() && attributes(*c, toX(window))) {
        // Asks for one thing only: the process id of the local client that created this window id.
        // The request needs X-Resource 1.2, which hasResource stands for.
        xcb_res_client_id_spec_t spec { toX(window), XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID };
        Reply<xcb_res_query_client_ids_reply_t> reply(
            xcb_res_query_client_ids_reply(c->get(), xcb_res_query_client_ids(c->get(), 1, &spec), nullptr));
        if (reply) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(reply.get()); it.rem > 0;
                 xcb_res_client_id_value_next(&it)) {
                // Entries of another kind, or without a value word, are passed over; reading the
                // value without the length test could go past the entry.
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) != 0
                    && xcb_res_client_id_value_value_length(it.data) >= 1) {
                    const std::uint32_t value = *xcb_res_client_id_value_value(it.data);
                    if (value != 0) {
                        return value;
                    }
                }
            }
        }
    }
    FLOG_ERROR << "failed to get window process ID (protected app?)"
               << flog::field("winId", static_cast<quint64>(window));
    return 0;
}

QString X11WindowSystemInterface::getProcessFileName(ProcessId processId)
{
    if (processId == 0) {
        return {};
    }
    const QByteArray link = "/proc/" + QByteArray::number(processId) + "/exe";
    std::array<char, 4096> buffer {};
    const ssize_t length = ::readlink(link.constData(), buffer.data(), buffer.size());
    // readlink adds no terminator and cuts a long target without an error, so a result that fills
    // the buffer is refused: 4095 bytes are accepted, 4096 could be a cut path. It also fails for
    // a process that is gone or whose link this user may not read.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) {
        FLOG_DEBUG << "failed to get module file name for process handle"
                   << flog::field("processHandle", processId);
        return {};
    }
    return QString::fromLocal8Bit(buffer.data(), static_cast<int>(length));
}

QString X11WindowSystemInterface::getAppDescription(const QString& filePath)
{
    return desktopentries::Index::instance().descriptionFor(filePath);
}

QRect X11WindowSystemInterface::getWindowRect(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return {};
    }
    const auto g = geometry(*c, toX(window));
    Reply<xcb_translate_coordinates_reply_t> origin;
    if (g) {
        // A window's own x and y are relative to its parent, often a window-manager frame.
        // Translating its point (0, 0) to the root gives the position on the desktop.
        origin.reset(xcb_translate_coordinates_reply(
            c->get(), xcb_translate_coordinates(c->get(), toX(window), g->root, 0, 0), nullptr));
    }
    if (!g || !origin) {
        FLOG_WARNING << "failed to get DWMWA_EXTENDED_FRAME_BOUNDS attribute for window"
                     << flog::field("winId", static_cast<quint64>(window));
        return {};
    }
    // A window without this property is taken to have no frame, so its bare geometry is the
    // answer.
    const auto p = c->property(toX(window), c->atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL);
    const x11props::FrameExtents e
        = p ? x11props::frameExtents(p->format, p->value) : x11props::FrameExtents {};
    // Grows the client area by the frame on each side. A client at (100, 130) of 800 by 600 with
    // extents left 2, right 2, top 30 and bottom 2 gives (98, 100) and 804 by 632.
    return QRect(origin->dst_x - e.left, origin->dst_y - e.top, g->width + e.left + e.right,
        g->height + e.top + e.bottom);
}

QString X11WindowSystemInterface::getWindowTitle(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return {};
    }
    // The UTF-8 title is preferred; if it is missing, empty or of another type, WM_NAME is read
    // instead.
    if (const auto p = c->property(toX(window), c->atom("_NET_WM_NAME"), c->atom("UTF8_STRING"))) {
        const QString title = x11props::text(p->format, p->value, true);
        if (!title.isEmpty()) {
            return title;
        }
    }
    if (const auto p = c->property(toX(window), XCB_ATOM_WM_NAME)) {
        // WM_NAME was asked for with any type because some clients store UTF-8 in it; the type
        // that came back picks the decoding, and all other types are read as Latin-1.
        return x11props::text(p->format, p->value, p->type == c->atom("UTF8_STRING"));
    }
    return {};
}

QString X11WindowSystemInterface::getWindowClassName(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return {};
    }
    if (const auto p = c->property(toX(window), XCB_ATOM_WM_CLASS, XCB_ATOM_STRING)) {
        return x11props::wmClass(p->format, p->value);
    }
    // A window that exists without WM_CLASS is an ordinary case and gives an empty name silently;
    // only a missing window is logged.
    if (!attributes(*c, toX(window))) {
        FLOG_WARNING << "failed to get window class name"
                     << flog::field("winId", static_cast<quint64>(window));
    }
    return {};
}

bool X11WindowSystemInterface::isWindowCloaked(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return false;
    }
    const std::vector<std::uint32_t> desktop = items(*c, toX(window), "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL);
    if (desktop.empty() || desktop.front() == allDesktops) {
        return false;
    }
    // The geometry is fetched just for its root: the current desktop is a property of the root
    // window the window belongs to.
    const auto g = geometry(*c, toX(window));
    if (!g) {
        return false;
    }
    const std::vector<std::uint32_t> current = items(*c, g->root, "_NET_CURRENT_DESKTOP", XCB_ATOM_CARDINAL);
    // A window on desktop 2 while desktop 0 is current gives true. When either number is missing
    // the answer is false, so a window is not hidden for lack of a window manager.
    return !current.empty() && current.front() != desktop.front();
}

bool X11WindowSystemInterface::isWindowMinimized(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return false;
    }
    if (hasState(*c, toX(window), "_NET_WM_STATE_HIDDEN")) {
        return true;
    }
    // WM_STATE is both the name and the type of this property. It is the fallback for windows
    // without the EWMH hidden state.
    const xcb_atom_t wmState = c->atom("WM_STATE");
    const auto p = c->property(toX(window), wmState, wmState);
    const std::vector<std::uint32_t> state
        = p ? x11props::cardinals(p->format, p->value) : std::vector<std::uint32_t> {};
    return !state.empty() && state.front() == iconicState;
}

bool X11WindowSystemInterface::isAppWindow(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return false;
    }
    const auto a = attributes(*c, toX(window));
    if (!a || a->override_redirect != 0 || hasState(*c, toX(window), "_NET_WM_STATE_SKIP_TASKBAR")) {
        return false;
    }
    // A window without a type counts as a normal one. A dialog is an application window only if it
    // has no owner, otherwise it belongs to its owner's entry; this owner test is made for dialogs
    // alone.
    switch (windowType(*c, toX(window))) {
    case WindowType::None:
    case WindowType::Normal:
        return true;
    case WindowType::Dialog:
        return transientFor(*c, toX(window)) == XCB_WINDOW_NONE;
    default:
        return false;
    }
}

bool X11WindowSystemInterface::isPopupWindow(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return false;
    }
    // Override-redirect windows bypass the window manager, as menus and tooltips do, and may carry
    // no type at all, so either sign is enough.
    return overrideRedirect(*c, toX(window)) || windowType(*c, toX(window)) == WindowType::Popup;
}

bool X11WindowSystemInterface::isDesktopOrDock(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return false;
    }
    const WindowType type = windowType(*c, toX(window));
    return type == WindowType::Desktop || type == WindowType::Dock;
}

WId X11WindowSystemInterface::getParentWindow(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return 0;
    }
    return static_cast<WId>(transientFor(*c, toX(window)));
}

QList<WId> X11WindowSystemInterface::topLevelWindows()
{
    Connection* c = connection();
    QList<WId> result;
    if (!c) {
        return result;
    }
    for (xcb_screen_t* s : c->screens()) {
        const auto p = c->property(s->root, c->atom("_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
        // Without a window manager's list the root's children stand in, pop-ups and unmapped
        // windows included. A list that is present but empty is taken as it is.
        if (!p) {
            result << treeTopFirst(*c, s->root);
            continue;
        }
        const std::vector<std::uint32_t> list = x11props::cardinals(p->format, p->value);
        // The property runs from bottom to top, so it is read backwards. Screens are appended one
        // after another, which makes the order topmost first within each screen.
        for (auto it = list.crbegin(); it != list.crend(); ++it) {
            result << static_cast<WId>(*it);
        }
    }
    return result;
}

QList<WId> X11WindowSystemInterface::stackingOrder()
{
    Connection* c = connection();
    QList<WId> result;
    if (!c) {
        return result;
    }
    for (xcb_screen_t* s : c->screens()) {
        result << treeTopFirst(*c, s->root);
    }
    return result;
}

bool X11WindowSystemInterface::isWindow(WId window)
{
    Connection* c = connection();
    return c && window != 0 && attributes(*c, toX(window)) != nullptr;
}

bool X11WindowSystemInterface::isWindowVisible(WId window)
{
    Connection* c = connection();
    if (!c || window == 0) {
        return false;
    }
    const auto a = attributes(*c, toX(window));
    // Viewable requires the window and all its ancestors to be mapped, so a client inside an
    // unmapped frame is not visible. One merely covered by other windows still is.
    return a && a->map_state == XCB_MAP_STATE_VIEWABLE;
}

WId X11WindowSystemInterface::windowUnderPointer()
{
    Connection* c = connection();
    if (!c) {
        return 0;
    }
    for (xcb_screen_t* s : c->screens()) {
        Reply<xcb_query_pointer_reply_t> reply(
            xcb_query_pointer_reply(c->get(), xcb_query_pointer(c->get(), s->root), nullptr));
        // The server clears same_screen for a root the pointer is not on, and the search goes on
        // to the next screen. The child is a direct child of the root, often a frame, hence the
        // step through clientOf.
        if (reply && reply->same_screen != 0) {
            return reply->child == XCB_WINDOW_NONE ? 0 : static_cast<WId>(clientOf(*c, reply->child));
        }
    }
    return 0;
}
