// The application core's connections between the facade, the room's models, the live-events
// manager and the media-server list handler: each is fired once and its receiver checked, and a
// null receiver leaves its connections out without harm. No platform is needed: the facade stays
// disabled and opens no channel.

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "media/stream_manager.h"
#include "roomstate/chat_language_model.h"
#include "roomstate/chat_model.h"
#include "roomstate/live_events_manager.h"
#include "roomstate/media_server_list_handler.h"
#include "roomstate/subroom.h"
#include "roomstate/subroom_model.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "service/service_wiring.h"
#include "shutdown/shutdown_handler.h"
#include "spin_until.h"

namespace {

ChatMsgInfo chat(const QString& id, ChatMsgType::Type type)
{
    return ChatMsgInfo(id, QStringLiteral("ada"), QStringLiteral("Ada"), type, ChatMsgType::ToGroup,
        QStringLiteral("hello"), Subroom::lobbyId(), QDateTime::currentDateTimeUtc(), QString(), QString());
}

struct Wired {
    Wired()
        : handler(nullptr)
        , userModel(&handler.registry(), nullptr)
        , chatModel(&userModel, nullptr)
        , directModel(&userModel, nullptr)
        , liveEvents(&handler.registry(), nullptr)
        , service(handler.registry(), PlatformApi::production(), &userModel,
              [](QObject*) -> CredentialsPersistor* { return nullptr; })
    {
    }

    ~Wired()
    {
        QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
        handler.shutdown();
        spinUntil([&] { return done.count() > 0; });
    }

    ShutdownHandler handler;
    UserModel userModel;
    ChatModel chatModel;
    ChatModel directModel;
    ChatLanguageModel languages;
    SubroomModel subrooms;
    LiveEventsManager liveEvents;
    StreamManager streams { &handler.registry(), nullptr };
    MediaServerListHandler& lists = *streams.serverList();
    ClientService service;
};

TEST(ServiceWiring, EveryConnectionReachesItsReceiver)
{
    Wired w;
    wireClientService(&w.service, &w.userModel, &w.chatModel, &w.directModel, &w.languages, &w.subrooms,
        &w.liveEvents, &w.streams);

    // Chat: room chat and direct messages reach their own models.
    emit w.service.newChatMsg(chat(QStringLiteral("m1"), ChatMsgType::RoomChat));
    emit w.service.newDirectMsg(chat(QStringLiteral("d1"), ChatMsgType::Direct));
    EXPECT_NE(w.chatModel.getMsgById(QStringLiteral("m1")), nullptr);
    EXPECT_EQ(w.chatModel.getMsgById(QStringLiteral("d1")), nullptr);
    EXPECT_NE(w.directModel.getMsgById(QStringLiteral("d1")), nullptr);
    emit w.chatModel.newLanguage(QStringLiteral("de"), false);
    EXPECT_EQ(w.languages.rowCount(), 1);

    // Lists both ways.
    QSignalSpy listRequests(&w.service, &ClientService::requestMediaServerLists);
    emit w.lists.requestLists();
    EXPECT_EQ(listRequests.count(), 1);
    MediaServerInfo server;
    server.url = QStringLiteral("127.0.0.1:5000");
    server.priority = 1;
    server.weight = 1;
    emit w.service.mediaServerListsUpdated({ server }, { server, server });
    EXPECT_EQ(w.lists.audioServers().size(), 1);
    EXPECT_EQ(w.lists.videoServers().size(), 2);

    // The live-events manager follows the room channel, token and room; both it and the list
    // handler are enabled exactly while the facade is connected.
    QSignalSpy channel(&w.liveEvents, &LiveEventsManager::channelChanged);
    QSignalSpy token(&w.liveEvents, &LiveEventsManager::tokenChanged);
    QSignalSpy room(&w.liveEvents, &LiveEventsManager::roomIdChanged);
    QSignalSpy liveEnabled(&w.liveEvents, &LiveEventsManager::enabledChanged);
    emit w.service.grpcChannelChanged(std::shared_ptr<grpc::Channel>());
    EXPECT_EQ(channel.count(), 0) << "an unchanged (null) channel changes nothing";
    emit w.service.joinTokenChanged(QByteArray("t"));
    emit w.service.roomIdChanged(QStringLiteral("demo-room"));
    emit w.service.connectedChanged(true);
    EXPECT_EQ(token.count(), 1);
    EXPECT_EQ(room.count(), 1);
    EXPECT_EQ(liveEnabled.count(), 1);
    EXPECT_TRUE(w.lists.enabled());
    emit w.service.connectedChanged(false);
    EXPECT_EQ(liveEnabled.count(), 2);
    EXPECT_FALSE(w.lists.enabled());

    // Live-event and media failures go to the facade's error report signal.
    QSignalSpy errors(&w.service, &ClientService::onServiceError);
    emit w.liveEvents.serviceError(ErrorInfo());
    emit w.streams.serviceError(ErrorInfo());
    EXPECT_EQ(errors.count(), 2);

    // The stream manager follows the room, the token, the key requests, the self user and the
    // self user's subroom.
    EXPECT_EQ(w.streams.joinToken(), QByteArray("t"));
    QSignalSpy streamRoom(&w.streams, &StreamManager::roomIdChanged);
    QSignalSpy streamSubroom(&w.streams, &StreamManager::subroomIdChanged);
    QSignalSpy audioKeys(w.streams.audioUpstreamHandler(), &UpstreamHandler::requestAccessKeyChange);
    emit w.service.roomIdChanged(QStringLiteral("room-2"));
    emit w.service.requestUpstreamAccessKeyChange({ StreamContent::Audio }, "opaque");
    ASSERT_EQ(streamRoom.count(), 1);
    EXPECT_EQ(streamRoom.at(0).at(0).toString(), QStringLiteral("room-2"));
    EXPECT_EQ(audioKeys.count(), 1);
    UserInfo self;
    self.id = QStringLiteral("me");
    self.self = true;
    self.subroomId = QStringLiteral("group-9");
    MediaStreamInfo face { QStringLiteral("f"), QUrl(QStringLiteral("vandrel://127.0.0.1:1/f")), "k",
        StreamContent::VideoFace, StreamDir::Upstream, 1 };
    w.userModel.userUpdate(self, { face });
    ASSERT_NE(w.streams.videoUpstreamMedia(), nullptr) << "the self user reached the stream manager";
    EXPECT_EQ(w.streams.videoUpstreamMedia()->id(), QStringLiteral("f"));
    ASSERT_GE(streamSubroom.count(), 1);
    EXPECT_EQ(streamSubroom.last().at(0).toString(), QStringLiteral("group-9"));
    w.userModel.clearUsers();

    // Subrooms: updates and deletes, the static ones on connect, all gone on disconnect.
    SubroomInfo group { QStringLiteral("group-1"), QStringLiteral("One"), 1 };
    emit w.service.subroomUpdate(group);
    EXPECT_NE(w.subrooms.getSubroom(QStringLiteral("group-1")), nullptr);
    emit w.service.subroomDelete(QStringLiteral("group-1"));
    EXPECT_EQ(w.subrooms.getSubroom(QStringLiteral("group-1")), nullptr);
    emit w.service.serviceConnected();
    EXPECT_NE(w.subrooms.getSubroom(Subroom::lobbyId()), nullptr);
    emit w.service.subroomUpdate(group);
    emit w.service.serviceDisconnected();
    EXPECT_EQ(w.subrooms.rowCount(), 0);
    EXPECT_EQ(w.languages.rowCount(), 0);

    // The own user's subroom: languages cleared, the current subroom set, and the facade asked
    // to move (it changes its service URL only while it has one).
    emit w.chatModel.newLanguage(QStringLiteral("fr"), false);
    ASSERT_EQ(w.languages.rowCount(), 1);
    w.service.setServiceUrl(QUrl(QStringLiteral("korvanta://127.0.0.1:4443/?roomId=demo-room&token=dGs=")));
    QSignalSpy subroomId(&w.service, &ClientService::subroomIdChanged);
    emit w.userModel.selfSubroomIdChanged(QStringLiteral("group-2"));
    EXPECT_EQ(w.languages.rowCount(), 0);
    EXPECT_EQ(w.subrooms.currentSubroomId(), QStringLiteral("group-2"));
    ASSERT_EQ(subroomId.count(), 1);
    EXPECT_EQ(w.service.subroomId(), QStringLiteral("group-2"));
}

TEST(ServiceWiring, TakesTheFacadesCurrentValuesAndSkipsNullReceivers)
{
    Wired w;
    w.service.setServiceUrl(QUrl(QStringLiteral("korvanta://127.0.0.1:4443/?roomId=demo-room&token=dGs=")));
    QSignalSpy token(&w.liveEvents, &LiveEventsManager::tokenChanged);
    QSignalSpy room(&w.liveEvents, &LiveEventsManager::roomIdChanged);
    // Only the manager and the list handler: chat, subroom and language connections are left out.
    wireClientService(&w.service, nullptr, nullptr, nullptr, nullptr, nullptr, &w.liveEvents, &w.streams);
    EXPECT_EQ(token.count(), 1);
    EXPECT_EQ(room.count(), 1);
    emit w.service.newChatMsg(chat(QStringLiteral("m1"), ChatMsgType::RoomChat));
    emit w.service.serviceConnected();
    emit w.userModel.selfSubroomIdChanged(QStringLiteral("group-2"));
    EXPECT_EQ(w.chatModel.rowCount(), 0);
    EXPECT_EQ(w.subrooms.rowCount(), 0);
    EXPECT_TRUE(w.service.subroomId().isEmpty());

    // Without a facade, the models are still wired among themselves.
    wireClientService(
        nullptr, &w.userModel, &w.chatModel, nullptr, &w.languages, &w.subrooms, nullptr, nullptr);
    emit w.chatModel.newLanguage(QStringLiteral("de"), false);
    EXPECT_EQ(w.languages.rowCount(), 1);
    emit w.userModel.selfSubroomIdChanged(QStringLiteral("group-3"));
    EXPECT_EQ(w.subrooms.currentSubroomId(), QStringLiteral("group-3"));
    EXPECT_EQ(w.languages.rowCount(), 0);
}

} // namespace
