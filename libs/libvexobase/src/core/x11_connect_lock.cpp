/*
 * Hands out one process-wide mutex, already locked, through the returned guard.
 */
#include "core/x11_connect_lock.h"

namespace x11connect {

std::unique_lock<std::mutex> lock()
{
    static std::mutex opening;
    return std::unique_lock<std::mutex>(opening);
}

} // namespace x11connect
