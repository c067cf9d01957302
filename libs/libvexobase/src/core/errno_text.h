#pragma once

// The system's text for an errno value, for log records and error messages.

#include <QString>

namespace utils {

// "No such file or directory" for ENOENT; read `errno` before anything else can change it.
QString errnoText(int error);

// "<what>: <system text>", e.g. "mmap: Cannot allocate memory".
QString errnoText(const char* what, int error);

} // namespace utils
