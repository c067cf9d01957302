// Platforms without a window-manager restack request: Qt's raise alone lifts the window.
#include "quintel_window.h"

void QuintelWindow::restackAboveOthers() { }
