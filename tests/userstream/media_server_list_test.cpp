// Media-server lists: conversion with cumulative weights, the weighted pick, the address fix, the
// printers, the list handler's hand-out rules, and the user-source mapping.

#include <sstream>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "clientService/clientService.pb.h"
#include "directory/user_source.h"
#include "log_capture.h"
#include "roomstate/media_server_list_handler.h"
#include "roomstate/media_server_utils.h"

namespace {

google::protobuf::RepeatedPtrField<clientService::MediaServer> servers(
    std::initializer_list<std::pair<const char*, unsigned>> entries)
{
    // Entries keep the order given, which matters because the weights computed from them are
    // running sums.
    google::protobuf::RepeatedPtrField<clientService::MediaServer> out;
    for (const auto& [uri, priority] : entries) {
        clientService::MediaServer* server = out.Add();
        server->set_uri(uri);
        server->set_priority(priority);
    }
    return out;
}

// Runs the real conversion, so the tests see computed weights instead of hand-set ones. An entry
// without an address is dropped on the way, so the result can be shorter than the input.
QList<MediaServerInfo> list(std::initializer_list<std::pair<const char*, unsigned>> entries)
{
    return mediaServerUtils::convertToMediaServerList(servers(entries));
}

std::string printed(const QList<MediaServerInfo>& value)
{
    std::ostringstream out;
    out << value;
    return out.str();
}

} // namespace

TEST(MediaServerUtils, WeightsRiseToOneAndPicksFollowThem)
{
    // The priorities add up to 4, and the running sums 1, 2 and 4 divided by it give 0.25, 0.5 and
    // 1.0.
    const auto converted = list({ { "a:1", 1 }, { "b:1", 1 }, { "c:1", 2 } });
    ASSERT_EQ(converted.size(), 3);
    EXPECT_DOUBLE_EQ(converted[0].weight, 0.25);
    EXPECT_DOUBLE_EQ(converted[1].weight, 0.5);
    EXPECT_DOUBLE_EQ(converted[2].weight, 1.0);

    struct Case {
        double random;
        const char* url;
    };
    // The expected picks fit the first entry whose weight is strictly above the random number: 0.3
    // passes a's 0.25 and stops at b's 0.5, while exactly 0.5 is not below b's weight and moves on
    // to c.
    for (const Case& c : { Case { 0.3, "b:1" }, Case { 0.5, "c:1" }, Case { 0.0, "a:1" }, Case { 0.99, "c:1" } }) {
        EXPECT_EQ(mediaServerUtils::pickMediaServer(converted, c.random).url, QString(c.url)) << c.random;
    }
}

TEST(MediaServerUtils, ZeroPrioritiesAndEmptyAddresses)
{
    LogCapture& logs = LogCapture::instance();

    // A zero priority adds nothing to the running sum, so a gets 0/5 and b gets 5/5. Since no
    // random number from 0 up lies below a weight of 0, even 0.0 has to land on b.
    const auto zeroFirst = list({ { "a:1", 0 }, { "b:1", 5 } });
    EXPECT_DOUBLE_EQ(zeroFirst[0].weight, 0.0);
    EXPECT_DOUBLE_EQ(zeroFirst[1].weight, 1.0);
    for (double x : { 0.0, 0.4, 0.9 }) {
        EXPECT_EQ(mediaServerUtils::pickMediaServer(zeroFirst, x).url, "b:1");
    }

    // The capture is one shared instance, so earlier messages must go before the exact count
    // below.
    logs.clear();
    // A priority sum of zero leaves nothing to divide by; the weights are expected to stay 0, with
    // one message for the whole list.
    const auto allZero = list({ { "a:1", 0 }, { "b:1", 0 }, { "c:1", 0 } });
    EXPECT_EQ(logs.withMessage("all media servers have zero priority").size(), 1u);
    for (const auto& entry : allZero) {
        EXPECT_EQ(entry.weight, 0.0);
    }
    // No weight exceeds the number here, so the pick cannot come from the weights. The results fit
    // a choice by position: 0.7 * 3 = 2.1 gives index 2, and 0.0 gives index 0.
    EXPECT_EQ(mediaServerUtils::pickMediaServer(allZero, 0.7).url, "c:1");
    EXPECT_EQ(mediaServerUtils::pickMediaServer(allZero, 0.0).url, "a:1");

    logs.clear();
    // The entry without an address must lose its priority too: 1 / (1 + 1) is 0.5, whereas
    // counting the 7 would give 1/9.
    const auto gap = list({ { "a:1", 1 }, { "", 7 }, { "c:1", 1 } });
    ASSERT_EQ(gap.size(), 2);
    EXPECT_DOUBLE_EQ(gap[0].weight, 0.5);
    EXPECT_EQ(logs.withMessage("media server url is empty in received media server list").size(), 1u);

    logs.clear();
    // Converting an empty list is a normal case and logs nothing, but picking from one logs a
    // message and returns an entry with an empty url.
    EXPECT_TRUE(list({}).isEmpty());
    EXPECT_TRUE(logs.records().empty());
    EXPECT_TRUE(mediaServerUtils::pickMediaServer({}, 0.5).url.isEmpty());
    EXPECT_EQ(logs.withMessage("given server list is empty").size(), 1u);
}

TEST(MediaServerUtils, AddressesBecomeUrlsWithAHost)
{
    // A bare address carries no scheme, so the fix has to supply one before host and port can be
    // read.
    const QUrl bare = mediaServerUtils::fixMediaServerUrl("1.2.3.4:5");
    EXPECT_EQ(bare.scheme(), "media");
    EXPECT_EQ(bare.host(), "1.2.3.4");
    EXPECT_EQ(bare.port(), 5);

    // Parsed as it stands, this text would make QUrl take "localhost" for the scheme, leaving the
    // host empty; the host and port checks catch that.
    const QUrl named = mediaServerUtils::fixMediaServerUrl("localhost:50445");
    EXPECT_EQ(named.host(), "localhost");
    EXPECT_EQ(named.port(), 50445);

    // An address that already has a scheme keeps it.
    const QUrl full = mediaServerUtils::fixMediaServerUrl("https://media.example:443");
    EXPECT_EQ(full.scheme(), "https");
    EXPECT_EQ(full.host(), "media.example");

    LogCapture::instance().clear();
    EXPECT_TRUE(mediaServerUtils::fixMediaServerUrl("").isEmpty());
    EXPECT_EQ(LogCapture::instance().withMessage("could not fix the media server url in any way").size(), 1u);
}

TEST(MediaServerUtils, Printers)
{
    MediaServerInfo info;
    info.url = "a:1";
    info.priority = 3;
    info.weight = 0.25;
    // The text is compared exactly, so a space after a comma or another number format would fail.
    // The second entry pins the output of a default-constructed value.
    EXPECT_EQ(printed({ info, MediaServerInfo() }),
        "[MediaServerInfo{url=a:1,priority=3,weight=0.25},MediaServerInfo{url=,priority=0,weight=0}]");
    EXPECT_EQ(printed({}), "[]");
}

TEST(MediaServerListHandler, AgeCheckHandsOutUpToTheLimit)
{
    // The limit itself still counts as fresh: 5000 ms passes and 5001 ms does not.
    const std::chrono::milliseconds limit(5000);
    EXPECT_TRUE(MediaServerListHandler::listAgeAllowsHandout(4999, limit));
    EXPECT_TRUE(MediaServerListHandler::listAgeAllowsHandout(5000, limit));
    EXPECT_FALSE(MediaServerListHandler::listAgeAllowsHandout(5001, limit));
}

TEST(MediaServerListHandler, HandsOutFreshListsAndRefreshesOldOnes)
{
    MediaServerListHandler handler;
    // The spies must exist before the handler is enabled, since they record just the signals
    // emitted after their creation.
    QSignalSpy requests(&handler, &MediaServerListHandler::requestLists);
    QSignalSpy received(&handler, &MediaServerListHandler::listsReceived);
    handler.setEnabled(true);
    EXPECT_TRUE(handler.refreshTimerActive());

    // The first list is for audio and the second for video; the different ports show which one
    // served a pick. Two filled lists also stop the refresh timer.
    handler.setLists(list({ { "127.0.0.1:7", 1 } }), list({ { "127.0.0.1:8", 1 } }));
    EXPECT_EQ(received.count(), 1);
    EXPECT_FALSE(handler.refreshTimerActive());
    EXPECT_EQ(handler.getBestServer(Media::Type::Audio).port(), 7);
    EXPECT_EQ(handler.getBestServer(Media::Type::Video).port(), 8);
    // A type that is neither audio nor video is served from the video list, hence port 8.
    EXPECT_EQ(handler.getBestServer(Media::Type::Unknown).port(), 8);

    // Lists older than the limit are thrown away and requested anew.
    handler.setReceiveTimeForTest(QDateTime::currentDateTimeUtc().addSecs(-60));
    // The getter has side effects once the lists are too old: it clears them, emits one request
    // and marks it as pending.
    EXPECT_TRUE(handler.getBestServer(Media::Type::Audio).isEmpty());
    EXPECT_EQ(requests.count(), 1);
    EXPECT_TRUE(handler.requestPending());
    EXPECT_TRUE(handler.audioServers().isEmpty());

    // While a request is pending nothing is handed out and nothing more is requested.
    EXPECT_TRUE(handler.getBestServer(Media::Type::Video).isEmpty());
    EXPECT_EQ(requests.count(), 1);
}

TEST(MediaServerListHandler, EmptyListsDisabledRefreshAndEnabledChanges)
{
    LogCapture& logs = LogCapture::instance();
    MediaServerListHandler handler;
    QSignalSpy enabledChanges(&handler, &MediaServerListHandler::enabledChanged);
    QSignalSpy requests(&handler, &MediaServerListHandler::requestLists);

    logs.clear();
    handler.refreshLists();
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(logs.withMessage("ignoring refresh request because the handler is not enabled").size(), 1u);

    handler.setEnabled(true);
    // Setting the same value again must not emit the change signal a second time.
    handler.setEnabled(true);
    EXPECT_EQ(enabledChanges.count(), 1);

    logs.clear();
    // One empty list out of two is enough to log the message and keep the refresh timer running,
    // although audio has a server.
    handler.setLists(list({ { "a:1", 1 } }), {});
    EXPECT_EQ(logs.withMessage("received an empty server list from remote").size(), 1u);
    EXPECT_TRUE(handler.refreshTimerActive());
    EXPECT_TRUE(handler.getBestServer(Media::Type::Video).isEmpty());

    handler.refreshLists();
    // Clearing between the two calls ties the message to the second one, made before any lists
    // came in.
    logs.clear();
    handler.refreshLists();
    EXPECT_EQ(logs.withMessage("no response received for the server list request yet").size(), 1u);
    // The spy has counted since before the handler was enabled, so this total also covers the
    // refused refresh at the top, which added nothing.
    EXPECT_EQ(requests.count(), 2);

    handler.setEnabled(false);
    EXPECT_FALSE(handler.refreshTimerActive());
}

TEST(UserSource, MapsThePlatformEnumeration)
{
    EXPECT_EQ(userSourceFromProto(common::CLIENT_APP), UserSource::App);
    EXPECT_EQ(userSourceFromProto(common::FAKE_USER), UserSource::Fake);
    EXPECT_EQ(userSourceFromProto(common::DIAL_IN), UserSource::DialIn);
    // The cast produces a number outside the three names above, which the mapping must turn into
    // Unknown.
    EXPECT_EQ(userSourceFromProto(static_cast<common::UserSource>(7)), UserSource::Unknown);
}
