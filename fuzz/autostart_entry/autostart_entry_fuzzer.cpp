// The autostart entry is read from a file in the user's config folder: any bytes there must give
// an answer without a crash. Also checks that quoting any program path reads back unchanged.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "appservices/system_autostart_linux.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (const auto value = appservices::autostart::execValueOfEntry(bytes)) {
        (void)appservices::autostart::programOf(*value);
    }
    (void)appservices::autostart::programOf(QString::fromUtf8(bytes));

    // Paths are one line without NUL characters (the file is read line by line).
    QString path = QString::fromUtf8(bytes);
    path.remove(QLatin1Char('\0'));
    path = path.trimmed();
    if (!path.isEmpty() && !path.contains(QLatin1Char('\n')) && !path.contains(QLatin1Char('\r'))) {
        const auto back = appservices::autostart::programOf(appservices::autostart::execValue(path));
        if (!back || *back != path) {
            std::abort();
        }
    }
    return 0;
}
