/*
 * Pins down the exact bytes and the failure behaviour of two ways to frame protobuf messages in a
 * QByteArray: a four-byte big-endian length, and a varint length of at most three bytes. Both
 * readers take one frame off the front of a receive buffer, return false and leave the buffer as
 * it is while the frame is incomplete, and throw flog::exception on input that more bytes cannot
 * repair. Fixed byte arrays hold the format in place, while the split and round-trip tests run
 * writer and reader against each other. Checks on log output go through the shared LogCapture
 * instance, so it is cleared before the call whose record matters.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>

#include <google/protobuf/timestamp.pb.h>
#include <gtest/gtest.h>

#include "clientService/clientService.pb.h"
#include "common/accessInfo.pb.h"
#include "log_capture.h"
#include "media/utils_protobuf.h"
#include "vandrel/vandrelMain.pb.h"

namespace {

// Takes ints because 0xFF in a list of char would be a narrowing error where char is signed; the
// cast keeps the low eight bits.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (int v : values) {
        out.append(char(v));
    }
    return out;
}

// The span points into the storage of data, so data must outlive it and must not be resized while
// it is in use. The non-const data() detaches a shared QByteArray first.
utils::ByteSpan spanOf(QByteArray& data)
{
    auto* begin = reinterpret_cast<std::uint8_t*>(data.data());
    return utils::ByteSpan(begin, begin + data.size());
}

common::AccessInfo accessInfo(const std::string& requestId)
{
    common::AccessInfo info;
    info.set_requestid(requestId);
    return info;
}

// Turns a throw into a comparable string. The fields are copied out because the exception dies
// with the catch block; without a throw they stay as the caller left them. Other exception types
// pass through and fail the test in gtest.
std::string exceptionText(const std::function<void()>& run, std::vector<flog::field>* fields = nullptr)
{
    try {
        run();
    } catch (const flog::exception& e) {
        if (fields) {
            *fields = e.fields;
        }
        return e.what();
    }
    return "<no exception>";
}

// The first matching key wins. A missing key gives a marker text, so it cannot be mistaken for a
// field with an empty value.
std::string fieldValue(const std::vector<flog::field>& fields, const std::string& key)
{
    for (const auto& f : fields) {
        if (f.key == key) {
            return f.value;
        }
    }
    return "<missing>";
}

// Frames three messages with the given writer, then feeds the stream split at every byte position
// into one receive buffer and reads with the given reader: the same three messages come out.
template <typename Writer, typename Reader> void checkSplitEverywhere(Writer write, Reader read)
{
    QByteArray stream;
    // The empty id gives a body of zero bytes. The 300 characters give a body of 303 (one tag
    // byte, two length bytes, the text), so its varint header takes two bytes and can itself be
    // split.
    const std::vector<std::string> ids = { "", "first", std::string(300, 'x') };
    for (const auto& id : ids) {
        QByteArray frame;
        ASSERT_TRUE(write(frame, accessInfo(id)));
        stream += frame;
    }
    // Both ends are included: at split 0 the first part is empty, at stream.size() the second one
    // is.
    for (qsizetype split = 0; split <= stream.size(); ++split) {
        SCOPED_TRACE(split);
        QByteArray buffer;
        std::vector<std::string> got;
        auto drain = [&] {
            common::AccessInfo msg;
            // The loop ends only because a successful read removes its frame. The same msg is
            // reused, so a value left over from the previous frame would show up in got.
            while (read(buffer, msg)) {
                got.push_back(msg.requestid());
            }
        };
        buffer += stream.left(split);
        // This pass may stop inside a header or a body. It must leave those bytes in place, since
        // the next append completes the same frame.
        drain();
        buffer += stream.mid(split);
        drain();
        EXPECT_EQ(got, ids);
        EXPECT_TRUE(buffer.isEmpty());
    }
}

TEST(LengthFramingTest, WritesLengthBigEndianThenBody)
{
    // The old content shows that the writer replaces out instead of appending, which is why other
    // tests collect several frames in a second array.
    QByteArray out = "stale";
    ASSERT_TRUE(utils::serializeMsg(out, accessInfo("ab")));
    // The length counts the body alone: tag 0x0A, text length 2 and two letters make 4.
    EXPECT_EQ(out, bytes({ 0, 0, 0, 4, 0x0A, 2, 'a', 'b' }));
    ASSERT_TRUE(utils::serializeMsg(out, common::AccessInfo()));
    EXPECT_EQ(out, bytes({ 0, 0, 0, 0 }));
}

TEST(LengthFramingTest, IncompleteInputConsumesNothing)
{
    // No bytes at all, a header with three of its four bytes, and a body with four of its five
    // bytes.
    const std::vector<QByteArray> cases = {
        bytes({}),
        bytes({ 0, 0, 0 }),
        bytes({ 0, 0, 0, 5, 0x0A, 3, 'a', 'b' }),
    };
    for (const QByteArray& input : cases) {
        QByteArray buffer = input;
        common::AccessInfo msg;
        EXPECT_FALSE(utils::unserializeMsg(buffer, msg)) << input.toHex().toStdString();
        EXPECT_EQ(buffer, input);
    }
    QByteArray buffer = bytes({ 0, 0, 0, 5, 0x0A, 3, 'a', 'b' });
    common::AccessInfo msg;
    // With this byte the body has its five bytes: tag, text length 3, and "abc".
    buffer.append('c');
    EXPECT_TRUE(utils::unserializeMsg(buffer, msg));
    EXPECT_EQ(msg.requestid(), "abc");
}

TEST(LengthFramingTest, EmptyFrameGivesEmptyMessage)
{
    // The last two zeros are the start of a next header and must stay. The old id must go, because
    // a body of no bytes means that every field has its default.
    QByteArray buffer = bytes({ 0, 0, 0, 0, 0, 0 });
    common::AccessInfo msg = accessInfo("old");
    EXPECT_TRUE(utils::unserializeMsg(buffer, msg));
    EXPECT_EQ(msg.requestid(), "");
    EXPECT_EQ(buffer, bytes({ 0, 0 }));
}

TEST(LengthFramingTest, TwoFramesAndAPartialThird)
{
    QByteArray buffer;
    QByteArray frame;
    for (const char* id : { "one", "two", "three" }) {
        ASSERT_TRUE(utils::serializeMsg(frame, accessInfo(id)));
        buffer += frame;
    }
    // Cuts the last two letters of "three", so the third header announces more than the buffer
    // holds.
    buffer.chop(2);
    common::AccessInfo msg;
    ASSERT_TRUE(utils::unserializeMsg(buffer, msg));
    EXPECT_EQ(msg.requestid(), "one");
    ASSERT_TRUE(utils::unserializeMsg(buffer, msg));
    EXPECT_EQ(msg.requestid(), "two");
    const QByteArray rest = buffer;
    EXPECT_FALSE(utils::unserializeMsg(buffer, msg));
    EXPECT_EQ(buffer, rest);
}

TEST(LengthFramingTest, CorruptBodyThrowsAndKeepsBuffer)
{
    // Field 1 as a length-delimited string of 9 bytes, but only 1 present.
    const QByteArray input = bytes({ 0, 0, 0, 3, 0x0A, 9, 'a' });
    QByteArray buffer = input;
    common::AccessInfo msg;
    std::vector<flog::field> fields;
    EXPECT_EQ(exceptionText([&] { utils::unserializeMsg(buffer, msg); }, &fields),
        "failed to parse protobuf message (protobuf failure)");
    EXPECT_EQ(fieldValue(fields, "msgLen"), "3");
    // A throw does not remove the frame, so a caller that reads on from the same buffer meets the
    // same bad bytes again.
    EXPECT_EQ(buffer, input);
}

// A length above 16 MiB is refused at once, before any body arrives: otherwise a broken or
// hostile peer makes the client buffer up to 4 GiB, and 4 + L wraps in 32-bit arithmetic.
TEST(LengthFramingTest, OversizedLengthThrowsAtOnce)
{
    struct Case {
        QByteArray input;
        std::string msgLen;
    };
    // The second length, 0x01000001, is 16777216 + 1, the smallest one that is refused, and it
    // comes with no body at all.
    const std::vector<Case> cases = {
        { bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3 }), "4294967295" },
        { bytes({ 0x01, 0x00, 0x00, 0x01 }), "16777217" },
    };
    for (const Case& c : cases) {
        QByteArray buffer = c.input;
        common::AccessInfo msg;
        std::vector<flog::field> fields;
        EXPECT_EQ(exceptionText([&] { utils::unserializeMsg(buffer, msg); }, &fields),
            "protobuf msg too large to unserialize");
        EXPECT_EQ(fieldValue(fields, "msgLen"), c.msgLen);
        EXPECT_EQ(buffer, c.input);
    }
    // Exactly 16 MiB is still a length that waits for its body.
    QByteArray buffer = bytes({ 0x01, 0x00, 0x00, 0x00, 0x0A });
    common::AccessInfo msg;
    EXPECT_FALSE(utils::unserializeMsg(buffer, msg));
}

TEST(LengthFramingTest, StreamSplitAtEveryByte)
{
    checkSplitEverywhere(
        [](QByteArray& out, const common::AccessInfo& m) { return utils::serializeMsg(out, m); },
        [](QByteArray& in, common::AccessInfo& m) { return utils::unserializeMsg(in, m); });
}

TEST(LengthFramingTest, ServerEventRoundTrip)
{
    // A type with a nested message shows that the framing is not tied to AccessInfo.
    clientService::TCPServerEvent event;
    event.mutable_replyinfo()->set_statusmessage("hello");
    QByteArray buffer;
    ASSERT_TRUE(utils::serializeMsg(buffer, event));
    clientService::TCPServerEvent read;
    ASSERT_TRUE(utils::unserializeMsg(buffer, read));
    EXPECT_EQ(read.replyinfo().statusmessage(), "hello");
}

TEST(VarintFramingTest, GoldenFrames)
{
    QByteArray out;
    vandrel::VandrelMsgFromServer keyframe;
    // The mutable call alone marks the submessage as present. It is written as tag 0x82 0x01 (130,
    // which is field 16 with wire type 2) and length 0, three bytes in all.
    keyframe.mutable_keyframerequest();
    ASSERT_TRUE(utils::serializeVarintMsg(out, keyframe));
    EXPECT_EQ(out, bytes({ 3, 0x82, 0x01, 0x00 }));
    ASSERT_TRUE(utils::serializeVarintMsg(out, vandrel::VandrelMsgFromServer()));
    EXPECT_EQ(out, bytes({ 0 }));

    QByteArray buffer = bytes({ 0, 3, 0x82, 0x01, 0x00 });
    // Starts with the request set, so that reading the empty frame has to clear it. That frame is
    // a single zero byte, which leaves four bytes for the second read.
    vandrel::VandrelMsgFromServer msg = keyframe;
    ASSERT_TRUE(utils::unserializeVarintMsg(buffer, msg));
    EXPECT_FALSE(msg.has_keyframerequest());
    EXPECT_EQ(buffer.size(), 4);
    ASSERT_TRUE(utils::unserializeVarintMsg(buffer, msg));
    EXPECT_TRUE(msg.has_keyframerequest());
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(VarintFramingTest, HeaderCases)
{
    struct Case {
        const char* name;
        QByteArray input;
        std::string error; // empty: incomplete, nothing consumed
    };
    // Three header bytes carry 21 bits, so 2097151 is the largest length. A third continuation bit
    // already breaks the limit and is called corrupt, but if a fourth byte ends the varint, the
    // length is known (1 << 21 = 2097152) and is reported as too large.
    const std::vector<Case> cases = {
        { "one continuation byte", bytes({ 0x80 }), "" },
        { "two continuation bytes", bytes({ 0x80, 0x80 }), "" },
        { "three continuation bytes", bytes({ 0x80, 0x80, 0x80 }), "protobuf msg header is corrupt" },
        { "2097152", bytes({ 0x80, 0x80, 0x80, 0x01 }), "protobuf msg too large to unserialize" },
        { "2097151 waits for its body", bytes({ 0xFF, 0xFF, 0x7F, 0x0A }), "" },
        { "body cut short", bytes({ 5, 0x0A, 3 }), "" },
        { "corrupt body", bytes({ 2, 0x0A, 9 }), "protobuf msg is corrupted: failed to ParseFromArray" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray buffer = c.input;
        common::AccessInfo msg;
        if (c.error.empty()) {
            EXPECT_FALSE(utils::unserializeVarintMsg(buffer, msg));
        } else {
            EXPECT_EQ(exceptionText([&] { utils::unserializeVarintMsg(buffer, msg); }), c.error);
        }
        // Holds for the throwing cases as well as for the incomplete ones.
        EXPECT_EQ(buffer, c.input);
    }
}

TEST(VarintFramingTest, ErrorFields)
{
    QByteArray header = bytes({ 0x80, 0x80, 0x80 });
    common::AccessInfo msg;
    std::vector<flog::field> fields;
    exceptionText([&] { utils::unserializeProtobufMsg(spanOf(header), msg); }, &fields);
    EXPECT_EQ(fieldValue(fields, "size"), "3");
    EXPECT_EQ(fieldValue(fields, "MAX_HEADER_BYTE_SIZE"), "3");

    QByteArray large = bytes({ 0x80, 0x80, 0x80, 0x01 });
    exceptionText([&] { utils::unserializeProtobufMsg(spanOf(large), msg); }, &fields);
    EXPECT_EQ(fieldValue(fields, "msgSize"), "2097152");
    EXPECT_EQ(fieldValue(fields, "MAX_MSG_SIZE"), "2097151");
}

TEST(VarintFramingTest, MessageSizeLimit)
{
    LogCapture& logs = LogCapture::instance();
    common::AccessInfo largest;
    largest.set_requestid(std::string(utils::MAX_MSG_SIZE - 4, 'x')); // tag + 3-byte length + text
    ASSERT_EQ(largest.ByteSizeLong(), std::size_t(utils::MAX_MSG_SIZE));
    QByteArray out;
    ASSERT_TRUE(utils::serializeVarintMsg(out, largest));
    EXPECT_EQ(out.left(3), bytes({ 0xFF, 0xFF, 0x7F }));
    EXPECT_EQ(out.size(), 3 + utils::MAX_MSG_SIZE);

    common::AccessInfo tooLarge;
    // One character more than above: 1 + 3 + 2097148 = 2097152 bytes, just over the limit.
    tooLarge.set_requestid(std::string(utils::MAX_MSG_SIZE - 3, 'x'));
    logs.clear();
    QByteArray kept = "kept";
    // Unlike the reader, the writer does not throw here: it returns false, logs the error and
    // leaves the output array untouched.
    EXPECT_FALSE(utils::serializeVarintMsg(kept, tooLarge));
    EXPECT_EQ(kept, "kept");
    const auto record = logs.find("protobuf msg too large to serialize");
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->level, flog::error_level);
    EXPECT_EQ(record->field("length"), "2097152");
}

TEST(VarintFramingTest, StreamSplitAtEveryByte)
{
    checkSplitEverywhere(
        [](QByteArray& out, const common::AccessInfo& m) { return utils::serializeVarintMsg(out, m); },
        [](QByteArray& in, common::AccessInfo& m) { return utils::unserializeVarintMsg(in, m); });
}

TEST(VarintTest, Writes)
{
    std::uint8_t buffer[10] = {};
    // 300 is split into groups of seven bits, lowest first: 0x2C with the continuation bit gives
    // 0xAC, then 2 remains.
    EXPECT_EQ(utils::serializeVarint(utils::ByteSpan(buffer, buffer + 5), 300), 2u);
    EXPECT_EQ(buffer[0], 0xAC);
    EXPECT_EQ(buffer[1], 0x02);
    EXPECT_EQ(utils::serializeVarint(utils::ByteSpan(buffer, buffer + 5), 127), 1u);
    EXPECT_EQ(buffer[0], 0x7F);
    // Bit 63 is the 64th bit, and 64 bits in groups of seven need ten bytes.
    EXPECT_EQ(utils::serializeVarint64(utils::ByteSpan(buffer, buffer + 10), std::uint64_t(1) << 63), 10u);

    LogCapture& logs = LogCapture::instance();
    logs.clear();
    // 1 << 35 needs six bytes and only five are there. The logged expectedSize is the longest
    // 64-bit varint, ten bytes, not the six this value needs.
    EXPECT_EQ(utils::serializeVarint64(utils::ByteSpan(buffer, buffer + 5), std::uint64_t(1) << 35), 0u);
    auto record = logs.find("failed to write Varint64 to protobuf stream");
    ASSERT_TRUE(record.has_value()) << logs.dump();
    EXPECT_EQ(record->field("expectedSize"), "10");
    EXPECT_EQ(record->field("bufferSize"), "5");

    logs.clear();
    EXPECT_EQ(utils::serializeVarint(utils::ByteSpan(buffer, buffer + 1), 300), 0u);
    record = logs.find("failed to write Varint32 to protobuf stream");
    ASSERT_TRUE(record.has_value()) << logs.dump();
    EXPECT_EQ(record->field("expectedSize"), "5");
}

TEST(VarintTest, Reads)
{
    struct Case {
        QByteArray input;
        std::uint32_t consumed;
        std::uint64_t value;
    };
    // A consumed count of 0 stands for empty or unfinished input, and the value is then not
    // checked. In the third case the 0xFF after the finished varint must not be touched.
    const std::vector<Case> cases = {
        { bytes({}), 0, 0 },
        { bytes({ 0xAC, 0x02 }), 2, 300 },
        { bytes({ 0x05, 0xFF }), 1, 5 },
        { bytes({ 0x80 }), 0, 0 },
        { bytes({ 0xFF, 0xFF, 0xFF, 0xFF, 0x0F }), 5, 0xFFFFFFFFu },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input.toHex().toStdString());
        QByteArray input = c.input;
        std::uint32_t v32 = 0;
        std::uint64_t v64 = 0;
        EXPECT_EQ(utils::unserializeVarint(spanOf(input), v32), c.consumed);
        EXPECT_EQ(utils::unserializeVarint64(spanOf(input), v64), c.consumed);
        if (c.consumed > 0) {
            EXPECT_EQ(v32, std::uint32_t(c.value));
            EXPECT_EQ(v64, c.value);
        }
    }
    // The 32-bit read keeps the low 32 bits of a longer varint, as protobuf's own read does.
    QByteArray wide = bytes({ 0x85, 0x80, 0x80, 0x80, 0x10 });
    // The last byte adds 0x10 << 28, which is 1 << 32, so the full value is 4294967301. All five
    // bytes count as consumed although the upper part is dropped.
    std::uint32_t low = 0;
    EXPECT_EQ(utils::unserializeVarint(spanOf(wide), low), 5u);
    EXPECT_EQ(low, 5u);
}

TEST(VarintTest, MessageSizeHeader)
{
    std::uint8_t buffer[3] = {};
    // A return of 0 covers both failures below: a size that needs a fourth byte, and a buffer too
    // short for the two bytes of 300.
    EXPECT_EQ(utils::serializeVarintMsgSize(utils::ByteSpan(buffer, buffer + 3), 2097151), 3u);
    EXPECT_EQ(utils::serializeVarintMsgSize(utils::ByteSpan(buffer, buffer + 3), 2097152), 0u);
    EXPECT_EQ(utils::serializeVarintMsgSize(utils::ByteSpan(buffer, buffer + 1), 300), 0u);
}

TEST(TimestampTest, Milliseconds)
{
    google::protobuf::Timestamp t;
    t.set_seconds(1);
    t.set_nanos(999999999);
    // The nanoseconds are cut off, not rounded: 999999999 gives 999 ms.
    EXPECT_EQ(utils::timestampToMSecs(t), 1999);
    t.set_seconds(-1);
    t.set_nanos(500000000);
    // Nanoseconds count forward even when the seconds are negative: -1000 + 500 = -500.
    EXPECT_EQ(utils::timestampToMSecs(t), -500);
}

} // namespace
