// The client facade against the in-process local platform on the deployment's platform port, with
// the credentials in gnome-keyring on a private session bus (tools/with-session-bus.sh): version
// check, log-ins, company switch, magic link, automatic log-in of a second facade, room entry and
// chat, log-out, channels, and the facade's own rules for codes, URLs and requests.

#include <cstdio>
#include <memory>

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslConfiguration>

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

testplatform::Platform* platform = nullptr;

int platformPort() { return deployment::platformApiPort(); }

// One facade as the application core makes it, with its own shutdown handler; shut down in order
// when it goes.
struct Facade {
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

    ~Facade()
    {
        QSignalSpy done(&handler, &ShutdownHandler::shutdownCompleted);
        handler.shutdown();
        spinUntil([&] { return done.count() > 0; });
    }

    bool logIn(const QString& user, const QString& password = QStringLiteral("korvanta-demo"))
    {
        emit service.requestAuthentication(user, password);
        return spinUntil([&] { return service.loggedIn() && !service.companyId().isEmpty(); });
    }

    bool logOut(bool clearLastUsername)
    {
        emit service.requestLogout(clearLastUsername);
        return spinUntil([&] { return !service.loggedIn(); });
    }

    ShutdownHandler handler;
    UserModel userModel;
    ClientService service;
};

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

Stored readKeyring()
{
    CredentialsManager reader(PlatformApi::production(),
        [](QObject* parent) { return new CredentialsPersistorQtKeychain(parent); }, nullptr);
    reader.setCredentialsSaved(true);
    QSignalSpy name(&reader, &CredentialsManager::lastUsernameCredentialsReady);
    QSignalSpy refresh(&reader, &CredentialsManager::refreshTokenCredentialsReady);
    QSignalSpy password(&reader, &CredentialsManager::usernameCredentialsReady);
    QSignalSpy empty(&reader, &CredentialsManager::credentialsEmpty);
    reader.requestCredentials();
    spinUntil([&] { return refresh.count() + password.count() + empty.count() > 0; });
    EXPECT_EQ(password.count(), 0) << "no user name and password entry may be left";
    Stored stored;
    stored.lastUsername = name.isEmpty() ? QString() : name.last()[0].toString();
    stored.refreshToken = refresh.count() > 0;
    return stored;
}

TEST(ClientServiceTest, EnablingChecksTheVersionOnThePlatformPort)
{
    LogCapture::instance().clear();
    const std::size_t before = callsOf("/clientService.clientService/CheckVersion").size();
    Facade facade;
    ASSERT_TRUE(facade.service.platformChannel());
    ASSERT_TRUE(spinUntil([&] { return callsOf("/clientService.clientService/CheckVersion").size() > before; }));
    const auto created = LogCapture::instance().withMessage("creating grpc channel");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].field("hostname"), "127.0.0.1");
    EXPECT_EQ(created[0].field("port"), std::to_string(platformPort()));
    EXPECT_EQ(facade.service.errorCode(), Code::NoError);
}

TEST(ClientServiceTest, OutdatedVersionSetsTheErrorCode)
{
    localplatform::Fault outdated;
    outdated.method = "/clientService.clientService/CheckVersion";
    outdated.replyStatus = 1042;
    outdated.times = 1;
    platform->server.addFault(outdated);
    Facade facade;
    EXPECT_TRUE(spinUntil([&] { return facade.service.errorCode() == Code::VersionOutdated; }));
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
        return service.companyModel()->size() == 2 && service.company()
            && service.company()->displayName() == "Demo Company";
    }));
    BackendPermissions* rights = service.backendPermissions();
    EXPECT_TRUE(rights->userShow() && rights->userList() && rights->userAdmin() && rights->roomCreate()
        && rights->roomAdmin() && rights->manageCompany());

    // The current company, or none at all, asks for nothing.
    QSignalSpy switchRequests(&service, &ClientService::requestSwitchCompany);
    service.switchCompany(QStringLiteral("demo-company"));
    EXPECT_EQ(switchRequests.count(), 0);
    service.switchCompany(QStringLiteral("second-company"));
    ASSERT_TRUE(spinUntil([&] { return service.companyId() == "second-company"; }));
    ASSERT_TRUE(spinUntil([&] { return service.company() && service.company()->displayName() == "Second Company"; }));
    EXPECT_TRUE(facade.logOut(true));
}

TEST(ClientServiceTest, GraceNeedsHerSecondFactorAndARecoveryCodeWorksOnce)
{
    Facade facade;
    ClientService& service = facade.service;
    auto secondStep = [&](const char* code, MultiFactorCode::Type type) {
        emit service.requestAuthentication(QStringLiteral("grace@example.com"), QStringLiteral("korvanta-demo"));
        EXPECT_TRUE(spinUntil([&] { return service.authenticationCode() == AuthCode::MultiFactorCodeRequired; }));
        emit service.requestMultiFactorAuthentication(QString::fromLatin1(code), type);
    };
    secondStep("424242", MultiFactorCode::Totp);
    ASSERT_TRUE(spinUntil([&] { return service.loggedIn(); }));
    EXPECT_EQ(service.loggedInSelfUserId(), "user-grace");
    ASSERT_TRUE(facade.logOut(true));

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
    service.setServiceUrl(QUrl(QStringLiteral("korvanta://127.0.0.1?magicToken=demo-magic-ada&vanitySubdomain=demo")));
    EXPECT_TRUE(service.isMagicLoginToken());
    EXPECT_EQ(service.vanitySubdomain(), "demo");
    ASSERT_TRUE(spinUntil([&] { return service.loggedIn(); }));
    EXPECT_EQ(service.loggedInSelfUserId(), "user-ada");
    EXPECT_FALSE(service.validService()); // no room named
    ASSERT_TRUE(facade.logOut(true));
    // The completed log-out drops the magic mark and the subdomain.
    EXPECT_TRUE(spinUntil([&] { return !service.isMagicLoginToken(); }));
    EXPECT_EQ(service.vanitySubdomain(), "");
    ASSERT_EQ(magic.count(), 2);
    EXPECT_FALSE(magic[1][0].toBool());
}

TEST(ClientServiceTest, StoredCredentialsLogASecondFacadeInRoomChatAndLogOut)
{
    {
        Facade first;
        first.service.credentialsManager()->setCredentialsSaved(true);
        ASSERT_TRUE(first.logIn(QStringLiteral("ada@example.com")));
    }
    // As after a restart: the same keyring, a new facade.
    Facade second;
    ClientService& service = second.service;
    service.credentialsManager()->setCredentialsSaved(true);
    QSignalSpy failed(&service, &ClientService::autoLoginFailed);
    emit service.requestAutoLogin();
    ASSERT_TRUE(spinUntil([&] { return service.loggedIn() || failed.count() > 0; }));
    ASSERT_TRUE(service.loggedIn());
    EXPECT_EQ(service.credentialsLastUsername(), "ada@example.com");
    EXPECT_TRUE(spinUntil([&] { return service.vanitySubdomain() == "demo"; }));

    // The room: a service URL for the platform host on the platform port with the log-in token.
    service.joinRoom(QStringLiteral("demo-room"));
    const QUrl url = service.serviceUrl();
    EXPECT_EQ(url.scheme(), "korvanta");
    EXPECT_EQ(url.host(), "127.0.0.1");
    EXPECT_EQ(url.port(), platformPort());
    EXPECT_EQ(service.roomId(), "demo-room");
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
    EXPECT_EQ(chat.value("outcome").toObject().value("grpcStatus").toInt(), 0);
    EXPECT_EQ(chat.value("outcome").toObject().value("replyStatus").toInt(), 0);
    EXPECT_EQ(chat.value("request").toObject().value("accessInfo").toObject().value("accessToken").toObject().value("length").toInt(),
        service.joinToken().size());

    // The join link names the room and company, never the token.
    EXPECT_EQ(service.joinRoomCommandUrl().toString(),
        "korvanta://cmd/joinRoom?companyId=demo-company&roomId=demo-room");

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
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 3128));
    service.forceRefreshConnection();
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    const auto closed = LogCapture::instance().withMessage("unreferencing grpc channel");
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].field("port"), std::to_string(platformPort()));
    const auto created = LogCapture::instance().withMessage("creating grpc channel");
    ASSERT_EQ(created.size(), 2u);
    for (const auto& record : created) {
        EXPECT_EQ(record.field("hostname"), "127.0.0.1");
        EXPECT_EQ(record.field("port"), "443");
    }
    // Opening an open channel does nothing.
    LogCapture::instance().clear();
    service.enableGRPCChannel(true);
    EXPECT_TRUE(LogCapture::instance().withMessage("creating grpc channel").empty());
    ASSERT_TRUE(facade.logOut(true));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    libvexo::registerAllTypes();
    // The facade trusts the process's default roots: here the local CA.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(testplatform::caPem())));
    QSslConfiguration::setDefaultConfiguration(tls);

    testplatform::Platform server(localplatform::demoScenario(), platformPort());
    if (!server.started) {
        std::fprintf(stderr, "cannot start the local platform on the platform port %d (KORVANTA_PLATFORM_API_PORT): %s\n",
            platformPort(), server.startError.c_str());
        return 1;
    }
    platform = &server;
    const int result = RUN_ALL_TESTS();
    platform = nullptr;
    return result;
}
