/*
 * Registers the compiled-in Qt resources, with a function-local static running the registration
 * once.
 */
#include "segmentation/resources.h"

int qInitResources_libvexo();

namespace vexo {

void initResources()
{
    static const int registered = qInitResources_libvexo();
    (void)registered;
}

} // namespace vexo
