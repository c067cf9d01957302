// Arbitrary bytes as a /proc/PID/stat file: the parent reader must stay inside the bytes and
// give either -1 or a pid, never crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audioengine/process_tree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so that a read past the end is caught.
    const std::vector<char> bytes(data, data + size);
    const int parent = audioengine::parseProcStatParent(bytes.data(), bytes.size());
    if (parent < -1) {
        std::abort();
    }
    return 0;
}
