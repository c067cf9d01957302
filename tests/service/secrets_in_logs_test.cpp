// A whole run of log-ins against the local platform (password, second factor by code and by
// recovery code, magic token, automatic log-in from stored credentials, room actions, log-out),
// then a search of every log record and of the platform's journal for each secret: raw, in
// Base64 and percent-encoded. None may appear.

#include <map>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "platform_fixture.h"
#include "service/authentication_service.h"
#include "service/credentials_manager.h"
#include "service/error_service.h"
#include "service/grpc_service.h"

namespace {

// Credentials persistor that lives in memory, so the platform's real credential store is never
// touched. It answers by emitting signals from inside the calls, so a directly connected receiver
// has run before the call returns.
class MemoryStore : public CredentialsPersistor {
public:
    using CredentialsPersistor::CredentialsPersistor;
    void storeData(QString key, QString data) override
    {
        entries[key] = data;
        emit storeSuccessful();
    }
    // A key that was never stored, or was deleted, is answered with a default-constructed QString;
    // the signal is emitted either way.
    void requestData(QString key) override { emit requestedData(key, entries.value(key)); }
    void deleteData(QString key) override { entries.remove(key); }
    void abortJob() override { }
    QMap<QString, QString> entries;
};

// Flattens the captured records into one string so that a single find covers messages and field
// values alike. The newline after each piece keeps neighbouring values from running together into
// a match that no record holds.
std::string allLogText()
{
    std::string text;
    for (const CapturedRecord& record : LogCapture::instance().records()) {
        text += record.message + "\n";
        for (const flog::field& f : record.fields) {
            text += f.key + "=" + f.value + "\n";
        }
    }
    return text;
}

TEST(SecretsInLogsTest, NoPasswordCodeOrTokenReachesALogOrTheJournal)
{
    QTemporaryDir dir;
    testplatform::Platform platform;
    ASSERT_TRUE(platform.started);
    std::string error;
    ASSERT_TRUE(platform.server.setJournalFile(dir.filePath("journal.jsonl").toStdString(), &error));
    // Cleared after the platform has started, so that the search covers this run and not records
    // left by earlier tests in the process.
    LogCapture::instance().clear();
    // The literals typed in below are listed up front; tokens issued during the run are appended
    // as they appear. The vector is declared before the services because their signal handlers
    // hold a reference to it.
    std::vector<QByteArray> secrets = { "korvanta-demo", "424242", "grace-recovery-1", "demo-magic-ada" };

    // Must be called before the service gets its channel or logs in, because a token signalled
    // before the connection exists would not be searched for.
    auto remember = [&](AuthenticationService& service) {
        QObject::connect(&service, &AuthenticationService::tokenChanged, [&](QByteArray token) {
            // An empty token is no secret, and storing it would trip the emptiness check in the
            // final loop.
            if (!token.isEmpty()) {
                secrets.push_back(token);
            }
        });
        QObject::connect(&service, &AuthenticationService::saveCredentialsRequested,
            [&](QByteArray refresh, QString) { secrets.push_back(refresh); });
    };

    // Password, with the credentials stored.
    AuthenticationService ada;
    remember(ada);
    CredentialsManager credentials(
        PlatformApi::production(), [](QObject* parent) { return new MemoryStore(parent); }, nullptr);
    QObject::connect(&ada, &AuthenticationService::saveCredentialsRequested, &credentials,
        &CredentialsManager::storeCredentials);
    QObject::connect(&ada, &AuthenticationService::saveLastUsernameRequested, &credentials,
        &CredentialsManager::storeLastUsername);
    QObject::connect(&ada, &AuthenticationService::clearCredentialsRequested, &credentials,
        &CredentialsManager::clearCredentials);
    // Nothing here waits or runs an event loop: the steps rely on each call having finished,
    // signals included, when it returns.
    ada.setChannel(platform.channel());
    ada.authenticate("ada@example.com", "korvanta-demo");
    ada.switchCompany("second-company");

    // Second factor by code, then by recovery code (the session tokens are secrets too).
    for (const auto& [code, type] : { std::pair<QString, MultiFactorCode::Type> { "424242", MultiFactorCode::Totp },
             { "grace-recovery-1", MultiFactorCode::Recovery } }) {
        // A fresh service for each round, so the recovery-code log-in starts without state from
        // the first one.
        AuthenticationService grace;
        remember(grace);
        grace.setChannel(platform.channel());
        grace.authenticate("grace@example.com", "korvanta-demo");
        // Read between the two steps, while the log-in is still waiting for its second factor. No
        // signal handler collects this token, so it is added by hand.
        secrets.push_back(grace.mfaLoginSessionToken());
        grace.finishMultiFactorAuthentication(code, type);
    }

    // Magic token.
    AuthenticationService magic;
    remember(magic);
    magic.setChannel(platform.channel());
    magic.setMagicToken("demo-magic-ada");

    // Automatic log-in from the stored refresh token.
    AuthenticationService automatic;
    remember(automatic);
    // The stored token travels from the persistor through the credentials manager into this
    // service, which logs in without a password. The connection has to exist before
    // requestCredentials.
    QObject::connect(&credentials, &CredentialsManager::refreshTokenCredentialsReady, &automatic,
        &AuthenticationService::authenticateWithRefreshToken);
    automatic.setChannel(platform.channel());
    // A spy records only what is emitted after its construction, so it precedes the request. The
    // check for emptiness then guards the call to last().
    QSignalSpy codes(&automatic, &AuthenticationService::authenticationCodeChanged);
    credentials.requestCredentials();
    ASSERT_FALSE(codes.isEmpty());
    EXPECT_EQ(codes.last()[0].value<AuthenticationService::AuthenticationCode>(),
        AuthenticationService::AuthenticationCode::NoError);

    // Room actions with the log-in token as join token, a failing one reported.
    const std::string roomToken = platform.server.state().issueAccessToken("user-ada", "demo-company");
    secrets.push_back(QByteArray::fromStdString(roomToken));
    GrpcService room;
    room.setChannel(platform.channel());
    room.setToken(QByteArray::fromStdString(roomToken));
    room.sendChat("user-ada", "group-a", "demo-room", "hello");
    room.requestWaitingRoomWelcomeNoteChange("demo-room", "Welcome");
    ErrorService errors;
    errors.setChannel(platform.channel());
    errors.setToken(QByteArray::fromStdString(roomToken));
    errors.onError(ErrorInfo());
    // The slot is invoked by name; the direct connection runs it within this call, so the report
    // is sent before the journal is read.
    QMetaObject::invokeMethod(&errors, "reportErrors", Qt::DirectConnection);

    ada.logout(false);

    std::string journal;
    // An absence test passes trivially on empty text, so the journal and the log must first be
    // shown to hold this run's traffic.
    ASSERT_TRUE(localplatform::readFile(dir.filePath("journal.jsonl").toStdString(), &journal));
    EXPECT_GT(platform.journal().size(), 10u);
    // Four literals, two second-factor session tokens and the room token make seven entries added
    // by hand; at least seven more must therefore have come from the signals.
    EXPECT_GE(secrets.size(), 14u); // every log-in above produced its tokens
    const std::string logs = allLogText();
    EXPECT_NE(logs.find("authentication succeeded"), std::string::npos);
    EXPECT_FALSE(logs.empty());
    for (const QByteArray& secret : secrets) {
        // An empty string is found at position 0 of any text, so it would be reported as a leak.
        ASSERT_FALSE(secret.isEmpty());
        // Both Base64 variants are needed: the 14 bytes of "demo-magic-ada" end in one "=" in the
        // first, which a search would miss where the padding was dropped, and the URL alphabet
        // replaces "+" and "/".
        const std::string forms[] = { secret.toStdString(), secret.toBase64().toStdString(),
            secret.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals).toStdString(),
            QUrl::toPercentEncoding(QString::fromLatin1(secret)).toStdString() };
        for (const std::string& form : forms) {
            // The failure message gives the secret in hex, which stays printable whatever bytes a
            // token holds.
            EXPECT_EQ(logs.find(form), std::string::npos) << "in the log: " << secret.toHex().toStdString();
            EXPECT_EQ(journal.find(form), std::string::npos) << "in the journal: " << secret.toHex().toStdString();
        }
    }
}

} // namespace
