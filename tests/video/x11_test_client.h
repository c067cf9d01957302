#pragma once

// The test's own X client over xcb: windows with a background colour, their properties as other
// applications would set them, painting, and the pointer through XTest.

#include <cstdint>
#include <initializer_list>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QRect>

#include <xcb/xcb.h>

class X11TestClient {
public:
    X11TestClient();
    ~X11TestClient();
    X11TestClient(const X11TestClient&) = delete;
    X11TestClient& operator=(const X11TestClient&) = delete;

    xcb_connection_t* get() const { return _c; }
    xcb_window_t root(int screen = 0) const;
    xcb_atom_t atom(const char* name);

    // An unmapped window of that colour on `screen`'s root.
    xcb_window_t createWindow(
        const QRect& geometry, QColor colour, bool overrideRedirect = false, int screen = 0);
    xcb_window_t createChild(xcb_window_t parent, const QRect& geometry, QColor colour);
    void map(xcb_window_t window);
    void unmap(xcb_window_t window);
    void destroy(xcb_window_t window);
    void raise(xcb_window_t window);
    void move(xcb_window_t window, const QRect& geometry);
    void fill(xcb_window_t window, const QRect& rect, QColor colour);

    void setCardinals(xcb_window_t window, const char* property, xcb_atom_t type,
        std::initializer_list<std::uint32_t> values);
    void setAtoms(xcb_window_t window, const char* property, const std::vector<const char*>& atoms);
    void setBytes(xcb_window_t window, const char* property, xcb_atom_t type, const QByteArray& value);
    void removeProperty(xcb_window_t window, const char* property);

    void movePointer(int x, int y, int screen = 0);
    void button(int button, bool press);

    // A round trip: everything sent so far has been handled by the server.
    void sync();

private:
    xcb_window_t create(xcb_window_t parent, const QRect& geometry, QColor colour, bool overrideRedirect);

    xcb_connection_t* _c = nullptr;
};
