// Wire form of the media-service control messages and the vandrel messages: the envelopes with
// their oneof `of`, two-byte tags, packed codec lists and fields declared out of number order.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <google/protobuf/message.h>

#include "mediaService/wireProtocol.pb.h"
#include "golden_wire.h"
#include "schema_test_util.h"
#include "vandrel/vandrelMain.pb.h"

using schematest::bytes;
using schematest::checkGolden;
using schematest::make;
using schematest::hex;
using schematest::serialize;

namespace {

} // namespace

// Each row holds a label, a message filled in by a lambda and its expected bytes. A tag is the
// field number times 8 plus the wire type, written as a varint, so numbers from 16 up need two
// bytes or more: 0x82 0x01 is 130, field 16 with type 2, and the 0x00 after it is the length of an
// empty message.
TEST(SchemaMediaWire, MediaServiceControlMessages)
{
    checkGolden({
        { "client message with only an empty ping",
            make<mediaService::ControlMsgFromClient>([](auto& m) { m.mutable_ping(); }),
            bytes({ 0x82, 0x01, 0x00 }) },
        { "welcome with only the two-byte-tag flag",
            make<mediaService::Welcome>([](auto& w) { w.set_canhandlenewcontrolmessages(true); }),
            bytes({ 0x80, 0x7D, 0x01 }) },
        { "downstream codecs are packed", make<mediaService::DownstreamRequest>([](auto& d) {
             // Packed means one tag and one length for the whole list: 0x22 is field 4, then
             // length 2, then the values 8 and 9. Unpacked, the tag would be repeated before each
             // value.
             d.add_codecs(mediaService::VP8);
             d.add_codecs(mediaService::VP9);
         }),
            bytes({ 0x22, 0x02, 0x08, 0x09 }) },
        { "codec list update is packed",
            make<mediaService::UpdateCodecList>([](auto& u) { u.add_codecs(mediaService::OPUS); }),
            bytes({ 0x0A, 0x01, 0x01 }) },
        { "server message: status block, then the member",
            make<mediaService::ControlMsgFromServer>([](auto& m) {
                // The member is set before the status block, yet the block comes first in the
                // bytes because its field number is 2 and the member's is 19. The status GO_AWAY
                // is 502, which as a varint is 0xF6 0x03: 118 plus 3 times 128.
                m.mutable_pong()->set_payload(7);
                m.mutable_replyinfo()->set_statuscode(common::GO_AWAY);
            }),
            bytes({ 0x12, 0x03, 0x10, 0xF6, 0x03, 0x9A, 0x01, 0x02, 0x08, 0x07 }) },
        { "client request id and upstream request", make<mediaService::ControlMsgFromClient>([](auto& m) {
             // The request id lies outside the oneof, so it is kept alongside whichever member is
             // chosen.
             m.set_requestid("r");
             m.mutable_upstreamrequest()->set_streamcontenttype(common::VIDEO_SCREEN);
         }),
            bytes({ 0x12, 0x01, 'r', 0x2A, 0x02, 0x08, 0x06 }) },
        { "stream reply keeps its upper-case URI field",
            make<mediaService::StreamRequestReply>([](auto& r) { r.set_uri("u"); }),
            bytes({ 0x0A, 0x01, 'u' }) },
    });
}

TEST(SchemaMediaWire, EnvelopeHoldsOneMember)
{
    mediaService::ControlMsgFromServer server;
    server.mutable_pong()->set_payload(1);
    // Touching a second member of a oneof clears the first, so the payload 1 is gone and only
    // field 18 with payload 2 is written.
    server.mutable_ping()->set_payload(2);
    EXPECT_EQ(server.of_case(), mediaService::ControlMsgFromServer::kPing);
    EXPECT_FALSE(server.has_pong());
    EXPECT_EQ(hex(serialize(server)), hex(bytes({ 0x92, 0x01, 0x02, 0x08, 0x02 })));

    // Parsing two members keeps the last one, as the oneof rules say.
    mediaService::ControlMsgFromClient client;
    // The bytes hold field 16 and then field 15, both empty. Position in the input decides, not
    // the number, so field 15 wins although it is the lower one.
    ASSERT_TRUE(client.ParseFromString(bytes({ 0x82, 0x01, 0x00, 0x7A, 0x00 })));
    EXPECT_EQ(client.of_case(), mediaService::ControlMsgFromClient::kKeyframeRequest);

    vandrel::VandrelMsgFromClient vandrelClient;
    // Calling the mutable accessor is enough to select a member, even when nothing inside it is
    // set.
    vandrelClient.mutable_videoframe();
    vandrelClient.mutable_ping();
    EXPECT_EQ(vandrelClient.of_case(), vandrel::VandrelMsgFromClient::kPing);
    vandrelClient.clear_of();
    EXPECT_EQ(vandrelClient.of_case(), vandrel::VandrelMsgFromClient::OF_NOT_SET);
}

TEST(SchemaMediaWire, ReservedServerFieldFromAnotherVersionIsKept)
{
    mediaService::ControlMsgFromServer message;
    // Field 2 holds a status block with code 5; the bytes 0x2A 0x01 'x' are field 5, a number this
    // message reserves.
    const std::string wire = bytes({ 0x12, 0x02, 0x10, 0x05, 0x2A, 0x01, 'x' });
    ASSERT_TRUE(message.ParseFromString(wire));
    EXPECT_EQ(message.replyinfo().statuscode(), common::PARTIAL_ERROR);
    ASSERT_EQ(message.GetReflection()->GetUnknownFields(message).field_count(), 1);
    EXPECT_EQ(message.GetReflection()->GetUnknownFields(message).field(0).number(), 5);
    // Unknown fields are written after the known ones. The input already has that order, so the
    // round trip gives identical bytes; with field 5 first it would not.
    EXPECT_EQ(hex(serialize(message)), hex(wire));
}

TEST(SchemaMediaWire, VandrelMessages)
{
    checkGolden({
        { "client message with only an empty ping",
            make<vandrel::VandrelMsgFromClient>([](auto& m) { m.mutable_ping(); }), bytes({ 0x7A, 0x00 }) },
        { "server message with only a keyframe request",
            make<vandrel::VandrelMsgFromServer>([](auto& m) { m.mutable_keyframerequest(); }),
            bytes({ 0x82, 0x01, 0x00 }) },
        { "capabilities flag at field 15",
            make<vandrel::StreamCapabilities>([](auto& c) { c.set_vandrelpings(true); }),
            bytes({ 0x78, 0x01 }) },
        { "key frame number 0: no field 2, flags 1", make<vandrel::VideoFrame>([](auto& f) {
             // Zero is the default and is left out, so a reader gets frame number 0 from its
             // absence. 0x40 is field 8, the flags.
             f.set_framenumber(0);
             f.set_flags(vandrel::KEYFRAME);
         }),
            bytes({ 0x40, 0x01 }) },
        { "stream request with only the client id",
            make<vandrel::StreamRequest>([](auto& r) { r.set_clientid("ab"); }),
            bytes({ 0x22, 0x02, 'a', 'b' }) },
        { "stream request in number order although declared 1, 4, 2, 3",
            make<vandrel::StreamRequest>([](auto& r) {
                // The setters run in the order 3, 2, 4, 1 to show that neither call order nor
                // declaration order reaches the wire.
                r.mutable_capabilities()->set_vandrelpings(true);
                r.set_contenttype(vandrel::AUDIO);
                r.set_clientid("c");
                r.set_streamid("s");
            }),
            bytes({ 0x0A, 0x01, 's', 0x10, 0x01, 0x1A, 0x02, 0x78, 0x01, 0x22, 0x01, 'c' }) },
        { "pointer state with a negative position", make<vandrel::CustomPayload>([](auto& p) {
             // A negative value in a plain varint field is extended to 64 bits and takes ten
             // bytes. With its tag and the two bytes for the buttons that makes 13, the length
             // 0x0D.
             p.mutable_mousestate()->set_relativex(-1);
             p.mutable_mousestate()->set_buttons(5);
         }),
            bytes({ 0x0A, 0x0D, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0x18,
                0x05 }) },
        { "vandrel ping in its own file", make<vandrel::Ping>([](auto& p) {
             // A lone 0xFF is not valid UTF-8, so the row shows that the payload carries raw bytes
             // rather than text.
             p.set_type(vandrel::PONG);
             p.set_payload(bytes({ 0xFF }));
         }),
            bytes({ 0x08, 0x01, 0x22, 0x01, 0xFF }) },
    });
}
