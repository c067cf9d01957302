#pragma once

// One xcb connection of its own to the display in DISPLAY, with the lookups every X11 user of the
// video code needs: roots, interned atoms, properties, and pictures read through MIT-SHM.
// A connection that could not be made is invalid and answers nothing; it is never retried.

#include <cstdint>
#include <optional>

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>

#include <xcb/xcb.h>

namespace xcbutil {

struct Property {
    xcb_atom_t type = XCB_ATOM_NONE;
    int format = 0;
    QByteArray value;
};

class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool isValid() const { return _connection != nullptr; }
    xcb_connection_t* get() const { return _connection; }
    // The X screens (roots), in screen-number order.
    QList<xcb_screen_t*> screens() const { return _screens; }
    xcb_screen_t* screen(int number) const { return _screens.value(number, nullptr); }
    xcb_screen_t* screenOfRoot(xcb_window_t root) const;

    // The interned atom of `name` (cached); XCB_ATOM_NONE on failure.
    xcb_atom_t atom(const char* name);
    // The property's value, up to `maxBytes`; nothing when the window or the property is missing.
    std::optional<Property> property(xcb_window_t window, xcb_atom_t property,
        xcb_atom_t type = XCB_GET_PROPERTY_TYPE_ANY, std::uint32_t maxBytes = 1u << 20);

    bool hasShm() const { return _hasShm; }
    bool hasComposite() const { return _hasComposite; }
    bool hasXFixes() const { return _hasXFixes; }
    bool hasResource() const { return _hasResource; }

private:
    xcb_connection_t* _connection = nullptr;
    QList<xcb_screen_t*> _screens;
    QHash<QByteArray, xcb_atom_t> _atoms;
    bool _hasShm = false;
    bool _hasComposite = false;
    bool _hasXFixes = false;
    bool _hasResource = false;
};

// Reads rectangles of a drawable into a shared-memory segment that is kept while the size holds
// (a plain GetImage copy without MIT-SHM). The picture wraps the segment without a copy and stays
// valid until the next read or the reader's end.
class ImageReader {
public:
    ImageReader() = default;
    ~ImageReader();
    ImageReader(const ImageReader&) = delete;
    ImageReader& operator=(const ImageReader&) = delete;

    // `depth` 24 gives Format_RGB32, 32 gives Format_ARGB32_Premultiplied; other depths and every
    // failure give a null image.
    QImage read(Connection& connection, xcb_drawable_t drawable, const QRect& rect, int depth);
    void release();

private:
    bool attach(Connection& connection, std::size_t bytes);

    xcb_connection_t* _owner = nullptr;
    std::uint32_t _segment = 0;
    int _shmId = -1;
    void* _address = nullptr;
    std::size_t _bytes = 0;
    QByteArray _copy; // the plain GetImage path
};

} // namespace xcbutil
