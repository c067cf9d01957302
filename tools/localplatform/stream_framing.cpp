/*
 * Splits a byte buffer into length-prefixed protobuf messages and builds such frames. The reader
 * is called again and again on a growing buffer and consumes bytes only for a complete, parsed
 * frame.
 */
#include "stream_framing.h"

namespace localplatform {

FrameResult takeStreamFrame(QByteArray& buffer, google::protobuf::MessageLite& msg)
{
    if (buffer.size() < 4) {
        return FrameResult::Incomplete;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(buffer.constData());
    const std::uint32_t length
        = (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
    if (length > maxStreamFrame) {
        return FrameResult::TooLarge;
    }
    // Added in 64 bits so the sum cannot wrap. Length bytes 0, 0, 1, 2 give 256 + 2 = 258, so 262
    // bytes must be there.
    if (std::uint64_t(buffer.size()) < 4u + std::uint64_t(length)) {
        return FrameResult::Incomplete;
    }
    if (!msg.ParseFromArray(buffer.constData() + 4, int(length))) {
        return FrameResult::Unparsable;
    }
    buffer.remove(0, 4 + qsizetype(length));
    return FrameResult::Frame;
}

QByteArray makeStreamFrame(const google::protobuf::MessageLite& msg)
{
    const std::string body = msg.SerializeAsString();
    const auto length = static_cast<std::uint32_t>(body.size());
    QByteArray out;
    out.reserve(qsizetype(4 + body.size()));
    out.append(char(length >> 24)).append(char(length >> 16)).append(char(length >> 8)).append(char(length));
    out.append(body.data(), qsizetype(body.size()));
    return out;
}

} // namespace localplatform
