// The relay's vandrel reader over a byte stream as a client would send it; every complete
// message is parsed as a client message.

#include "relay_framing.h"

#include "vandrel/vandrelMain.pb.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    std::size_t offset = 0;
    while (offset < size) {
        std::size_t header = 0;
        std::size_t body = 0;
        std::string error;
        if (mediarelay::parseVandrelFrame(bytes + offset, size - offset, header, body, error)
            != mediarelay::ParseResult::Complete) {
            break;
        }
        if (header < 1 || header > 3 || header + body > size - offset) {
            std::abort();
        }
        vandrel::VandrelMsgFromClient message;
        message.ParseFromArray(bytes + offset + header, static_cast<int>(body));
        offset += header + body;
    }
    return 0;
}
