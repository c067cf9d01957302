// Desktop entries are files any package or user writes: any bytes must give an answer without a
// crash, and a name found must be one of the entry's names.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QLocale>
#include <QString>

#include "video/desktop_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    if (const auto entry = desktopentries::parse(bytes)) {
        for (const char* locale : { "de_DE", "pt_BR", "C" }) {
            const QString name = desktopentries::localizedName(*entry, QLocale(QString::fromLatin1(locale)));
            bool known = false;
            for (const QString& value : entry->names) {
                known = known || value == name;
            }
            if (!known) {
                std::abort();
            }
        }
    }
    (void)desktopentries::programOfExec(QString::fromUtf8(bytes));
    return 0;
}
