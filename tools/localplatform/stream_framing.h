#pragma once

// The local platform's own reader and writer of user-stream frames: a 4-byte big-endian length and
// one message. Kept apart from the client's code so that each side checks the other.

#include <cstdint>
#include <string>

#include <QByteArray>

#include <google/protobuf/message_lite.h>

namespace localplatform {

constexpr std::uint32_t maxStreamFrame = 16u * 1024u * 1024u;

enum class FrameResult { Incomplete, Frame, TooLarge, Unparsable };

// Takes one frame off the front of `buffer` into `msg`. TooLarge as soon as the four length bytes
// announce more than maxStreamFrame; Unparsable when the body is not a message. Only Frame
// removes bytes.
FrameResult takeStreamFrame(QByteArray& buffer, google::protobuf::MessageLite& msg);

QByteArray makeStreamFrame(const google::protobuf::MessageLite& msg);

} // namespace localplatform
