/*
 * Hands out the window system used by the whole process: the replacement set for tests if there is
 * one, otherwise an X11 instance built on first use.
 */
#include "video/window_system_interface.h"

#include <atomic>

#include "video/window_system_interface_x11.h"

namespace {

std::atomic<WindowSystemInterface*> replacement { nullptr };

} // namespace

WindowSystemInterface* WindowSystemInterface::instance()
{
    if (WindowSystemInterface* test = replacement.load()) {
        return test;
    }
    static X11WindowSystemInterface system;
    return &system;
}

void WindowSystemInterface::setInstanceForTesting(WindowSystemInterface* instance)
{
    replacement.store(instance);
}
