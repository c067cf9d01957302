/*
 * Checks what a MediaStream derives from the record it is built from: direction, owner, whether
 * its scheme is vandrel and the printed form. Also checks that a change of access key signals and
 * logs, starting from the sample record that info fills in.
 */
#include <QSignalSpy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "media/media_stream.h"
#include "roomstate/user.h"

namespace {

// dir is left at its default, which reads as Downstream; a test for an upstream sets it.
MediaStreamInfo info(const QString& url, StreamContent::Type content = StreamContent::VideoFace)
{
    MediaStreamInfo record;
    record.id = "s1";
    record.url = QUrl(url, QUrl::TolerantMode);
    record.content = content;
    record.createdAt = 42;
    record.streamAccessKey = "key1";
    return record;
}

TEST(MediaStreamTest, AccessKeyChangesOncePerChange)
{
    LogCapture& logs = LogCapture::instance();
    MediaStream stream(info("media://host:1"), nullptr);
    QSignalSpy changed(&stream, &MediaStream::streamAccessKeyChanged);
    logs.clear();
    // Setting the key it already has must neither signal nor log.
    stream.setStreamAccessKey("key1");
    EXPECT_EQ(changed.count(), 0);
    EXPECT_TRUE(logs.messages().empty());
    stream.setStreamAccessKey("key2");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(stream.streamAccessKey(), "key2");
    EXPECT_TRUE(logs.find("media stream access key changed").has_value());
}

TEST(MediaStreamTest, SchemeDirectionAndPrintedForm)
{
    // QUrl lowercases the scheme when parsing, so VANDREL matches; host-only has no scheme at all.
    EXPECT_TRUE(MediaStream(info("VANDREL://host:8888/s"), nullptr).isVandrelStream());
    EXPECT_FALSE(MediaStream(info("media://host"), nullptr).isVandrelStream());
    EXPECT_FALSE(MediaStream(info("host-only"), nullptr).isVandrelStream());

    // 9 lies outside the enum and prints as invalid; a missing owner and a null stream print as
    // nullptr instead of being dereferenced.
    MediaStream downstream(info("media://host:1", static_cast<StreamContent::Type>(9)), nullptr);
    EXPECT_FALSE(downstream.isUpstream());
    EXPECT_EQ(downstream.owner(), nullptr);
    EXPECT_EQ(flog::detail::formatValue(static_cast<const MediaStream*>(&downstream)),
        "MediaStream{id=s1,createdAt=42,url=media://"
        "host:1,content=invalid,dir=Downstream,owner=User[nullptr]}");
    EXPECT_EQ(flog::detail::formatValue(static_cast<const MediaStream*>(nullptr)), "MediaStream{nullptr}");

    UserInfo userInfo;
    userInfo.id = "u1";
    User user(userInfo, {}, nullptr);
    MediaStreamInfo up = info("media://host:1");
    up.dir = StreamDir::Upstream;
    auto* owned = new MediaStream(std::move(up), &user);
    EXPECT_TRUE(owned->isUpstream());
    EXPECT_EQ(owned->owner(), &user);
    EXPECT_NE(
        flog::detail::formatValue(static_cast<const MediaStream*>(owned)).find("owner=User[UserInfo{id=u1,"),
        std::string::npos);
}

} // namespace
