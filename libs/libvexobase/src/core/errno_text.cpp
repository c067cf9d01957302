#include "core/errno_text.h"

#include <cstring>

namespace utils {

QString errnoText(int error)
{
    // strerror_r's GNU form returns the text, which need not be in the buffer.
    char buffer[256] = {};
    return QString::fromLocal8Bit(::strerror_r(error, buffer, sizeof(buffer)));
}

QString errnoText(const char* what, int error)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(what), errnoText(error));
}

} // namespace utils
