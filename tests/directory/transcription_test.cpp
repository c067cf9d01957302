/*
 * Exercises the transcription service, the language models and the manager above them against an
 * in-memory platform instead of a server. The fake's callables are handed over at construction: a
 * write changes the settings the fake stores, and the next fetch reads them back. Tests therefore
 * steer behaviour by editing the stored replies, and observe it through signal spies and captured
 * log records. The service tests run a fetch directly and check right after it, while the manager
 * test spins until the result arrives.
 */
#include <QSignalSpy>

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include "directory/transcription_manager.h"
#include "directory_test_util.h"
#include "log_capture.h"
#include "model_tester.h"
#include "service/grpc_helpers_common.h"
#include "spin_until.h"

namespace {

// The error thrown while failWrites is set; 14 is gRPC's UNAVAILABLE status code.
GRPCException unavailable()
{
    return GRPCException("transcriptionService.TranscriptionService", "UpdateSettings", "id", 14, "down",
        std::chrono::seconds(2), "peer");
}

// A platform that keeps what was written, so the next fetch sees it.
struct FakeTranscription {
    // Returned by getSettings and changed by the write callables. Tests also edit it directly,
    // which stands for a change on the platform that the service learns of only by fetching.
    transcriptionService::GetSettingsReply settings;
    transcriptionService::LanguagesReply languages;
    // Names of the attempted writes in call order. Refused writes are listed too, because the name
    // is stored before an error is raised.
    std::vector<std::string> writes;
    // Refuses writes while reads keep working, unlike fault, which makes getSettings throw as
    // well.
    bool failWrites = false;
    int languageCalls = 0;
    // Thrown by every call while set.
    std::function<void()> fault;

    // Common first step of the write callables. It throws before the caller touches settings, so a
    // refused write leaves the stored state as it was.
    void write(const std::string& what)
    {
        writes.push_back(what);
        if (fault) {
            fault();
        }
        if (failWrites) {
            throw unavailable();
        }
    }

    // The lambdas capture this, so the fake must stay at its address and outlive whoever receives
    // them.
    TranscriptionCalls calls()
    {
        TranscriptionCalls calls;
        calls.getSettings = [this](auto&, auto&, auto&) {
            if (fault) {
                fault();
            }
            return settings;
        };
        calls.languages = [this](auto&, auto&, auto&) {
            // The count lets a test show that no languages were requested after a failed settings
            // read.
            ++languageCalls;
            return languages;
        };
        calls.setActive = [this](auto&, auto&, auto&, bool value) {
            write("active");
            settings.set_active(value);
        };
        calls.setStatus = [this](auto&, auto&, auto&, bool value) {
            write("status");
            settings.set_enabled(value);
        };
        calls.setTranslation = [this](auto&, auto&, auto&, const QSet<QString>& set) {
            write("translations");
            // The set replaces the stored list as a whole; without clearing first, removed codes
            // would survive and kept ones would double.
            settings.clear_languages();
            for (const QString& code : set) {
                settings.add_languages(code.toStdString());
            }
        };
        // The room's language and the override flag travel in one call, so changing the flag needs
        // a known language to send along.
        calls.setRoomSpokenLanguage = [this](auto&, auto&, auto&, bool allow, const QString& language) {
            write("spoken");
            settings.mutable_spokenlanguage()->set_default_(language.toStdString());
            settings.mutable_spokenlanguage()->set_allowuseroverride(allow);
        };
        calls.setUserSpokenLanguage = [this](
                                          auto&, auto&, auto&, const QString& user, const QString& language) {
            // The map's operator[] below creates the user's entry on the first write.
            write("user");
            (*settings.mutable_usersettings())[user.toStdString()].set_spokenlanguage(language.toStdString());
        };
        return calls;
    }
};

// Gives each test an enabled service with channel, token and self user, but without a room, which
// the tests set themselves once their preparations are done.
class TranscriptionServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The capture is shared through instance(), so records of earlier tests have to go before
        // messages are counted.
        LogCapture::instance().clear();
        platform.settings.set_enabled(true);
        platform.settings.mutable_spokenlanguage()->set_default_("en-US");
        platform.settings.add_languages("de-DE");
        platform.languages.add_transcription("en-US");
        platform.languages.add_transcription("de-DE");
        *(*platform.languages.mutable_translations())["en-US"].add_languages() = "fr-FR";
        service = std::make_unique<TranscriptionService>(nullptr, TranscriptionIntervals(), platform.calls());
        // The calls end in the fake's lambdas, which ignore their first three arguments, so no
        // server has to listen at this address.
        service->setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
        service->setToken("join");
        service->setSelfUserId("me");
        service->setEnabled(true);
    }

    // Invokes the slot by name; the direct connection runs it in this thread before returning, so
    // its effects can be checked on the next line. The name is resolved at run time: after a
    // rename this would still compile, but no fetch would happen.
    void fetch() { QMetaObject::invokeMethod(service.get(), "requestSettings", Qt::DirectConnection); }

    // Declared before service and so destroyed after it, since the service holds lambdas that
    // point into it.
    FakeTranscription platform;
    std::unique_ptr<TranscriptionService> service;
};

// The first fetch reports what differs from the service's initial state, the second reports
// nothing, and later ones follow edits of the platform's replies.
TEST_F(TranscriptionServiceTest, FetchAppliesTheSettingsOnce)
{
    QSignalSpy available(service.get(), &TranscriptionService::availableChanged);
    QSignalSpy userLanguage(service.get(), &TranscriptionService::userSpokenLanguageChanged);
    QSignalSpy translations(service.get(), &TranscriptionService::translationLanguagesChanged);
    QSignalSpy all(service.get(), &TranscriptionService::allTranslationLanguagesChanged);
    service->setRoomId("room");
    fetch();
    EXPECT_EQ(available.count(), 1);
    EXPECT_EQ(userLanguage.count(), 0) << "no override: the user's language is left alone";
    ASSERT_EQ(translations.count(), 1);
    EXPECT_EQ(translations[0][0].value<QSet<QString>>(), QSet<QString>({ "de-DE" }));
    ASSERT_EQ(all.count(), 1);
    // The full choice is looked up under the room's spoken language: en-US leads to fr-FR. The
    // de-DE above is the set switched on for the room, a separate list.
    EXPECT_EQ(all[0][0].value<QSet<QString>>(), QSet<QString>({ "fr-FR" }));
    fetch();
    // The sum of 3 is the one signal per spy from the first fetch.
    EXPECT_EQ(available.count() + translations.count() + all.count(), 3)
        << "an identical fetch emits nothing";

    struct Case {
        const char* what;
        std::function<void()> change;
        QString expected;
    };
    // Once the override is allowed, the room's en-US serves a user without an entry. An existing
    // entry wins, even an empty one.
    const std::vector<Case> cases {
        { "override without own entry",
            [&] { platform.settings.mutable_spokenlanguage()->set_allowuseroverride(true); }, "en-US" },
        { "own entry", [&] { (*platform.settings.mutable_usersettings())["me"].set_spokenlanguage("de-DE"); },
            "de-DE" },
        { "own entry empty",
            [&] { (*platform.settings.mutable_usersettings())["me"].set_spokenlanguage(""); }, "" },
    };
    // The changes add up: the override from the first case stays allowed, and the third case
    // overwrites the entry made by the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        fetch();
        // Guards last(), which must not be called on an empty spy.
        ASSERT_FALSE(userLanguage.isEmpty());
        EXPECT_EQ(userLanguage.last()[0].toString(), c.expected);
    }

    // No entry for the room's language: the smallest key serves; none at all: the empty set.
    platform.languages.mutable_translations()->clear();
    (*platform.languages.mutable_translations())["zz-ZZ"].add_languages("it-IT");
    (*platform.languages.mutable_translations())["aa-AA"].add_languages("es-ES");
    // The room still speaks en-US, which has no entry now. The key aa-AA sorts before zz-ZZ
    // although it was added later, so es-ES is expected.
    fetch();
    EXPECT_EQ(all.last()[0].value<QSet<QString>>(), QSet<QString>({ "es-ES" }));
    platform.languages.mutable_translations()->clear();
    fetch();
    EXPECT_TRUE(all.last()[0].value<QSet<QString>>().isEmpty());
}

// Goes through refused writes, accepted ones and ones with nothing to change, then through calls
// that depend on fetched state.
TEST_F(TranscriptionServiceTest, WritesStoreOnlyWhatThePlatformTook)
{
    service->setRoomId("room");
    // Brings de-DE into the service's set, from which the additions and removals below start.
    fetch();
    QSignalSpy active(service.get(), &TranscriptionService::activeChanged);
    QSignalSpy translations(service.get(), &TranscriptionService::translationLanguagesChanged);

    platform.failWrites = true;
    service->setActive(true);
    EXPECT_EQ(active.count(), 0);
    service->addTranslationLanguage("es-ES");
    service->removeTranslationLanguage("de-DE");
    EXPECT_EQ(translations.count(), 0);
    EXPECT_EQ(LogCapture::instance().withMessage("exception on transcription set active call").size(), 1u);

    platform.failWrites = false;
    // The refused attempts above were recorded too, so the list is emptied before the accepted
    // ones are compared.
    platform.writes.clear();
    service->setActive(true);
    ASSERT_EQ(active.count(), 1);
    // The set is still { de-DE }: it-IT is not in it, and setting { de-DE } equals it, so neither
    // call reaches the platform.
    service->removeTranslationLanguage("it-IT");
    service->setTranslationLanguages({ "de-DE" });
    EXPECT_EQ(platform.writes, std::vector<std::string>({ "active" })) << "nothing to change, nothing sent";
    service->addTranslationLanguage("es-ES");
    ASSERT_EQ(translations.count(), 1);
    EXPECT_EQ(translations[0][0].value<QSet<QString>>(), QSet<QString>({ "de-DE", "es-ES" }))
        << "the failed writes left the set as it was";

    // The override needs the room's language; the user's language needs the self user.
    platform.settings.mutable_spokenlanguage()->set_default_("");
    // The service checks the room language it last fetched, so the empty one has to be fetched
    // before the call below.
    fetch();
    service->setUserSpokenLanguageOverrideAllowed(true);
    EXPECT_EQ(LogCapture::instance()
                  .withMessage(
                      "aborting set user spoken language override call due to room spoken language is empty")
                  .size(),
        1u);

    // A successful setAvailable fetches at once.
    platform.settings.set_active(false);
    QSignalSpy activeAfter(service.get(), &TranscriptionService::activeChanged);
    // The service still holds active as true from the write above. The false edited into the fake
    // can reach it only by a fetch, so the signal shows that one ran within this call.
    service->setAvailable(false);
    ASSERT_EQ(activeAfter.count(), 1);
    EXPECT_FALSE(activeAfter[0][0].toBool());
}

// For each error from unexpectedErrors(), one read and one write must log its text once, leave the
// state alone and keep the refresh timer armed.
TEST_F(TranscriptionServiceTest, AnUnexpectedErrorFailsTheCallAndPollingGoesOn)
{
    service->setRoomId("room");
    QSignalSpy available(service.get(), &TranscriptionService::availableChanged);
    QSignalSpy active(service.get(), &TranscriptionService::activeChanged);
    for (const UnexpectedError& c : unexpectedErrors()) {
        SCOPED_TRACE(c.what);
        // Cleared in each round, so that the expected count of one record refers to this error
        // alone.
        LogCapture::instance().clear();
        platform.fault = c.raise;
        fetch();
        const auto read = LogCapture::instance().withMessage("exception on transcription settings");
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].level, flog::error_level);
        EXPECT_EQ(read[0].field("error"), c.text);
        EXPECT_EQ(available.count(), 0);
        // Neither this counter nor the spies are reset between rounds, so a slip in an earlier
        // round would show here too.
        EXPECT_EQ(platform.languageCalls, 0) << "the languages wait for settings that arrived";
        EXPECT_TRUE(service->isRefreshTimerActive());
        EXPECT_EQ(service->refreshTimerInterval(), 5000) << "re-armed with the polling interval";

        // This remains a real change in each round, because the failed write before it left the
        // value at false.
        service->setActive(true);
        const auto write = LogCapture::instance().withMessage("exception on transcription set active call");
        ASSERT_EQ(write.size(), 1u);
        EXPECT_EQ(write[0].field("error"), c.text);
        EXPECT_EQ(active.count(), 0) << "a failed write changes nothing";
    }

    // An empty function turns the fault off. The same service must then recover with a single
    // fetch, without being set up again.
    platform.fault = nullptr;
    fetch();
    EXPECT_EQ(available.count(), 1);
    EXPECT_EQ(platform.languageCalls, 1);
    service->setActive(true);
    ASSERT_EQ(active.count(), 1);
    EXPECT_TRUE(active[0][0].toBool());
}

TEST_F(TranscriptionServiceTest, RoomChangesClearAndTheLiveStreamSlowsPolling)
{
    // Both flags are switched on first, since clearing a flag that is already false would be no
    // change and emit nothing.
    platform.settings.set_active(true);
    platform.settings.mutable_spokenlanguage()->set_allowuseroverride(true);
    service->setRoomId("room");
    fetch();
    EXPECT_TRUE(service->isRefreshTimerActive());
    EXPECT_EQ(service->refreshTimerInterval(), 5000);

    // Created after the first fetch, so the spies count only what the room change emits.
    QSignalSpy available(service.get(), &TranscriptionService::availableChanged);
    QSignalSpy active(service.get(), &TranscriptionService::activeChanged);
    QSignalSpy override(service.get(), &TranscriptionService::userSpokenLanguageOverrideAllowedChanged);
    QSignalSpy translations(service.get(), &TranscriptionService::translationLanguagesChanged);
    service->setRoomId("other");
    EXPECT_EQ(available.count(), 1);
    EXPECT_EQ(active.count(), 1);
    EXPECT_EQ(override.count(), 1);
    ASSERT_EQ(translations.count(), 1);
    EXPECT_TRUE(translations[0][0].value<QSet<QString>>().isEmpty());
    // Changing the room re-arms the timer with 1000 in place of the polling interval of 5000.
    EXPECT_EQ(service->refreshTimerInterval(), 1000);

    LogCapture::instance().clear();
    service->setLiveServiceConnected(true);
    // Repeating the same state must not count as a change of the interval, hence one record for
    // two calls.
    service->setLiveServiceConnected(true);
    EXPECT_EQ(LogCapture::instance().withMessage("refresh interval changed").size(), 1u);
}

// Updates are applied as a difference: equal content moves no rows, and the size signal follows
// the count, not the content.
TEST(LanguageModelTest, SetSemanticsAndOrder)
{
    LanguageModel model(nullptr);
    ModelTester tester(&model);
    QSignalSpy sizeChanged(&model, &LanguageModel::sizeChanged);
    model.updateLanguages({ "de-DE", "en-US" });
    EXPECT_EQ(sizeChanged.count(), 1);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    model.updateLanguages({ "de-DE", "en-US" });
    EXPECT_EQ(removed.count() + inserted.count(), 0);
    model.updateLanguages({ "de-DE", "fr-FR" });
    EXPECT_EQ(sizeChanged.count(), 1) << "a swap keeps the count";
    EXPECT_EQ(model.languages(), QList<QString>({ "de-DE", "fr-FR" }));
    EXPECT_TRUE(model.contains("fr-FR"));
    // Codes are compared with regard to case.
    EXPECT_FALSE(model.contains("FR-fr"));

    LanguageModel available(nullptr);
    available.updateLanguages({ "fr-FR" });
    LanguageProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setAvailableLanguagesModel(&available);
    proxy.sort(0);
    EXPECT_EQ(proxy.index(0, 0).data().toString(), "fr-FR") << "available first, whatever its name";
    // Taking the model away must re-sort at once, without another sort() call. Both codes then
    // rank alike, and de-DE comes before fr-FR.
    proxy.setAvailableLanguagesModel(nullptr);
    EXPECT_EQ(proxy.index(0, 0).data().toString(), "de-DE") << "codes without translation sort as themselves";

    model.updateLanguages({});
    EXPECT_EQ(model.rowCount(), 0);
    // index(0, 0) of an empty model is invalid, and data() must answer it with an invalid
    // QVariant.
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
}

// Follows the manager from its state before the first fetch through a translation choice and its
// loss to shutdown.
TEST(TranscriptionManagerTest, MirrorsAndTheTranslationLanguageChoice)
{
    ShutdownHandler handler(nullptr);
    FakeTranscription platform;
    platform.settings.set_enabled(true);
    platform.settings.mutable_spokenlanguage()->set_default_("en-US");
    platform.settings.add_languages("de-DE");
    TranscriptionIntervals fast;
    fast.debounce = std::chrono::milliseconds(1);
    TranscriptionManager manager(&handler.registry(), nullptr, fast, platform.calls());
    // The dash is the code for transcription without translation, the state before a choice is
    // made.
    EXPECT_EQ(manager.translationLanguage(), "-");

    QSignalSpy availableRequests(&manager, &TranscriptionManager::requestServiceAvailableChange);
    QSignalSpy activeRequests(&manager, &TranscriptionManager::requestActiveChange);
    manager.setServiceAvailable(false);
    // False equals the current value, and here, unlike for availability, an equal value requests
    // nothing.
    manager.setActive(false);
    EXPECT_EQ(availableRequests.count(), 1) << "written through even when equal";
    EXPECT_EQ(activeRequests.count(), 0);

    LogCapture::instance().clear();
    // Nothing has been fetched yet, so the model lacks de-DE although the platform offers it, and
    // the choice stays at the dash.
    manager.setTranslationLanguage("de-DE");
    EXPECT_EQ(manager.translationLanguage(), "-");
    EXPECT_EQ(LogCapture::instance()
                  .withMessage(
                      "cannot set translation language because it does not exist in model and it is not the "
                      "transcription-only code")
                  .size(),
        1u);

    manager.setChannel(grpc::CreateChannel("127.0.0.1:1", grpc::InsecureChannelCredentials()));
    manager.setToken("join");
    manager.setRoomId("room");
    manager.setEnabled(true);
    // No fetch is called by hand here, so the test waits until the settings reach the model. Only
    // then can the choice refused above be accepted.
    ASSERT_TRUE(spinUntil([&] { return manager.translationLanguageModel()->contains("de-DE"); }));
    EXPECT_TRUE(manager.serviceAvailable());
    EXPECT_EQ(manager.roomSpokenLanguage(), "en-US");
    manager.setTranslationLanguage("de-DE");
    EXPECT_EQ(manager.translationLanguage(), "de-DE");

    // The room's set loses it (here through a room change): back to plain transcription.
    QSignalSpy translationChanged(&manager, &TranscriptionManager::translationLanguageChanged);
    // Cleared before the room change, so the fetch for the new room cannot bring de-DE back.
    platform.settings.clear_languages();
    manager.setRoomId("other");
    ASSERT_TRUE(spinUntil([&] { return manager.translationLanguage() == "-"; }));
    EXPECT_GE(translationChanged.count(), 1);

    QSignalSpy completed(&handler, &ShutdownHandler::shutdownCompleted);
    handler.shutdown();
    ASSERT_TRUE(spinUntil([&] { return completed.count() == 1; }));
}

} // namespace
