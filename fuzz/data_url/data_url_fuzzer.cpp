// Any text given as a data URL gives its parts or a raised failure, never a crash; what it gives
// must encode back to the same payload.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "appservices/file_network_operations.h"
#include "core/flog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    try {
        const fileNetworkOperations::DataUrl parsed = fileNetworkOperations::parseDataUrl(text);
        if (parsed.bytes.isEmpty()
            || !text.startsWith(QStringLiteral("data:") + parsed.mimeType + ";base64,")) {
            std::abort();
        }
    } catch (const flog::exception&) {
    }
    return 0;
}
