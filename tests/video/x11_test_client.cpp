/*
 * Drives an X server the way a foreign application would, over a connection separate from that of
 * the code under test. The constructor opens it and the destructor closes it, at which point the
 * server frees whatever windows are left. Methods that change something on the server finish with
 * sync(), so the change has been handled when they return and a question on another connection
 * sees it. Both kinds of window come from create(), and properties are written by setters that
 * differ in format and look up names through atom().
 */
#include "x11_test_client.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include <xcb/xtest.h>

// The null name makes xcb read DISPLAY, so the variable must be set before a client is made.
X11TestClient::X11TestClient()
    : _c(xcb_connect(nullptr, nullptr))
{
    if (xcb_connection_has_error(_c) != 0) {
        // xcb returns an object even when connecting fails, and it must be released here because
        // the destructor does not run after a throwing constructor.
        xcb_disconnect(_c);
        throw std::runtime_error("cannot open the test's xcb connection");
    }
}

X11TestClient::~X11TestClient()
{
    xcb_disconnect(_c);
}

// Reads the setup data received on connecting, so nothing is sent. Screen 0 is the first root, and
// `screen` must be one that the server has.
xcb_window_t X11TestClient::root(int screen) const
{
    auto it = xcb_setup_roots_iterator(xcb_get_setup(_c));
    for (int i = 0; i < screen && it.rem > 0; ++i) {
        xcb_screen_next(&it);
    }
    return it.data->root;
}

xcb_atom_t X11TestClient::atom(const char* name)
{
    // The 0 asks the server to create the atom if it does not exist yet. The length leaves out the
    // closing null.
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        _c, xcb_intern_atom(_c, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    // Without a reply the result is XCB_ATOM_NONE; free() accepts the null pointer.
    const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return value;
}

namespace {
std::uint32_t pixel(QColor colour)
{
    // Drops the alpha byte: red is 0xFFFF0000 in Qt and becomes 0xFF0000. This suits visuals with
    // red, green and blue in that order, eight bits each.
    return colour.rgb() & 0xFFFFFFu;
}
} // namespace

xcb_window_t X11TestClient::createWindow(
    const QRect& geometry, QColor colour, bool overrideRedirect, int screen)
{
    return create(root(screen), geometry, colour, overrideRedirect);
}

xcb_window_t X11TestClient::createChild(xcb_window_t parent, const QRect& geometry, QColor colour)
{
    return create(parent, geometry, colour, false);
}

xcb_window_t X11TestClient::create(
    xcb_window_t parent, const QRect& geometry, QColor colour, bool overrideRedirect)
{
    const xcb_window_t window = xcb_generate_id(_c);
    // The values must stand in the order of the mask bits, lowest first: background,
    // override-redirect, events. A new attribute has to be put in its place here as well as in the
    // mask.
    const std::uint32_t values[] = { pixel(colour), overrideRedirect ? 1u : 0u, XCB_EVENT_MASK_EXPOSURE };
    // Depth and visual come from the parent, and the border is 0, so the window's outer size is
    // exactly `geometry`.
    xcb_create_window(_c, XCB_COPY_FROM_PARENT, window, parent, static_cast<std::int16_t>(geometry.x()),
        static_cast<std::int16_t>(geometry.y()), static_cast<std::uint16_t>(geometry.width()),
        static_cast<std::uint16_t>(geometry.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
        XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    sync();
    return window;
}

void X11TestClient::map(xcb_window_t window)
{
    xcb_map_window(_c, window);
    sync();
}

void X11TestClient::unmap(xcb_window_t window)
{
    xcb_unmap_window(_c, window);
    sync();
}

void X11TestClient::destroy(xcb_window_t window)
{
    xcb_destroy_window(_c, window);
    sync();
}

void X11TestClient::raise(xcb_window_t window)
{
    // No sibling is named, so the window goes above all its siblings. A child is raised only
    // within its parent.
    const std::uint32_t mode = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(_c, window, XCB_CONFIG_WINDOW_STACK_MODE, &mode);
    sync();
}

void X11TestClient::move(xcb_window_t window, const QRect& geometry)
{
    // The order follows the mask bits. A negative position keeps its bits in the cast, and the
    // server reads it as signed again.
    const std::uint32_t values[]
        = { static_cast<std::uint32_t>(geometry.x()), static_cast<std::uint32_t>(geometry.y()),
              static_cast<std::uint32_t>(geometry.width()), static_cast<std::uint32_t>(geometry.height()) };
    xcb_configure_window(_c, window,
        XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
        values);
    sync();
}

// Paints straight on the window, which must be mapped for it to show. The server need not keep the
// pixels: a part that is covered and exposed again may return to the background colour.
void X11TestClient::fill(xcb_window_t window, const QRect& rect, QColor colour)
{
    const xcb_gcontext_t gc = xcb_generate_id(_c);
    const std::uint32_t foreground = pixel(colour);
    xcb_create_gc(_c, gc, window, XCB_GC_FOREGROUND, &foreground);
    const xcb_rectangle_t r { static_cast<std::int16_t>(rect.x()), static_cast<std::int16_t>(rect.y()),
        static_cast<std::uint16_t>(rect.width()), static_cast<std::uint16_t>(rect.height()) };
    xcb_poly_fill_rectangle(_c, window, gc, 1, &r);
    xcb_free_gc(_c, gc);
    sync();
}

void X11TestClient::setCardinals(
    xcb_window_t window, const char* property, xcb_atom_t type, std::initializer_list<std::uint32_t> values)
{
    // Format 32 makes the length a count of values, not bytes. Any earlier value is replaced.
    xcb_change_property(_c, XCB_PROP_MODE_REPLACE, window, atom(property), type, 32,
        static_cast<std::uint32_t>(values.size()), values.begin());
    sync();
}

void X11TestClient::setAtoms(xcb_window_t window, const char* property, const std::vector<const char*>& atoms)
{
    // The names are turned into atoms in the order given, which matters for lists such as window
    // types where the first entry decides.
    std::vector<std::uint32_t> values;
    for (const char* name : atoms) {
        values.push_back(atom(name));
    }
    xcb_change_property(_c, XCB_PROP_MODE_REPLACE, window, atom(property), XCB_ATOM_ATOM, 32,
        static_cast<std::uint32_t>(values.size()), values.data());
    sync();
}

void X11TestClient::setBytes(
    xcb_window_t window, const char* property, xcb_atom_t type, const QByteArray& value)
{
    // The length comes from the byte array, so null bytes inside the value are sent too, as
    // WM_CLASS needs.
    xcb_change_property(_c, XCB_PROP_MODE_REPLACE, window, atom(property), type, 8,
        static_cast<std::uint32_t>(value.size()), value.constData());
    sync();
}

void X11TestClient::removeProperty(xcb_window_t window, const char* property)
{
    xcb_delete_property(_c, window, atom(property));
    sync();
}

void X11TestClient::movePointer(int x, int y, int screen)
{
    // The 0 after the event type makes the coordinates absolute, counted from the root of
    // `screen`.
    xcb_test_fake_input(_c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root(screen),
        static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
    sync();
}

void X11TestClient::button(int button, bool press)
{
    // The event happens wherever the pointer is, so movePointer() comes first. A press holds the
    // button until a call with `press` false.
    xcb_test_fake_input(_c, press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE, static_cast<std::uint8_t>(button),
        XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, 0);
    sync();
}

void X11TestClient::sync()
{
    // The focus itself is of no interest. The server handles a client's requests in order, so the
    // reply to this one shows that all earlier ones are done. Waiting for it also flushes the
    // output buffer.
    std::free(xcb_get_input_focus_reply(_c, xcb_get_input_focus(_c), nullptr));
}
