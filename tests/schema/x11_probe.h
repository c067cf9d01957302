#pragma once

#include <string>

// Each built in its own translation unit, with the X11 wrapper on the named side of the
// schema and gRPC headers.
std::string x11ProbeBeforeSchema();
std::string x11ProbeAfterSchema();
