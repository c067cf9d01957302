// The client facade against the in-process local platform on the deployment's platform port, with
// the credentials in gnome-keyring on a private session bus (tools/with-session-bus.sh): version
// check, log-ins, company switch, magic link, automatic log-in of a second facade, room entry and
// chat, log-out, channels, and the facade's own rules for codes, URLs and requests.

#include <cstdio>
#include <memory>

#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QThread>

#include <gtest/gtest.h>

#include "core/deployment.h"
#include "log_capture.h"
#include "platform_fixture.h"
#include "qmltypes/register_all_types.h"
#include "roomstate/user_model.h"
#include "service/client_service.h"
#include "spin_until.h"

namespace {

using AuthCode = AuthenticationService::AuthenticationCode;
using Code = ServiceError::Code;

// Set by main for the duration of the run and not owned. All tests share this one platform, so its
// journal, injected faults and used-up codes carry over from test to test.
testplatform::Platform* platform = nullptr;

int platformPort()
{
    return deployment::platformApiPort();
}

// One facade as the application core makes it, with its own shutdown handler; shut down in order
// when it goes.
struct Facade {
    // With enable set to false the facade is not switched on, which the rules tests use to check
    // its decisions without a platform connection.
    explicit Facade(bool enable = true)
        : handler(nullptr)
        , userModel(&handler.registry(), nullptr)
        , service(handler.registry(), PlatformApi::production(), &userModel,
              [](QObject* parent) { return new CredentialsPersistorQtKeychain(parent); })
    {
        if (enable) {
            service.setEnabled(true);
        }
    }

    // The spy is connected before the shutdown starts, so a completion that comes at once is not
    // missed. Members are destroyed after this body, which means the service normally goes once
    // its parts have reported their end.
    ~Facade()
    {
        QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
        handler.shutdown();
        spinUntil([&] { return done.count() > 0; });
    }

    // The token, the company and the user id reach the facade as separate queued signals, so a
    // log-in is complete once all three are in.
    bool logIn(const QString& user, const QString& password = QStringLiteral("korvanta-demo"))
    {
        // The facade's request signals are its input: a user interface would emit them in the same
        // way. The answer comes later, so the caller has to wait.
        emit service.requestAuthentication(user, password);
        return spinUntil([&] {
            return service.loggedIn() && !service.companyId().isEmpty()
                && !service.loggedInSelfUserId().isEmpty();
        });
    }

    // With true the stored user name is dropped along with the refresh token; with false the name
    // stays for the next log-in.
    bool logOut(bool clearLastUsername)
    {
        emit service.requestLogout(clearLastUsername);
        return spinUntil([&] { return !service.loggedIn(); });
    }

    // The order of these members matters. The model and the service are built with the handler's
    // registry, and the service also with the model, so each must come after what it uses and is
    // destroyed before it.
    ShutdownHandler handler;
    UserModel userModel;
    ClientService service;
};

// Returns the calls in journal order, so back() is the latest. The journal covers the whole run,
// so a test compares counts before and after or looks at the last entry.
std::vector<QJsonObject> callsOf(const char* path)
{
    std::vector<QJsonObject> out;
    for (const QJsonObject& call : platform->journal()) {
        if (call.value("path") == path) {
            out.push_back(call);
        }
    }
    return out;
}

// What a fresh credentials manager finds in the keyring: the last user name (empty for none) and
// whether a refresh token is stored.
struct Stored {
    QString lastUsername;
    bool refreshToken = false;
};

// Uses its own manager, so the answer comes from the keyring and not from values that a running
// facade still holds.
Stored readKeyring()
{
    CredentialsManager reader(
        PlatformApi::production(), [](QObject* parent) { return new CredentialsPersistorQtKeychain(parent); },
        nullptr);
    reader.setCredentialsSaved(true);
    // All spies are connected before the request, so an early answer is not lost.
    QSignalSpy name(&reader, &CredentialsManager::lastUsernameCredentialsReady);
    QSignalSpy refresh(&reader, &CredentialsManager::refreshTokenCredentialsReady);
    QSignalSpy password(&reader, &CredentialsManager::usernameCredentialsReady);
    QSignalSpy empty(&reader, &CredentialsManager::credentialsEmpty);
    reader.requestCredentials();
    // A refresh token, a password entry or the report of no credentials ends the wait. The last
    // user name is not waited for by itself, since it may be missing.
    spinUntil([&] { return refresh.count() + password.count() + empty.count() > 0; });
    EXPECT_EQ(password.count(), 0) << "no user name and password entry may be left";
    Stored stored;
    stored.lastUsername = name.isEmpty() ? QString() : name.last()[0].toString();
    stored.refreshToken = refresh.count() > 0;
    return stored;
}

// Used to check that a token or password given in a URL does not show up in the log.
bool logsMention(const std::string& secret)
{
    return LogCapture::instance().mentions(secret);
}

TEST(ClientServiceTest, EnablingChecksTheVersionOnThePlatformPort)
{
    LogCapture::instance().clear();
    // Earlier facades have already made version checks on the shared platform, so the test waits
    // for the count to grow rather than for a first call.
    const std::size_t before = callsOf("/clientService.clientService/CheckVersion").size();
    Facade facade;
    ASSERT_TRUE(facade.service.platformChannel());
    ASSERT_TRUE(
        spinUntil([&] { return callsOf("/clientService.clientService/CheckVersion").size() > before; }));
    const auto created = LogCapture::instance().withMessage("creating grpc channel");
    // With no room set there is one channel to create, the one to the platform.
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].field("hostname"), "127.0.0.1");
    EXPECT_EQ(created[0].field("port"), std::to_string(platformPort()));
    EXPECT_EQ(facade.service.errorCode(), Code::NoError);
}

TEST(ClientServiceTest, OutdatedVersionSetsTheErrorCode)
{
    // The call itself succeeds and the reply carries status 1042, so the client has to look into
    // the reply to see that it is outdated. The fault is added before the facade is built, because
    // enabling it starts the check at once.
    localplatform::Fault outdated;
    outdated.method = "/clientService.clientService/CheckVersion";
    outdated.replyStatus = 1042;
    outdated.times = 1;
    platform->server.addFault(outdated);
    Facade facade;
    EXPECT_TRUE(spinUntil([&] { return facade.service.errorCode() == Code::VersionOutdated; }));
    // Later tests use the same server, so no fault may be left behind if the check did not use it
    // up.
    platform->server.clearFaults();
}

TEST(ClientServiceTest, AdaLogsInWithCompaniesAndRightsAndSwitchesCompany)
{
    Facade facade;
    ASSERT_TRUE(facade.logIn(QStringLiteral("ada@example.com")));
    ClientService& service = facade.service;
    EXPECT_EQ(service.companyId(), "demo-company");
    EXPECT_EQ(service.loggedInSelfUserId(), "user-ada");
    // The names come with the company details, fetched after the log-in.
    ASSERT_TRUE(spinUntil([&] {
        // Two models entries alone would not be enough, because records with nothing but an id
        // arrive first. The display name shows that the details are in.
        return service.companyModel()->size() == 2 && service.company()
            && service.company()->displayName() == "Demo Company";
    }));
    BackendPermissions* rights = service.backendPermissions();
    EXPECT_TRUE(rights->userShow() && rights->userList() && rights->userAdmin() && rights->roomCreate()
        && rights->roomAdmin() && rights->manageCompany());

    // The current company, or none at all, asks for nothing.
    QSignalSpy switchRequests(&service, &ClientService::requestSwitchCompany);
    service.switchCompany(QStringLiteral("demo-company"));
    // Checked right after the call, as a request would be emitted from within switchCompany.
    EXPECT_EQ(switchRequests.count(), 0);
    service.switchCompany(QStringLiteral("second-company"));
    // The new id arrives before the company's details, hence one wait for the id and another for
    // the name.
    ASSERT_TRUE(spinUntil([&] { return service.companyId() == "second-company"; }));
    ASSERT_TRUE(
        spinUntil([&] { return service.company() && service.company()->displayName() == "Second Company"; }));
    // Clears the user name as well, so the keyring the tests share holds nothing of this log-in.
    EXPECT_TRUE(facade.logOut(true));
}

TEST(ClientServiceTest, GraceNeedsHerSecondFactorAndARecoveryCodeWorksOnce)
{
    Facade facade;
    ClientService& service = facade.service;
    // Does the password step and sends the second code once the facade asks for it. A code sent
    // earlier would have no pending log-in to finish.
    auto secondStep = [&](const char* code, MultiFactorCode::Type type) {
        emit service.requestAuthentication(
            QStringLiteral("grace@example.com"), QStringLiteral("korvanta-demo"));
        EXPECT_TRUE(
            spinUntil([&] { return service.authenticationCode() == AuthCode::MultiFactorCodeRequired; }));
        emit service.requestMultiFactorAuthentication(QString::fromLatin1(code), type);
    };
    secondStep("424242", MultiFactorCode::Totp);
    ASSERT_TRUE(spinUntil([&] { return service.loggedIn(); }));
    EXPECT_TRUE(spinUntil([&] { return service.loggedInSelfUserId() == "user-grace"; }))
        << service.loggedInSelfUserId().toStdString();
    ASSERT_TRUE(facade.logOut(true));

    // This uses up the recovery code for the rest of the program, since the platform is shared.
    // Another test that needs a recovery log-in has to use a different code.
    secondStep("grace-recovery-1", MultiFactorCode::Recovery);
    ASSERT_TRUE(spinUntil([&] { return service.loggedIn(); }));
    ASSERT_TRUE(facade.logOut(true));

    secondStep("grace-recovery-1", MultiFactorCode::Recovery);
    EXPECT_TRUE(spinUntil([&] { return service.authenticationCode() == AuthCode::WrongCredentials; }));
    EXPECT_FALSE(service.loggedIn());
}

TEST(ClientServiceTest, ServiceUrlMagicTokenLogsAdaIn)
{
    Facade facade;
    ClientService& service = facade.service;
    QSignalSpy magic(&service, &ClientService::isMagicLoginTokenChanged);
    // Cleared before the URL is set, so the later search of the log covers all that is written
    // while the token is handled.
    LogCapture::instance().clear();
    service.setServiceUrl(
        QUrl(QStringLiteral("korvanta://127.0.0.1?magicToken=demo-magic-ada&vanitySubdomain=demo")));
    // The mark and the subdomain come straight from the URL and are there at once, while the
    // log-in itself has to be waited for.
    EXPECT_TRUE(service.isMagicLoginToken());
    EXPECT_EQ(service.vanitySubdomain(), "demo");
    ASSERT_TRUE(spinUntil([&] { return service.loggedIn(); }));
    EXPECT_TRUE(spinUntil([&] { return service.loggedInSelfUserId() == "user-ada"; }))
        << service.loggedInSelfUserId().toStdString();
    EXPECT_FALSE(service.validService()); // no room named
    EXPECT_FALSE(logsMention("demo-magic-ada"));
    ASSERT_TRUE(facade.logOut(true));
    // The completed log-out drops the magic mark and the subdomain.
    EXPECT_TRUE(spinUntil([&] { return !service.isMagicLoginToken(); }));
    EXPECT_EQ(service.vanitySubdomain(), "");
    // Two changes in all: on when the URL was set, off when the log-out completed.
    ASSERT_EQ(magic.count(), 2);
    EXPECT_FALSE(magic[1][0].toBool());
}

TEST(ClientServiceTest, StoredCredentialsLogASecondFacadeInRoomChatAndLogOut)
{
    {
        // The first facade goes at the end of this block without a log-out, so its shutdown leaves
        // the refresh token in the keyring for the second.
        Facade first;
        // Set before the log-in, so the credentials that the log-in yields are kept.
        first.service.credentialsManager()->setCredentialsSaved(true);
        ASSERT_TRUE(first.logIn(QStringLiteral("ada@example.com")));
    }
    // As after a restart: the same keyring, a new facade.
    Facade second;
    ClientService& service = second.service;
    service.credentialsManager()->setCredentialsSaved(true);
    QSignalSpy failed(&service, &ClientService::autoLoginFailed);
    emit service.requestAutoLogin();
    // Either outcome ends the wait. A refused log-in then fails at the next line instead of using
    // up the whole waiting time.
    ASSERT_TRUE(spinUntil([&] { return service.loggedIn() || failed.count() > 0; }));
    ASSERT_TRUE(service.loggedIn());
    EXPECT_EQ(service.credentialsLastUsername(), "ada@example.com");
    ASSERT_TRUE(spinUntil([&] { return service.loggedInSelfUserId() == "user-ada"; }));
    EXPECT_TRUE(spinUntil([&] { return service.vanitySubdomain() == "demo"; }));

    // The room: a service URL for the platform host on the platform port with the log-in token.
    service.joinRoom(QStringLiteral("demo-room"));
    const QUrl url = service.serviceUrl();
    EXPECT_EQ(url.scheme(), "korvanta");
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(url.port(), platformPort());
    EXPECT_EQ(service.roomId(), "demo-room");
    // A room entered by id uses the log-in token, unlike a room link, which brings its own.
    EXPECT_EQ(service.joinToken(), service.loginToken());
    EXPECT_TRUE(service.validService());
    EXPECT_TRUE(service.grpcChannel());

    QSignalSpy chatStatus(&service, &ClientService::sendChatStatus);
    ASSERT_TRUE(service.sendChat(QStringLiteral("hello room"), service.loggedInSelfUserId(), QString()));
    ASSERT_TRUE(spinUntil([&] { return chatStatus.count() > 0; }));
    EXPECT_TRUE(chatStatus[0][0].toBool());
    const auto chats = callsOf("/clientService.clientService/ChatSend");
    ASSERT_FALSE(chats.empty());
    const QJsonObject chat = chats.back();
    // The journal keeps two results for a call, the gRPC status and the status inside the reply.
    // Both must be 0 for the message to count as accepted.
    EXPECT_EQ(chat.value("outcome").toObject().value("grpcStatus").toInt(), 0);
    EXPECT_EQ(chat.value("outcome").toObject().value("replyStatus").toInt(), 0);
    // The journal holds the length of the access token and not its text, so the length is what can
    // be compared with the token in use.
    EXPECT_EQ(chat.value("request")
                  .toObject()
                  .value("accessInfo")
                  .toObject()
                  .value("accessToken")
                  .toObject()
                  .value("length")
                  .toInt(),
        service.joinToken().size());

    // The join link names the room and company, never the token.
    EXPECT_EQ(service.joinRoomCommandUrl().toString(),
        "korvanta://cmd/joinRoom?companyId=demo-company&roomId=demo-room");

    // First round: the log-out keeps the user name and still drops the refresh token. The second
    // round below passes true and must leave neither.
    ASSERT_TRUE(second.logOut(false));
    Stored kept = readKeyring();
    EXPECT_EQ(kept.lastUsername, "ada@example.com");
    EXPECT_FALSE(kept.refreshToken);

    ASSERT_TRUE(second.logIn(QStringLiteral("ada@example.com")));
    ASSERT_TRUE(second.logOut(true));
    kept = readKeyring();
    EXPECT_EQ(kept.lastUsername, "");
    EXPECT_FALSE(kept.refreshToken);
}

TEST(ClientServiceTest, ChannelsFollowTheProxyAndARefreshMakesNewOnes)
{
    Facade facade;
    ClientService& service = facade.service;
    ASSERT_TRUE(facade.logIn(QStringLiteral("ada@example.com")));
    service.joinRoom(QStringLiteral("demo-room"));
    ASSERT_TRUE(service.grpcChannel());

    QSignalSpy room(&service, &ClientService::grpcChannelChanged);
    QSignalSpy platformChannels(&service, &ClientService::platformChannelChanged);
    const GrpcSharedChannel oldRoom = service.grpcChannel();
    // Both channels are closed and opened again within this call. Each signal therefore comes
    // twice, first with an empty channel and then with the new one, and the counts can be read at
    // once.
    service.forceRefreshConnection();
    ASSERT_EQ(room.count(), 2);
    EXPECT_FALSE(room[0][0].value<GrpcSharedChannel>());
    EXPECT_TRUE(room[1][0].value<GrpcSharedChannel>());
    EXPECT_NE(room[1][0].value<GrpcSharedChannel>(), oldRoom);
    ASSERT_EQ(platformChannels.count(), 2);
    EXPECT_FALSE(platformChannels[0][0].value<GrpcSharedChannel>());
    EXPECT_TRUE(platformChannels[1][0].value<GrpcSharedChannel>());

    // Under an application proxy every channel dials 443; closing logs the URL's own port.
    LogCapture::instance().clear();
    // The proxy applies to the whole process. The test looks at the host and port logged for each
    // new channel, so no call has to get through the proxy.
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 3128));
    service.forceRefreshConnection();
    const auto closed = LogCapture::instance().withMessage("unreferencing grpc channel");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].field("port"), std::to_string(platformPort()));
    const auto created = LogCapture::instance().withMessage("creating grpc channel");
    // Two records, one for the platform channel and one for the room channel, while the closing
    // above was logged once.
    ASSERT_EQ(created.size(), 2u);
    for (const auto& record : created) {
        EXPECT_EQ(record.field("hostname"), "127.0.0.1");
        EXPECT_EQ(record.field("port"), "443");
    }
    // The room URL that joinRoom builds names 443 as well.
    service.joinRoom(QStringLiteral("demo-room"), QStringLiteral("group-a"));
    EXPECT_EQ(service.serviceUrl().port(), 443);
    // Reset before the refresh, so that the platform channel goes back to the platform's own port.
    // The token refresh below needs it, and later tests would otherwise dial 443 as well.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    service.forceRefreshConnection();
    // Opening an open channel does nothing.
    LogCapture::instance().clear();
    service.enableGRPCChannel(true);
    EXPECT_TRUE(LogCapture::instance().withMessage("creating grpc channel").empty());

    // A refreshed log-in token follows into the room's URL without a reconnection.
    const QByteArray oldToken = service.loginToken();
    QSignalSpy joinTokens(&service, &ClientService::joinTokenChanged);
    // The new token has to reach the join token with a single change signal, and the room stays
    // the same. The URL must not keep the mark that tells a refreshed token from a new room.
    emit service.requestAuthRefresh();
    ASSERT_TRUE(spinUntil([&] { return service.loginToken() != oldToken; }));
    EXPECT_EQ(service.joinToken(), service.loginToken());
    EXPECT_EQ(joinTokens.count(), 1);
    EXPECT_EQ(service.roomId(), "demo-room");
    EXPECT_FALSE(QUrlQuery(service.serviceUrl()).hasQueryItem(QStringLiteral("refreshedToken")));
    ASSERT_TRUE(facade.logOut(true));
}

// --- The facade's own rules, without connections (never enabled) ---

const QUrl roomUrl(QStringLiteral("korvanta://room.example:7000/?roomId=r1&token=QUJD"));

// An authentication failure raises tokenError when the join token equals the log-in token. A token
// from a room link differs from it, so in that case the room ends and the log-in is left alone.
TEST(ClientServiceRulesTest, ErrorCodesEndTheRoomOnlyWhenFatal)
{
    struct Case {
        const char* label;
        bool inRoom;
        Code code;
        bool urlKept;
        bool tokenError;
    };
    // The last row has neither a room nor a log-in, so both tokens are empty and therefore equal:
    // tokenError is expected although no room was open.
    const Case cases[] = {
        { "internal error keeps the room", true, Code::InternalError, true, false },
        { "deleted room ends it", true, Code::RoomDeleted, false, false },
        { "link token: authentication failure ends the room only", true, Code::AuthenticationFailed, false,
            false },
        { "no tokens at all count as equal", false, Code::AuthenticationFailed, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Facade facade(false);
        ClientService& service = facade.service;
        if (c.inRoom) {
            service.setServiceUrl(roomUrl);
        }
        QSignalSpy tokenErrors(&service, &ClientService::tokenError);
        service.setErrorCode(c.code);
        EXPECT_EQ(service.errorCode(), c.code);
        // Without a room there was no URL to keep, so the row's urlKept counts only together with
        // inRoom.
        EXPECT_EQ(service.serviceUrl() == roomUrl, c.inRoom && c.urlKept);
        EXPECT_EQ(tokenErrors.count(), c.tokenError ? 1 : 0);
    }
    Facade facade(false);
    // An internal error in the version check is not taken over as the facade's error code, unlike
    // the outdated version tested above.
    facade.service.onVersionCheckError(Code::InternalError);
    EXPECT_EQ(facade.service.errorCode(), Code::NoError);
}

// The limit for room chat is 5000 bytes in UTF-8, not characters: 5000 letters pass, 5001 do not,
// and 2000 euro signs of 3 bytes come to 6000 and are refused.
TEST(ClientServiceRulesTest, ChatSizeAndRoomChecks)
{
    Facade facade(false);
    ClientService& service = facade.service;
    QSignalSpy chats(&service, &ClientService::sendChatMessageRequested);
    EXPECT_FALSE(service.sendChat(QStringLiteral("hi"), QStringLiteral("u"), QString())); // no room
    service.setServiceUrl(roomUrl);
    struct Case {
        QString text;
        bool sent;
    };
    const Case cases[] = {
        { QString(5000, QLatin1Char('a')), true }, { QString(5001, QLatin1Char('a')), false },
        { QString(2000, QChar(0x20AC)), false }, // 6000 bytes in UTF-8
    };
    for (const Case& c : cases) {
        // canSendChat and sendChat have to agree, so that a text shown as sendable is not refused
        // when it is sent.
        EXPECT_EQ(service.canSendChat(c.text), c.sent);
        EXPECT_EQ(service.sendChat(c.text, QStringLiteral("u"), QString()), c.sent);
    }
    // Of all the attempts just the text of exactly 5000 bytes was passed on; the refused ones
    // emitted nothing.
    EXPECT_EQ(chats.count(), 1);
    QSignalSpy direct(&service, &ClientService::sendDirectMsgToUserRequested);
    EXPECT_FALSE(service.sendDirectMsgToUser(QStringLiteral("x"), QString(), QStringLiteral("v")));
    EXPECT_FALSE(service.sendDirectMsgToUser(QStringLiteral("x"), QStringLiteral("u"), QString()));
    // 6000 characters go through, so the size limit of the room chat does not apply here. What
    // counts is that both user ids are given.
    EXPECT_TRUE(service.sendDirectMsgToUser(
        QString(6000, QLatin1Char('x')), QStringLiteral("u"), QStringLiteral("v")));
    ASSERT_EQ(direct.count(), 1);
    // The second argument is the current room, which the facade adds itself from the service URL.
    EXPECT_EQ(direct[0][1].toString(), "r1");
}

TEST(ClientServiceRulesTest, VanitySubdomainIsCheckedBeforeItIsKept)
{
    // Pairs of the given text and what is kept. Lower-case letters, digits and a hyphen pass; an
    // upper-case letter or a dot turns the whole value into an empty one rather than a corrected
    // one.
    const std::pair<const char*, const char*> cases[] = {
        { "demo-1", "demo-1" },
        { "Demo", "" },
        { "a.b", "" },
        { "", "" },
    };
    for (const auto& [given, kept] : cases) {
        SCOPED_TRACE(given);
        Facade facade(false);
        // Called by name through the meta-object, so a renamed slot still compiles and fails here
        // at run time. Both sides live in one thread, so the call is direct and the result can be
        // read on the next line.
        QMetaObject::invokeMethod(
            &facade.service, "setVanitySubdomain", Q_ARG(QString, QString::fromUtf8(given)));
        EXPECT_EQ(facade.service.vanitySubdomain(), QString::fromUtf8(kept));
    }
}

TEST(ClientServiceRulesTest, ServiceUrlsAreTakenApart)
{
    Facade facade(false);
    ClientService& service = facade.service;
    QSignalSpy changes(&service, &ClientService::serviceUrlChanged);
    QSignalSpy tokens(&service, &ClientService::joinTokenChanged);

    // A token with '+' and '/' and stray characters outside the alphabet; no port means 443.
    service.setServiceUrl(QUrl(QStringLiteral("korvanta://room.example/?roomId=r1&token=%2B/8%0A*%3D")));
    // Percent-decoding turns the token text into a plus sign, "/8", a line break, an asterisk and
    // an equals sign. The line break and the asterisk are not Base64 characters, so what remains
    // to be decoded is "+/8=".
    EXPECT_EQ(service.joinToken(), QByteArray::fromBase64("+/8="));
    EXPECT_EQ(service.roomId(), "r1");
    service.enableGRPCChannel(true);
    // The log was not cleared in this test, so the latest creation is the one to look at.
    EXPECT_EQ(LogCapture::instance().withMessage("creating grpc channel").back().field("port"), "443");
    service.setServiceUrl(service.serviceUrl());
    // Setting the URL that is already in place is no change and emits nothing.
    EXPECT_EQ(changes.count(), 1);

    // A refreshed token reaches the services; the stored URL keeps no refresh mark.
    const QUrl stored = service.serviceUrl();
    service.setServiceUrl(
        QUrl(QStringLiteral("korvanta://room.example/?roomId=r1&token=%2B/8%0A*%3D&refreshedToken=1")));
    // The URL equals the stored one apart from the mark, yet it must be announced again, because
    // the mark says that the token was renewed.
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(service.serviceUrl(), stored);

    // Changing only the port closes the room channel.
    QSignalSpy channels(&service, &ClientService::grpcChannelChanged);
    service.setServiceUrl(QUrl(QStringLiteral("korvanta://room.example:444/?roomId=r1&token=QUJD")));
    // One signal with an empty channel: the old channel is closed, and nothing in this test opens
    // one for the new port.
    ASSERT_EQ(channels.count(), 1);
    EXPECT_FALSE(channels[0][0].value<GrpcSharedChannel>());
    // One change for the first URL and one for this one. The refreshed URL in between carried the
    // same token and added none.
    EXPECT_EQ(tokens.count(), 2);

    // A subroom change goes through the URL, its text kept as it is.
    service.setSubroomId(QStringLiteral("a+b/c d&e=f"));
    // The plus, the ampersand and the equals sign have a meaning in a query. Unless they are
    // encoded on the way in, the id would come back cut off or with a space in it.
    EXPECT_EQ(service.subroomId(), "a+b/c d&e=f");

    // An invalid URL changes nothing.
    const QUrl before = service.serviceUrl();
    service.setServiceUrl(QUrl(QStringLiteral("korvanta://room example:7000/?roomId=x")));
    // The space in the host makes the QUrl invalid, so the room, token and URL set before must all
    // stay.
    EXPECT_EQ(service.serviceUrl(), before);

    // No log-in token: joinRoom refuses.
    service.joinRoom(QStringLiteral("other"));
    EXPECT_EQ(service.roomId(), "r1");
}

TEST(ClientServiceRulesTest, ExitUrlIsVisitedOnlyForWebSchemes)
{
    // The exit address is percent-encoded so that it stays one query value. The first uses a web
    // scheme and is visited; the second is a local file and is not.
    const std::pair<const char*, int> cases[]
        = { { "https%3A%2F%2Fexample.org%2Fbye", 1 }, { "file%3A%2F%2F%2Fetc%2Fpasswd", 0 } };
    for (const auto& [exit, visits] : cases) {
        SCOPED_TRACE(exit);
        Facade facade(false);
        QSignalSpy visited(&facade.service, &ClientService::visitExitUrl);
        facade.service.setServiceUrl(
            QUrl(QStringLiteral("korvanta://room.example/?roomId=r1&token=QUJD&exitUrl=")
                + QString::fromLatin1(exit)));
        facade.service.leaveRoom();
        // The room is left in both cases; a refused exit address must not keep the user in it.
        EXPECT_TRUE(facade.service.serviceUrl().isEmpty());
        EXPECT_EQ(visited.count(), visits);
    }
}

TEST(ClientServiceRulesTest, CommandLinks)
{
    Facade facade(false);
    ClientService& service = facade.service;
    QSignalSpy commands(&service, &ClientService::commandUrlReceived);
    QSignalSpy pending(&service, &ClientService::pendingDirectLinkJoinChanged);
    // The link names a room but no company, so no pending join is set. It still counts as a
    // received command, which is why two commands are expected below.
    service.setServiceUrl(QUrl(QStringLiteral("korvanta://cmd/joinRoom?roomId=r2")));
    EXPECT_EQ(service.pendingDirectLinkRoomId(), ""); // no company: refused
    service.setServiceUrl(QUrl(QStringLiteral("korvanta://cmd/joinRoom?companyId=c&roomId=r2&username=zoe")));
    EXPECT_EQ(service.pendingDirectLinkRoomId(), "r2");
    // One change for two links, so the refused link did not touch the pending join.
    EXPECT_EQ(pending.count(), 1);
    EXPECT_EQ(service.urlUsername(), "zoe");
    // A command link is carried out and not stored, so it must not turn into the current room's
    // URL.
    EXPECT_TRUE(service.serviceUrl().isEmpty());
    ASSERT_EQ(commands.count(), 2);
    EXPECT_EQ(commands[1][0].toString(), "joinRoom");

    QSignalSpy logins(&service, &ClientService::requestAuthentication);
    LogCapture::instance().clear();
    service.setServiceUrl(QUrl(QStringLiteral("korvanta://cmd/login?username=u&password=cGFz*c3dvcmQ%3D")));
    ASSERT_EQ(logins.count(), 1);
    EXPECT_EQ(logins[0][0].toString(), "u");
    // The password in the link is Base64. The asterisk in its middle is skipped in decoding, as
    // with the stray characters in a room token.
    EXPECT_EQ(logins[0][1].toString(), "password");
    EXPECT_FALSE(logsMention("c3dvcmQ"));
}

// Deleted right after the shutdown request, before the ends of its services (on their own
// threads) reach it: the delete touches none of them, and its monitor goes with their names still
// tracked. An owner that goes before its objects is an unexpected end: the registry keeps that
// monitor pending, so the shutdown does not complete, and its timeout names the monitor.
TEST(ClientServiceRulesTest, DestroyedRightAfterTheShutdownBeforeItsServicesReportTheirEnd)
{
    ShutdownHandler handler(nullptr);
    // This shutdown is meant to run into its timeout, so 100 ms keeps the wait short.
    handler.registry().setTimeout(std::chrono::milliseconds(100));
    UserModel userModel(&handler.registry(), nullptr);
    // A plain pointer, because the moment of deletion is the subject of the test. Facade would
    // wait for the shutdown in its destructor and hide the case.
    auto* service = new ClientService(handler.registry(), PlatformApi::production(), &userModel,
        [](QObject* parent) { return new CredentialsPersistorQtKeychain(parent); });
    QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
    QSignalSpy timedOut(&handler.registry(), &ShutdownRegistry::shutdownTimeoutOccurred);
    LogCapture::instance().clear();
    handler.shutdown();
    // This thread runs no events until the facade is deleted.
    QDeadlineTimer deadline(10000);
    // The wait sleeps and does not use spinUntil, since running events would deliver the services'
    // end reports to the facade. The log record is written on another thread, so it shows that a
    // service has ended while its report is still undelivered.
    while (!LogCapture::instance().find("error service destroyed") && !deadline.hasExpired()) {
        QThread::msleep(5);
    }
    ASSERT_TRUE(LogCapture::instance().find("error service destroyed"));
    delete service;

    const auto unexpected = LogCapture::instance().withMessage("unexpected shutdown");
    ASSERT_EQ(unexpected.size(), 1u);
    // At least one name must still be tracked. The exact number depends on how far the facade's
    // parts had come.
    EXPECT_GE(std::stoi(unexpected[0].field("objects")), 1);
    const QRegularExpression address(QStringLiteral("0x[0-9a-fA-F]+"));
    // Takes the monitor's address out of the log field, so that the same monitor can be looked for
    // in the registry's listing. An empty result would match any monitor, hence the assertion
    // below.
    const QString monitor
        = address.match(QString::fromStdString(unexpected[0].field("obj"))).captured().toLower();
    ASSERT_FALSE(monitor.isEmpty()) << unexpected[0].field("obj");

    // Waits for the timeout and for the registry's listing of what it still waits for.
    const auto listed = [&] {
        for (const CapturedRecord& record : LogCapture::instance().records()) {
            if (QString::fromStdString(record.message)
                    .startsWith(QStringLiteral("  * ShutdownMonitor(") + monitor)) {
                return true;
            }
        }
        return false;
    };
    // Events run again from here, so the registry's timeout can fire. Both the signal and the
    // listing are awaited, which makes their order irrelevant.
    ASSERT_TRUE(spinUntil([&] { return timedOut.count() > 0 && listed(); }));
    EXPECT_EQ(timedOut.count(), 1);
    EXPECT_EQ(done.count(), 0) << "a monitor destroyed with names left holds the shutdown";
}

// Connecting does not count as connected. An attempt that fails changes the state twice without
// touching the connected signals, while losing a real connection also emits serviceDisconnected
// once.
TEST(ClientServiceRulesTest, StateAndShutdownReason)
{
    Facade facade(false);
    ClientService& service = facade.service;
    QSignalSpy states(&service, &ClientService::stateChanged);
    QSignalSpy connected(&service, &ClientService::connectedChanged);
    QSignalSpy disconnected(&service, &ClientService::serviceDisconnected);
    // A new facade is already disconnected, so setting the same state again emits nothing.
    service.setState(ClientService::Disconnected);
    EXPECT_EQ(states.count(), 0);
    service.setState(ClientService::Connecting);
    service.setState(ClientService::Disconnected);
    EXPECT_EQ(states.count(), 2);
    EXPECT_EQ(connected.count(), 0);
    EXPECT_EQ(disconnected.count(), 0);
    service.setState(ClientService::Connected);
    service.setState(ClientService::Disconnected);
    // Two changes, one on entering Connected and one on leaving it.
    EXPECT_EQ(connected.count(), 2);
    EXPECT_EQ(disconnected.count(), 1);

    service.shutdownForUpdate();
    // Setting a new URL must not reset the reason, so an update under way is still reported as
    // such.
    service.setServiceUrl(roomUrl);
    EXPECT_EQ(service.shutdownReason(), ShutdownReason::Updating);
}

} // namespace

// The facades find the platform through the deployment's port, so a server that cannot get this
// port makes the run end with 1 before any test. No bus is started here: the keyring tests use the
// session bus the program is run in.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Queued signals and D-Bus answers need an application object, so it is made before the first
    // facade.
    QCoreApplication app(argc, argv);
    libvexo::registerAllTypes();
    testplatform::trustLocalCaByDefault();

    testplatform::Platform server(localplatform::demoScenario(), platformPort());
    if (!testplatform::startedOnFixedPort(
            server, deployment::platformApiPort(), "KORVANTA_PLATFORM_API_PORT")) {
        return 1;
    }
    // The server lives on main's stack and the tests reach it through this pointer, which is reset
    // once they are done.
    platform = &server;
    const int result = RUN_ALL_TESTS();
    platform = nullptr;
    return result;
}
