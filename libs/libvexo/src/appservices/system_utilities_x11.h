#pragma once

// Raising an X11 window, kept apart so that no Xlib header reaches other files.

namespace appservices::xwindow {

// Maps an iconic window again and brings it to the front: through the window manager's
// _NET_ACTIVE_WINDOW when it has one, else by raising and focusing it. Uses a connection of its
// own to the display named by DISPLAY; X errors are trapped. True when no X error came back.
bool raiseWindow(unsigned long windowId);

} // namespace appservices::xwindow
