// The local platform's scenario files: any bytes give a scenario or an error text, never a crash.

#include <cstddef>
#include <cstdint>
#include <string>

#include "scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto scenario
        = localplatform::parseScenario(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!scenario && error.empty()) {
        __builtin_trap(); // a refused scenario always says why
    }
    return 0;
}
