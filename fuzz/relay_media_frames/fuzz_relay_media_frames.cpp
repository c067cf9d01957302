// The relay's media-service reader over a byte stream as a client would send it: a wire-version
// varint, then frames; every complete control frame is parsed as a client control message.

#include "relay_framing.h"

#include "mediaService/wireProtocol.pb.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    std::uint64_t version = 0;
    std::size_t offset = 0;
    if (mediarelay::readVarint(bytes, size, 10, version, offset) != mediarelay::ParseResult::Complete) {
        return 0;
    }
    while (offset < size) {
        mediarelay::MediaFrame frame;
        std::string error;
        const auto r = mediarelay::parseMediaFrame(bytes + offset, size - offset, frame, error);
        if (r != mediarelay::ParseResult::Complete) {
            break;
        }
        if (frame.totalSize == 0 || frame.contentOffset + frame.contentSize != frame.totalSize
            || frame.totalSize > size - offset) {
            std::abort();
        }
        if (frame.control) {
            mediaService::ControlMsgFromClient message;
            message.ParseFromArray(bytes + offset + frame.contentOffset, static_cast<int>(frame.contentSize));
        }
        offset += frame.totalSize;
    }
    return 0;
}
