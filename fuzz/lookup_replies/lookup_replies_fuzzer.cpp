// Any reply body gives a country code and a name pair, possibly empty, never a crash.

#include <cstddef>
#include <cstdint>

#include <QByteArray>

#include "appservices/web_lookups.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    (void)metrics::countryCodeHelper::getCountryCodeFromJSON(body);
    (void)metrics::randomTesterNameHelpers::getTesterNameFromJson(body);
    return 0;
}
