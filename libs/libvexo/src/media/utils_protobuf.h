#pragma once

// Framing of protobuf messages on byte streams, and the varint primitives the media streams use in
// their own headers.
//
// Two framings: a 4-byte big-endian length before each message (user stream), and a varint length
// of at most MAX_HEADER_BYTE_SIZE bytes (vandrel stream). Readers take complete frames off the
// front of the caller's receive buffer: too few bytes is a normal result (false or 0, nothing
// consumed); corrupt input throws flog::exception and leaves the buffer as it was.

#include <cstdint>

#include <QByteArray>

namespace google {
namespace protobuf {
class MessageLite;
class Timestamp;
} // namespace protobuf
} // namespace google

namespace utils {

// A pair of byte pointers into the caller's memory. Writes never go past end, reads never look
// past it.
struct ByteSpan {
    std::uint8_t* begin = nullptr;
    std::uint8_t* end = nullptr;

    ByteSpan() = default;
    ByteSpan(std::uint8_t* b, std::uint8_t* e)
        : begin(b)
        , end(e)
    {
    }
    ByteSpan(const std::uint8_t* b, const std::uint8_t* e)
        : begin(const_cast<std::uint8_t*>(b))
        , end(const_cast<std::uint8_t*>(e))
    {
    }
    std::int64_t size() const { return end - begin; }
};

constexpr std::int32_t MAX_HEADER_BYTE_SIZE = 3;
constexpr std::int32_t MAX_MSG_SIZE = 0x1FFFFF;

// The largest body the 4-byte framing accepts. The prefix itself could announce 4 GiB, which would
// make a broken or hostile peer grow the receive buffer without bound.
constexpr std::uint32_t MAX_LENGTH_PREFIXED_MSG_SIZE = 16u * 1024u * 1024u;

// 4-byte framing.
bool serializeMsg(QByteArray& out, const google::protobuf::MessageLite& msg);
bool unserializeMsg(QByteArray& buffer, google::protobuf::MessageLite& msg);

// Varint framing.
bool serializeVarintMsg(QByteArray& out, const google::protobuf::MessageLite& msg);
bool unserializeVarintMsg(QByteArray& buffer, google::protobuf::MessageLite& msg);
std::uint32_t unserializeProtobufMsg(ByteSpan span, google::protobuf::MessageLite& msg);
std::uint32_t serializeVarintMsgSize(ByteSpan span, std::uint32_t length);
std::uint32_t unserializeVarintMsgSize(ByteSpan span, std::uint32_t& length);

// Varint primitives: bytes written or consumed, 0 on failure or an incomplete varint.
std::uint32_t serializeVarint(ByteSpan span, std::uint32_t value);
std::uint32_t serializeVarint64(ByteSpan span, std::uint64_t value);
std::uint32_t unserializeVarint(ByteSpan span, std::uint32_t& value);
std::uint32_t unserializeVarint64(ByteSpan span, std::uint64_t& value);

std::int64_t timestampToMSecs(const google::protobuf::Timestamp& timestamp);

} // namespace utils
