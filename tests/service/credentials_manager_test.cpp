// The stored-credentials logic over an in-memory store whose reads stay pending until the test
// answers them: the order of the automatic log-in, the encodings, and what writes and deletes do.

#include <deque>
#include <map>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include "log_capture.h"
#include "service/credentials_manager.h"

namespace {

// Drives a CredentialsManager through a store that applies writes to a map at once but only notes
// the key of a read. A test fills the map, calls the manager, then releases reads one by one with
// answer(), and each answer may lead the manager to ask for the next key. Storing, requesting and
// deleting all drop the pending read first, so at most one is outstanding. Fixture hands the store
// to the manager and attaches the spies by which outcomes are counted.
class MemoryPersistor : public CredentialsPersistor {
public:
    using CredentialsPersistor::CredentialsPersistor;

    // Finishes before it returns: storeSuccessful is emitted from inside the call, so whatever is
    // connected to it runs while the caller is still in its own write.
    void storeData(QString key, QString data) override
    {
        abortJob();
        entries[key] = data;
        log.push_back("store " + key.toStdString());
        emit storeSuccessful();
    }
    void requestData(QString key) override
    {
        abortJob();
        log.push_back("read " + key.toStdString());
        pending = key;
    }
    // Erasing an absent key is harmless but is still logged. No signal follows a delete, unlike a
    // store.
    void deleteData(QString key) override
    {
        abortJob();
        entries.erase(key);
        log.push_back("delete " + key.toStdString());
    }
    void abortJob() override { pending.clear(); }

    // Answers the pending read; false when none is pending.
    bool answer()
    {
        // An empty key stands for "no read pending", so a request for an empty key could not be
        // told from none.
        if (pending.isEmpty()) {
            return false;
        }
        // The key is copied and the field cleared before the signal goes out, because a slot may
        // call requestData() during the emit. Clearing afterwards would wipe that new request.
        const QString key = pending;
        pending.clear();
        const auto it = entries.find(key);
        // A missing entry is answered with a null string through the same signal, so the manager
        // learns of it as empty data.
        emit requestedData(key, it == entries.end() ? QString() : it->second);
        return true;
    }
    void answerAll()
    {
        // Runs a whole chain of reads: a slot that requests another key sets pending again, and
        // the loop ends once an answer leads to no further read.
        while (answer()) {
        }
    }

    std::map<QString, QString> entries;
    std::vector<std::string> log;
    QString pending;
};

// Member order matters. The manager's constructor runs the factory, which sets store, so store
// must be declared before manager; declared later, its nullptr initialiser would run afterwards
// and lose the pointer. The spies follow the manager they watch and are destroyed before it.
struct Fixture {
    Fixture()
        : manager(
            PlatformApi::production(), [this](QObject* parent) { return store = new MemoryPersistor(parent); }, nullptr)
        , empty(&manager, &CredentialsManager::credentialsEmpty)
        , refresh(&manager, &CredentialsManager::refreshTokenCredentialsReady)
        , password(&manager, &CredentialsManager::usernameCredentialsReady)
        , lastUsername(&manager, &CredentialsManager::lastUsernameCredentialsReady)
    {
    }

    MemoryPersistor* store = nullptr;
    CredentialsManager manager;
    QSignalSpy empty;
    QSignalSpy refresh;
    QSignalSpy password;
    QSignalSpy lastUsername;
};

TEST(CredentialsManagerTest, KeyPrefixes)
{
    // The prefix starts every entry's key, which is why the tests below, all on the production
    // platform, use keys such as "korvanta-login-v2".
    EXPECT_EQ(CredentialsManager::keyPrefix(PlatformApi::production()), "korvanta");
    EXPECT_EQ(CredentialsManager::keyPrefix(PlatformApi::dev()), "vexocustom");
    EXPECT_EQ(CredentialsManager::keyPrefix(PlatformApi::staging()), "vexostaging");
    // Selecting by the text "dev" yields the production platform, not the one PlatformApi::dev()
    // returns.
    EXPECT_TRUE(PlatformApi::select(QStringLiteral("dev")).isProduction());
}

// The newer entry holds two base64 halves split by a colon. With an empty first half it is passed
// over and "korvanta-login" is read instead, which ends in the user name signal; when neither
// entry is usable, credentialsEmpty ends the run.
TEST(CredentialsManagerTest, AutomaticLogInTriesEachEntryInTurn)
{
    struct Case {
        const char* label;
        std::map<QString, QString> entries;
        const char* outcome; // refresh, password or empty
    } cases[] = {
        { "refresh token", { { "korvanta-login-v2", "cmVmcmVzaA==:ZGVtby1jb21wYW55" } }, "refresh" },
        { "empty side falls through to the old entry",
            { { "korvanta-login-v2", ":ZGVtby1jb21wYW55" }, { "korvanta-login", "YWRh:cHc=" } }, "password" },
        { "no colon", { { "korvanta-login-v2", "cmVmcmVzaA==" } }, "empty" },
        { "nothing stored", {}, "empty" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Fixture f;
        f.store->entries = c.entries;
        // Stored as base64 of the UTF-8 bytes. The non-ASCII letter takes two bytes, so decoding
        // them as Latin-1 would give a different name and fail the check.
        f.store->entries["korvanta-last-username"] = QString::fromLatin1(QStringLiteral("Zoë").toUtf8().toBase64());
        // Without this flag requestCredentials() reports empty and reads nothing, as
        // NotSavedMeansNoRead shows.
        f.manager.setCredentialsSaved(true);
        f.manager.requestCredentials();
        f.store->answerAll();
        ASSERT_EQ(f.lastUsername.size(), 1);
        EXPECT_EQ(f.lastUsername[0][0].toString(), QStringLiteral("Zoë"));
        // The label is turned into a std::string so that == compares text rather than pointers.
        // Across the three checks exactly one outcome signal is allowed per case.
        EXPECT_EQ(f.refresh.size(), std::string(c.outcome) == "refresh" ? 1 : 0);
        EXPECT_EQ(f.password.size(), std::string(c.outcome) == "password" ? 1 : 0);
        EXPECT_EQ(f.empty.size(), std::string(c.outcome) == "empty" ? 1 : 0);
        if (!f.refresh.isEmpty()) {
            EXPECT_EQ(f.refresh[0][0].toByteArray(), "refresh");
            EXPECT_EQ(f.refresh[0][1].toString(), "demo-company");
        }
    }
}

// A new manager starts with the saved flag off. The empty signal comes within the call itself,
// with no answer from the store needed.
TEST(CredentialsManagerTest, NotSavedMeansNoRead)
{
    Fixture f;
    f.manager.requestCredentials();
    EXPECT_EQ(f.empty.size(), 1);
    EXPECT_TRUE(f.store->log.empty());
}

TEST(CredentialsManagerTest, WritesEncodeAndRemoveTheOldEntry)
{
    Fixture f;
    QSignalSpy saved(&f.manager, &CredentialsManager::credentialsSavedChanged);
    // Seeded so that its removal by the store call can be observed.
    f.store->entries["korvanta-login"] = "YWRh:cHc=";
    f.manager.storeCredentials("tok", "second-company");
    // The base64 alphabet has no colon, so the separator stays unambiguous whatever the token or
    // company contains.
    EXPECT_EQ(f.store->entries.at("korvanta-login-v2"),
        QString::fromLatin1(QByteArray("tok").toBase64() + ":" + QByteArray("second-company").toBase64()));
    EXPECT_EQ(f.store->entries.count("korvanta-login"), 0u);
    // Storing turns the saved flag on by itself, and the change from false to true is signalled
    // once.
    EXPECT_TRUE(f.manager.credentialsSaved());
    EXPECT_EQ(saved.size(), 1);

    LogCapture::instance().clear();
    f.manager.storeCredentials("tok", "");
    const auto refused = LogCapture::instance().withMessage("storeCredentials called with empty credentials");
    ASSERT_EQ(refused.size(), 1u);
    // The refused call logs the token's length, 3 for "tok", and the captured field is text.
    EXPECT_EQ(refused[0].field("tokenSize"), "3");
}

TEST(CredentialsManagerTest, ClearingKeepsOrDropsTheLastUserName)
{
    for (bool all : { false, true }) {
        SCOPED_TRACE(all);
        Fixture f;
        f.manager.setCredentialsSaved(true);
        // Assigned straight to the map, so seeding leaves no trace in the log and emits nothing.
        f.store->entries = { { "korvanta-login-v2", "a:b" }, { "korvanta-last-username", "YQ==" },
            { "korvanta-login", "YWRh:cHc=" } };
        f.manager.clearCredentials(all);
        EXPECT_EQ(f.store->entries.count("korvanta-login-v2"), 0u);
        EXPECT_EQ(f.store->entries.count("korvanta-login"), 0u); // no later log-in with a stored password
        EXPECT_EQ(f.store->entries.count("korvanta-last-username"), all ? 0u : 1u);
        // Clearing everything also switches the saved flag off and emits one last user name
        // signal; a partial clear leaves both alone.
        EXPECT_EQ(f.manager.credentialsSaved(), !all);
        EXPECT_EQ(f.lastUsername.size(), all ? 1 : 0);
    }
}

TEST(CredentialsManagerTest, WriteDuringTheAutomaticLogInEndsItFirst)
{
    for (int variant = 0; variant < 3; ++variant) {
        SCOPED_TRACE(variant);
        Fixture f;
        f.store->entries["korvanta-login-v2"] = "YQ==:Yg==";
        f.manager.setCredentialsSaved(true);
        f.manager.requestCredentials();
        // Makes sure the log-in really is waiting for an answer, otherwise the write below would
        // interrupt nothing.
        ASSERT_FALSE(f.store->pending.isEmpty());
        std::vector<std::string> order;
        QObject::connect(&f.manager, &CredentialsManager::credentialsEmpty, [&] { order.push_back("empty"); });
        QObject::connect(f.store, &CredentialsPersistor::storeSuccessful, [&] { order.push_back("stored"); });
        if (variant == 0) {
            f.manager.storeLastUsername("ada@example.com");
        } else if (variant == 1) {
            f.manager.storeCredentials("t", "c");
        } else {
            f.manager.clearCredentials(false);
        }
        EXPECT_EQ(f.empty.size(), 1);
        ASSERT_FALSE(order.empty());
        // The interrupted log-in has to report its end before the write reports success. In the
        // clearing variant deleteData() emits nothing, so "empty" comes first there too.
        EXPECT_EQ(order.front(), "empty");
        EXPECT_FALSE(f.store->answer()); // the read was dropped
        EXPECT_EQ(f.refresh.size(), 0);
    }
}

// A null factory leaves the manager without a store. Of the calls below just one credentialsEmpty
// results, and clearCredentials(true) leaves the saved flag on, whereas with a store it turns it
// off.
TEST(CredentialsManagerTest, WithoutAStoreNothingHappens)
{
    CredentialsManager manager(PlatformApi::production(), nullptr, nullptr);
    QSignalSpy empty(&manager, &CredentialsManager::credentialsEmpty);
    manager.setCredentialsSaved(true);
    manager.requestCredentials();
    manager.storeCredentials("t", "c");
    manager.clearCredentials(true);
    EXPECT_EQ(empty.size(), 1);
    EXPECT_TRUE(manager.credentialsSaved());
}

} // namespace
