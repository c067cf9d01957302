/*
 * Wraps one xcb connection and reads pictures over it. The Connection constructor connects and
 * probes the extensions once, so the flags stay fixed afterwards, while atoms are cached as they
 * are asked for. ImageReader keeps a shared-memory segment attached through the connection it last
 * read from and uses a copied GetImage when it cannot have one. It detaches through that
 * connection, so a reader has to be released or destroyed before the connection is. Neither class
 * locks its state; threads must not share an object without a lock of their own.
 */
#include "video/xcb_connection_x11.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <sys/ipc.h>
#include <sys/shm.h>

#include <xcb/composite.h>
#include <xcb/res.h>
#include <xcb/shm.h>
#include <xcb/xfixes.h>

#include "core/x11_connect_lock.h"

namespace xcbutil {

namespace {

template <typename T> struct FreeDeleter {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

bool present(xcb_connection_t* c, xcb_extension_t* extension)
{
    // This reply belongs to xcb's own cache and, unlike the others here, must not be freed.
    const xcb_query_extension_reply_t* data = xcb_get_extension_data(c, extension);
    return data != nullptr && data->present != 0;
}

} // namespace

Connection::Connection()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        return;
    }
    xcb_connection_t* c = nullptr;
    {
        const auto opening = x11connect::lock();
        c = xcb_connect(nullptr, nullptr);
    }
    // xcb_connect does not return null: a failure is an object in an error state, which still has
    // to be disconnected to free it.
    if (xcb_connection_has_error(c) != 0) {
        xcb_disconnect(c);
        return;
    }
    _connection = c;
    // The screens point into the setup data of the connection, so they are valid only as long as
    // it is open.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem > 0; xcb_screen_next(&it)) {
        _screens << it.data;
    }
    // Each extension wants its version asked before its first request.
    if (present(c, &xcb_shm_id)) {
        Reply<xcb_shm_query_version_reply_t> r(
            xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
        _hasShm = r != nullptr;
    }
    if (present(c, &xcb_composite_id)) {
        Reply<xcb_composite_query_version_reply_t> r(
            xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
        // Version 0.2 passes by its minor number, 1.0 by its major one, and 0.1 fails.
        _hasComposite = r != nullptr && (r->major_version > 0 || r->minor_version >= 2);
    }
    if (present(c, &xcb_xfixes_id)) {
        Reply<xcb_xfixes_query_version_reply_t> r(
            xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
        _hasXFixes = r != nullptr && r->major_version >= 1;
    }
    if (present(c, &xcb_res_id)) {
        Reply<xcb_res_query_version_reply_t> r(
            xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
        // Version 1.2 is the first with the query for client ids.
        _hasResource
            = r != nullptr && (r->server_major > 1 || (r->server_major == 1 && r->server_minor >= 2));
    }
}

Connection::~Connection()
{
    if (_connection) {
        xcb_disconnect(_connection);
    }
}

xcb_screen_t* Connection::screenOfRoot(xcb_window_t root) const
{
    for (xcb_screen_t* s : _screens) {
        if (s->root == root) {
            return s;
        }
    }
    return nullptr;
}

xcb_atom_t Connection::atom(const char* name)
{
    if (!_connection) {
        return XCB_ATOM_NONE;
    }
    const QByteArray key(name);
    const auto found = _atoms.constFind(key);
    if (found != _atoms.constEnd()) {
        return *found;
    }
    // The 0 tells the server to create an atom it does not know yet, so XCB_ATOM_NONE comes only
    // from a failed request.
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(_connection,
        xcb_intern_atom(_connection, 0, static_cast<std::uint16_t>(key.size()), key.constData()), nullptr));
    const xcb_atom_t value = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    // An atom keeps its value while the server runs, so a success can be cached; a failure is not,
    // and the next call asks again.
    if (reply) {
        _atoms.insert(key, value);
    }
    return value;
}

std::optional<Property> Connection::property(
    xcb_window_t window, xcb_atom_t property, xcb_atom_t type, std::uint32_t maxBytes)
{
    if (!_connection || window == XCB_WINDOW_NONE || property == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    // The protocol counts the length in units of 4 bytes: the default of 1 MiB asks for 262144
    // units. A longer value is cut there without notice.
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        _connection, xcb_get_property(_connection, 0, window, property, type, 0, maxBytes / 4), nullptr));
    // A missing property arrives as a successful reply of type None. One of another type than
    // requested has its real type and no bytes, so the result is then present with an empty value.
    if (!reply || reply->type == XCB_ATOM_NONE) {
        return std::nullopt;
    }
    Property result;
    result.type = reply->type;
    result.format = reply->format;
    const int length = xcb_get_property_value_length(reply.get());
    if (length > 0) {
        result.value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())), length);
    }
    return result;
}

ImageReader::~ImageReader()
{
    release();
}

// Ends the validity of pictures that read returned over the shared segment, as their pixels lie in
// it. Calling it again does nothing.
void ImageReader::release()
{
    if (_address) {
        if (_owner) {
            xcb_shm_detach(_owner, _segment);
            // No reply is awaited for the detach, so it is flushed to reach the server now instead
            // of waiting in the output buffer.
            xcb_flush(_owner);
        }
        shmdt(_address);
    }
    _address = nullptr;
    _owner = nullptr;
    _bytes = 0;
    _shmId = -1;
}

bool ImageReader::attach(Connection& connection, std::size_t bytes)
{
    // Only the byte count has to match, not the shape: 100 by 50 and 50 by 100 both need 20000
    // bytes and share a segment.
    if (_address && _owner == connection.get() && _bytes == bytes) {
        return true;
    }
    release();
    _shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (_shmId < 0) {
        return false;
    }
    void* address = shmat(_shmId, nullptr, 0);
    // shmat reports failure as -1, not as null. The segment has to be removed here, since it would
    // otherwise outlive the process.
    if (address == reinterpret_cast<void*>(-1)) {
        shmctl(_shmId, IPC_RMID, nullptr);
        _shmId = -1;
        return false;
    }
    xcb_connection_t* c = connection.get();
    _segment = xcb_generate_id(c);
    const xcb_void_cookie_t cookie
        = xcb_shm_attach_checked(c, _segment, static_cast<std::uint32_t>(_shmId), 0);
    // Waits for the server's verdict. The id may be removed only after the server has attached,
    // and a server that cannot reach this machine's memory shows up here, which sends read to the
    // plain path.
    Reply<xcb_generic_error_t> error(xcb_request_check(c, cookie));
    // Removed now, so that the segment goes with the last detach even if the process dies.
    shmctl(_shmId, IPC_RMID, nullptr);
    if (error) {
        shmdt(address);
        _shmId = -1;
        return false;
    }
    _address = address;
    _owner = c;
    _bytes = bytes;
    return true;
}

QImage ImageReader::read(Connection& connection, xcb_drawable_t drawable, const QRect& rect, int depth)
{
    if (!connection.isValid() || rect.isEmpty() || (depth != 24 && depth != 32)) {
        return {};
    }
    const QImage::Format format = depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    const int width = rect.width();
    const int height = rect.height();
    // Both depths are read as 4 bytes a pixel with no padding between rows.
    const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    xcb_connection_t* c = connection.get();
    if (connection.hasShm() && attach(connection, bytes)) {
        Reply<xcb_generic_error_t> error;
        xcb_generic_error_t* rawError = nullptr;
        // X requests carry 16-bit positions and sizes, so the rectangle has to fit that range
        // before it is narrowed.
        Reply<xcb_shm_get_image_reply_t> reply(xcb_shm_get_image_reply(c,
            xcb_shm_get_image(c, drawable, static_cast<std::int16_t>(rect.x()),
                static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(width),
                static_cast<std::uint16_t>(height), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP, _segment, 0),
            &rawError));
        error.reset(rawError);
        // A rectangle reaching outside the drawable, for example, is refused by the server; the
        // result is then a null image, without a second try over the plain path.
        if (!reply || error) {
            return {};
        }
        return QImage(static_cast<uchar*>(_address), width, height, width * 4, format);
    }
    xcb_generic_error_t* rawError = nullptr;
    Reply<xcb_get_image_reply_t> reply(xcb_get_image_reply(c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, drawable, static_cast<std::int16_t>(rect.x()),
            static_cast<std::int16_t>(rect.y()), static_cast<std::uint16_t>(width),
            static_cast<std::uint16_t>(height), ~0u),
        &rawError));
    Reply<xcb_generic_error_t> error(rawError);
    // A server that packs pixels in fewer than 4 bytes sends less data than the image would read,
    // so a short reply is refused.
    if (!reply || error || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < bytes) {
        return {};
    }
    // The reply is freed on return while QImage keeps only a pointer, so the pixels move to a
    // member first.
    _copy
        = QByteArray(reinterpret_cast<const char*>(xcb_get_image_data(reply.get())), static_cast<int>(bytes));
    return QImage(reinterpret_cast<const uchar*>(_copy.constData()), width, height, width * 4, format);
}

} // namespace xcbutil
