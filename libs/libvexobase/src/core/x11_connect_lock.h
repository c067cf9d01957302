#pragma once

// Opening a connection to the X server looks up the X authority file through libXau, and libXau
// keeps that file's name in one static buffer for the whole process, freed and allocated again
// without a lock. Two connections opened at the same moment on different threads free each
// other's buffer and corrupt the heap. Every place of this program that opens a display, or calls
// into Qt where Qt opens one for itself (an OpenGL context on the offscreen platform), holds this
// lock while it does. The lock covers the opening only, never the use of a connection.

#include <mutex>

namespace x11connect {

[[nodiscard]] std::unique_lock<std::mutex> lock();

} // namespace x11connect
