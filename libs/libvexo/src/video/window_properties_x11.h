#pragma once

// Readers of X11 window property values as the server returns them (format 8, 16 or 32 and the
// value bytes), written by any client: every length and format is possible.

#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QString>

namespace x11props {

// 32-bit items (CARDINAL, WINDOW, ATOM lists); empty unless the format is 32. A trailing partial
// item is dropped.
std::vector<std::uint32_t> cardinals(int format, const QByteArray& value);

// The class part of WM_CLASS ("instance\0class\0"); the instance when there is no class part.
QString wmClass(int format, const QByteArray& value);

// A title: UTF-8 (_NET_WM_NAME) or Latin-1 (WM_NAME as STRING), up to the first NUL.
QString text(int format, const QByteArray& value, bool utf8);

// _NET_FRAME_EXTENTS: left, right, top, bottom; zeros unless four items are there. Values over
// `limit` count as 0 (a broken client must not move a window across the desktop).
struct FrameExtents {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};
FrameExtents frameExtents(int format, const QByteArray& value, int limit = 4096);

} // namespace x11props
