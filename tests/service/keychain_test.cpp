// The QtKeychain store on a private session bus (tools/with-session-bus.sh): gnome-keyring's
// Secret Service for the round trips, and a bus without any Secret Service where a write fails and
// nothing is written anywhere in plain text.

#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "service/credentials_manager.h"

namespace {

// Checks credential storage on two levels: CredentialsManager with its persistor for the full
// round trip, and the persistor alone for a missing entry and a failing write. The keychain
// answers asynchronously, so each test starts an operation and then waits for a signal or polls
// the log, with a time limit. The first two tests need a Secret Service and the last needs a bus
// without one, so they belong in separate runs.
QStringList filesUnder(const QString& root)
{
    QStringList files;
    // Hidden takes in dot files and Subdirectories goes below root; without either, a newly
    // written file could be missed.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files << it.next();
    }
    return files;
}

// The manager gets a factory instead of a finished persistor, so the persistor is created under
// the QObject parent the manager passes in.
std::unique_ptr<CredentialsManager> makeManager()
{
    return std::make_unique<CredentialsManager>(
        PlatformApi::production(), [](QObject* parent) { return new CredentialsPersistorQtKeychain(parent); },
        nullptr);
}

TEST(KeychainTest, StoresReadsAndDeletesThroughTheSecretService)
{
    auto writer = makeManager();
    QSignalSpy saved(writer.get(), &CredentialsManager::credentialsSavedChanged);
    writer->storeLastUsername(QStringLiteral("Zoë Ünal"));
    ASSERT_TRUE(saved.wait(20000));
    writer->storeCredentials("refresh-bytes", QStringLiteral("demo-company"));

    // A second manager on the same keyring, as after a restart.
    auto reader = makeManager();
    reader->setCredentialsSaved(true);
    QSignalSpy name(reader.get(), &CredentialsManager::lastUsernameCredentialsReady);
    QSignalSpy refresh(reader.get(), &CredentialsManager::refreshTokenCredentialsReady);
    reader->requestCredentials();
    // The refresh token comes after the user name in the chain, so name[0] can be read below
    // without a wait of its own.
    ASSERT_TRUE(refresh.wait(20000));
    EXPECT_EQ(name[0][0].toString(), QStringLiteral("Zoë Ünal"));
    EXPECT_EQ(refresh[0][0].toByteArray(), "refresh-bytes");
    EXPECT_EQ(refresh[0][1].toString(), "demo-company");

    // Cleared: a deleted key answers at once, the chain ends empty.
    QSignalSpy empty(reader.get(), &CredentialsManager::credentialsEmpty);
    reader->clearCredentials(false);
    reader->requestCredentials();
    // wait sees only signals that arrive after it is called. If credentialsEmpty came during
    // requestCredentials, the count catches it; wait alone would run into its 20 s limit.
    ASSERT_TRUE(empty.count() == 1 || empty.wait(20000));
    EXPECT_EQ(refresh.size(), 1);
}

// A key without an entry is answered through requestedData with an empty value, so the caller is
// not left waiting.
TEST(KeychainTest, MissingEntryIsAnEmptyAnswerWithoutWarning)
{
    CredentialsPersistorQtKeychain store(nullptr);
    QSignalSpy answers(&store, &CredentialsPersistor::requestedData);
    LogCapture::instance().clear();
    store.requestData(QStringLiteral("korvanta-never-written"));
    ASSERT_TRUE(answers.wait(20000));
    EXPECT_EQ(answers[0][1].toString(), QString());
    EXPECT_TRUE(LogCapture::instance().withMessage("failed to load data").empty());
}

// The file paths are listed before and after the write and compared as a whole, so a new file
// under either directory fails the test whatever its name.
TEST(NoSecretServiceTest, WriteFailsAndNothingIsWrittenInPlainText)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QStringList before = filesUnder(data) + filesUnder(config);
    CredentialsPersistorQtKeychain store(nullptr);
    QSignalSpy stored(&store, &CredentialsPersistor::storeSuccessful);
    LogCapture::instance().clear();
    store.storeData(QStringLiteral("korvanta-login-v2"), QStringLiteral("c2VjcmV0:ZGVtbw=="));
    // At most 200 rounds of 50 ms, about 10 s. qWait keeps the event loop running, which
    // asynchronous work needs to finish.
    for (int i = 0; i < 200 && LogCapture::instance().withMessage("failed to save data").empty(); ++i) {
        QTest::qWait(50);
    }
    EXPECT_EQ(LogCapture::instance().withMessage("failed to save data").size(), 1u);
    EXPECT_EQ(stored.size(), 0);
    EXPECT_EQ(filesUnder(data) + filesUnder(config), before);
}

} // namespace
