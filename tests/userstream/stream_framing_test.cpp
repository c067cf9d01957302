// The local platform's own user-stream framing against the client's: the same bytes for the same
// message, and the 4-byte cases of the client's reader answered the same way.

#include <gtest/gtest.h>

#include "clientService/clientService.pb.h"
#include "media/utils_protobuf.h"
#include "stream_framing.h"

using localplatform::FrameResult;

TEST(StreamFraming, SameBytesAsTheClient)
{
    clientService::TCPServerEvent event;
    event.mutable_replyinfo()->set_statuscode(common::WELCOME);
    event.mutable_hello()->set_version(1);
    QByteArray client;
    ASSERT_TRUE(utils::serializeMsg(client, event));
    EXPECT_EQ(localplatform::makeStreamFrame(event), client);
    EXPECT_EQ(localplatform::makeStreamFrame(clientService::TCPServerEvent()), QByteArray(4, '\0'));
}

TEST(StreamFraming, GoldenCases)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        FrameResult expected;
        qsizetype left; // bytes left in the buffer afterwards
    };
    const QByteArray ping = [] {
        clientService::TCPClientEvent event;
        event.mutable_pingrequest();
        return localplatform::makeStreamFrame(event);
    }();
    const Case cases[] = {
        { "empty message", QByteArray(4, '\0'), FrameResult::Frame, 0 },
        { "three bytes", QByteArray(3, '\0'), FrameResult::Incomplete, 3 },
        { "announced body missing", QByteArray("\x00\x00\x00\x05\x1a", 5), FrameResult::Incomplete, 5 },
        { "length 0xFFFFFFFF", QByteArray("\xff\xff\xff\xff", 4), FrameResult::TooLarge, 4 },
        { "length 16 MiB + 1", QByteArray("\x01\x00\x00\x01", 4), FrameResult::TooLarge, 4 },
        { "garbage body", QByteArray("\x00\x00\x00\x03\xff\xff\xff", 7), FrameResult::Unparsable, 7 },
        { "frame and a partial one", ping + ping.left(2), FrameResult::Frame, 2 },
    };
    for (const Case& c : cases) {
        QByteArray buffer = c.bytes;
        clientService::TCPClientEvent event;
        EXPECT_EQ(localplatform::takeStreamFrame(buffer, event), c.expected) << c.name;
        EXPECT_EQ(buffer.size(), c.left) << c.name;
    }
    // 16 MiB exactly is still a frame length the reader waits for.
    QByteArray atBound("\x01\x00\x00\x00", 4);
    clientService::TCPClientEvent event;
    EXPECT_EQ(localplatform::takeStreamFrame(atBound, event), FrameResult::Incomplete);
}
