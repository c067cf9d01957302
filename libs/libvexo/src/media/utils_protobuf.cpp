/*
 * Frames protobuf messages with a length in front, either four big-endian bytes or a varint, and
 * takes such frames apart again. Readers separate two outcomes: false or zero means that more
 * bytes are needed, while an oversized length or unparsable body throws. The QByteArray readers
 * remove one complete frame from the front, so a caller can append received data and call again
 * until false; the span functions report the bytes used and leave advancing to the caller. The
 * varint message functions share one size limit, checked in both directions.
 */
#include "media/utils_protobuf.h"

#include <climits>
#include <limits>
#include <type_traits>

#include <google/protobuf/io/coded_stream.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>
#include <google/protobuf/message_lite.h>
#include <google/protobuf/timestamp.pb.h>

#include "core/flog.h"

namespace utils {
namespace {

using google::protobuf::io::ArrayOutputStream;
using google::protobuf::io::CodedInputStream;
using google::protobuf::io::CodedOutputStream;

constexpr int prefixSize = 4;

// The protobuf streams take an int size. An empty or reversed span becomes 0, and a huge one is
// cut to INT_MAX, which is ample for a varint of at most ten bytes.
int clampedSize(ByteSpan span)
{
    const std::int64_t size = span.size();
    if (size <= 0) {
        return 0;
    }
    return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

// Returns the bytes written, or 0 on failure. Zero is unambiguous because even the value 0 takes
// one byte. For example, 300 is written as AC 02 and gives 2.
template <typename T> std::uint32_t internalSerializeVarint(ByteSpan span, T value)
{
    static_assert(std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>);
    constexpr bool wide = std::is_same_v<T, std::uint64_t>;
    int count = 0;
    bool failed = false;
    {
        ArrayOutputStream array(span.begin, clampedSize(span));
        CodedOutputStream stream(&array);
        if constexpr (wide) {
            stream.WriteVarint64(value);
        } else {
            stream.WriteVarint32(value);
        }
        // Trim settles what the stream has buffered, so that the error flag and byte count read
        // next describe the array itself. A span that is too short shows up here as an error.
        stream.Trim();
        failed = stream.HadError();
        count = stream.ByteCount();
    }
    if (failed) {
        FLOG_ERROR << (wide ? "failed to write Varint64 to protobuf stream"
                            : "failed to write Varint32 to protobuf stream")
                   << flog::field("value", value) << flog::field("bufferSize", span.size())
                   << flog::field("expectedSize", wide ? 10 : 5);
        return 0;
    }
    if (count < 0) {
        FLOG_ERROR << "internal error in protobuf CodecOutputStream.ByteCount()"
                   << flog::field("varintSize", count);
        return 0;
    }
    return static_cast<std::uint32_t>(count);
}

// Returns the bytes read, or 0 if no varint could be read. The value may be overwritten even then,
// so callers must check the result first.
template <typename T> std::uint32_t internalUnserializeVarint(ByteSpan span, T& value)
{
    static_assert(std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t>);
    // A clear top bit marks a one-byte varint, so 05 gives 5 without setting up a stream. An empty
    // span falls through and fails in the decoder.
    if (span.size() > 0 && span.begin[0] < 0x80) {
        value = span.begin[0];
        return 1;
    }
    CodedInputStream stream(span.begin, clampedSize(span));
    bool ok = false;
    if constexpr (std::is_same_v<T, std::uint64_t>) {
        google::protobuf::uint64 read = 0;
        ok = stream.ReadVarint64(&read);
        value = read;
    } else {
        google::protobuf::uint32 read = 0;
        ok = stream.ReadVarint32(&read);
        value = read;
    }
    if (!ok) {
        return 0;
    }
    const int pos = stream.CurrentPosition();
    if (pos < 0) {
        throw FLOG_EXCEPTION("internal error in CodedInputStream.CurrentPosition") << flog::field("pos", pos);
    }
    return static_cast<std::uint32_t>(pos);
}

// Needs four readable bytes. The unsigned view stops bytes from 0x80 up being sign-extended into
// the higher bits; 00 00 01 2C gives 300.
std::uint32_t readBigEndian32(const char* data)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    return (std::uint32_t(bytes[0]) << 24) | (std::uint32_t(bytes[1]) << 16) | (std::uint32_t(bytes[2]) << 8)
        | std::uint32_t(bytes[3]);
}

} // namespace

// Replaces the content of the output rather than appending to it, and leaves it untouched when the
// size does not fit the 32-bit prefix. A 300-byte message yields 304 bytes starting 00 00 01 2C.
bool serializeMsg(QByteArray& out, const google::protobuf::MessageLite& msg)
{
    const std::size_t size = msg.ByteSizeLong();
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        FLOG_DEBUG << "serialize msg failed, msg too large" << flog::field("msgSize", size);
        return false;
    }
    out.resize(qsizetype(prefixSize + size));
    auto* data = reinterpret_cast<std::uint8_t*>(out.data());
    data[0] = std::uint8_t(size >> 24);
    data[1] = std::uint8_t(size >> 16);
    data[2] = std::uint8_t(size >> 8);
    data[3] = std::uint8_t(size);
    // Uses the sizes cached by ByteSizeLong above, so the message must not change between the two
    // calls.
    msg.SerializeWithCachedSizesToArray(data + prefixSize);
    return true;
}

bool unserializeMsg(QByteArray& buffer, google::protobuf::MessageLite& msg)
{
    if (buffer.size() < prefixSize) {
        return false;
    }
    const std::uint32_t length = readBigEndian32(buffer.constData());
    // Tested before completeness, so an excessive length is refused as soon as the prefix is in,
    // rather than after waiting for the body. The buffer keeps its bytes when this throws.
    if (length > MAX_LENGTH_PREFIXED_MSG_SIZE) {
        throw FLOG_EXCEPTION("protobuf msg too large to unserialize") << flog::field("msgLen", length);
    }
    // Added in 64 bits so that a large length cannot wrap to a small frame size.
    const std::uint64_t frameSize = std::uint64_t(prefixSize) + length;
    if (std::uint64_t(buffer.size()) < frameSize) {
        return false;
    }
    if (!msg.ParseFromArray(buffer.constData() + prefixSize, int(length))) {
        throw FLOG_EXCEPTION("failed to parse protobuf message (protobuf failure)")
            << flog::field("msgLen", length);
    }
    // Only this frame is removed: with 310 bytes buffered and a length of 300, 304 go and the 6
    // that begin the next frame stay.
    buffer.remove(0, qsizetype(frameSize));
    return true;
}

bool serializeVarintMsg(QByteArray& out, const google::protobuf::MessageLite& msg)
{
    const std::size_t size = msg.ByteSizeLong();
    // A plain cast could wrap an enormous size to a small number that passes the limit check, so
    // it is held at the maximum instead.
    const std::uint32_t length = size > std::numeric_limits<std::uint32_t>::max()
        ? std::numeric_limits<std::uint32_t>::max()
        : std::uint32_t(size);
    std::uint8_t header[MAX_HEADER_BYTE_SIZE];
    // The header is built aside because its length depends on the value, and the output can be
    // sized only once it is known. A refused length also leaves the output unchanged.
    const std::uint32_t headerSize = serializeVarintMsgSize(ByteSpan(header, header + sizeof header), length);
    if (headerSize == 0) {
        return false;
    }
    out.resize(qsizetype(headerSize + size));
    auto* data = reinterpret_cast<std::uint8_t*>(out.data());
    std::copy(header, header + headerSize, data);
    if (size > 0) {
        msg.SerializeWithCachedSizesToArray(data + headerSize);
    }
    return true;
}

bool unserializeVarintMsg(QByteArray& buffer, google::protobuf::MessageLite& msg)
{
    const auto* begin = reinterpret_cast<const std::uint8_t*>(buffer.constData());
    const std::uint32_t consumed = unserializeProtobufMsg(ByteSpan(begin, begin + buffer.size()), msg);
    if (consumed == 0) {
        return false;
    }
    // The span points into this buffer, so bytes may be removed only after parsing has finished.
    buffer.remove(0, qsizetype(consumed));
    return true;
}

// Returns header plus body length, which is at least 1 even for an empty message, so 0 can stand
// for an incomplete frame.
std::uint32_t unserializeProtobufMsg(ByteSpan span, google::protobuf::MessageLite& msg)
{
    std::uint32_t length = 0;
    const std::uint32_t headerSize = unserializeVarintMsgSize(span, length);
    if (headerSize == 0) {
        // A short span may hold just the start of a header, which is worth waiting for. Once a
        // full header's worth of bytes is present, more data cannot complete it.
        if (span.size() >= MAX_HEADER_BYTE_SIZE) {
            throw FLOG_EXCEPTION("protobuf msg header is corrupt") << flog::field(
                "size", span.size()) << flog::field("MAX_HEADER_BYTE_SIZE", MAX_HEADER_BYTE_SIZE);
        }
        return 0;
    }
    // A length of 300 has a two-byte header, so 302 bytes are needed; with fewer the message is
    // not touched.
    if (std::uint64_t(span.size()) < std::uint64_t(headerSize) + length) {
        return 0;
    }
    if (!msg.ParseFromArray(span.begin + headerSize, int(length))) {
        throw FLOG_EXCEPTION("protobuf msg is corrupted: failed to ParseFromArray")
            << flog::field("msgSize", length);
    }
    return headerSize + length;
}

std::uint32_t serializeVarintMsgSize(ByteSpan span, std::uint32_t length)
{
    if (length > std::uint32_t(MAX_MSG_SIZE)) {
        FLOG_ERROR << "protobuf msg too large to serialize" << flog::field("length", length)
                   << flog::field("MAX_MSG_SIZE", MAX_MSG_SIZE);
        return 0;
    }
    int count = 0;
    bool failed = false;
    {
        ArrayOutputStream array(span.begin, clampedSize(span));
        CodedOutputStream stream(&array);
        stream.WriteVarint32(length);
        stream.Trim();
        failed = stream.HadError();
        count = stream.ByteCount();
    }
    if (failed) {
        FLOG_ERROR << "failed to write Varint32 to protobuf stream" << flog::field("length", length)
                   << flog::field("bufferSize", span.size());
        return 0;
    }
    if (count < 0) {
        FLOG_ERROR << "internal error in protobuf CodecOutputStream.ByteCount()"
                   << flog::field("hdrSize", count);
        return 0;
    }
    return static_cast<std::uint32_t>(count);
}

// The length is written only on success. A value over the limit throws as soon as the header is
// readable, before the body has arrived.
std::uint32_t unserializeVarintMsgSize(ByteSpan span, std::uint32_t& length)
{
    std::uint32_t value = 0;
    const std::uint32_t headerSize = internalUnserializeVarint(span, value);
    if (headerSize == 0) {
        return 0;
    }
    if (value > std::uint32_t(MAX_MSG_SIZE)) {
        throw FLOG_EXCEPTION("protobuf msg too large to unserialize")
            << flog::field("msgSize", value) << flog::field("MAX_MSG_SIZE", MAX_MSG_SIZE);
    }
    length = value;
    return headerSize;
}

std::uint32_t serializeVarint(ByteSpan span, std::uint32_t value)
{
    return internalSerializeVarint(span, value);
}

std::uint32_t serializeVarint64(ByteSpan span, std::uint64_t value)
{
    return internalSerializeVarint(span, value);
}

std::uint32_t unserializeVarint(ByteSpan span, std::uint32_t& value)
{
    return internalUnserializeVarint(span, value);
}

std::uint32_t unserializeVarint64(ByteSpan span, std::uint64_t& value)
{
    return internalUnserializeVarint(span, value);
}

// Nanoseconds are cut to whole milliseconds: 2 s and 345678901 ns give 2345. Before the epoch the
// nanoseconds still count forward, so -1 s and 500000000 ns give -500.
std::int64_t timestampToMSecs(const google::protobuf::Timestamp& timestamp)
{
    return std::int64_t(timestamp.seconds()) * 1000 + std::int64_t(timestamp.nanos()) / 1000000;
}

} // namespace utils
