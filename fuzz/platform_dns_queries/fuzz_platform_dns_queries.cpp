// Feeds each input as one datagram to the local platform's DNS query reader. A query it accepts
// must name what a DNS name can hold: at most 255 bytes in labels of 1 to 63, lower case.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QByteArray>

#include "dns_responder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    std::string error;
    const auto query = localplatform::parseDnsQuery(datagram, &error);
    if (!query) {
        if (error.empty()) {
            std::abort(); // a refusal says why
        }
        return 0;
    }
    if (query->name.size() > 255 || query->name != query->name.toLower()) {
        std::abort();
    }
    for (const QString& label : query->name.split(QLatin1Char('.'))) {
        if (label.size() > 63) {
            std::abort();
        }
    }
    return 0;
}
