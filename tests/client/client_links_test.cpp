// The web pages that the real client opens, logged in as ada against the local platform: the
// web application on the host of ada's company (its vanity domain from the platform), the room
// and company management tabs with percent-encoded ids, the web site and support pages, the
// meeting pages that the platform's meeting service returns in the interface language, the
// surveys with their parameters, links that are switched off, and links of other schemes that
// are refused. Each test is a fresh start of its own (CTest entry per filter).

#include <functional>
#include <vector>

#include <QQmlContext>
#include <QQmlExpression>
#include <QSignalSpy>
#include <QUrlQuery>

#include "app.h"
#include "app_core/app_info.h"
#include "directory/meeting_manager.h"
#include "service/client_service.h"
#include "service/credentials_manager.h"
#include "test_client.h"

namespace {

const QString website = QStringLiteral("https://" KORVANTA_TEST_WEBSITE_HOST "/");
const QString support = QStringLiteral("https://" KORVANTA_TEST_SUPPORT_HOST "/");
// The demo company's vanity domain is "demo.korvanta.example": its first label under the
// deployment's web application domain.
const QString companyWebApp = QStringLiteral("https://demo." KORVANTA_TEST_WEBAPP_DOMAIN "/#/");
const QString native = QStringLiteral("clientType=native");

// A call in the probe's context and the address it opens.
struct LinkCase {
    QString call;
    QString url;
};

class ClientLinks : public ClientTest {
protected:
    // The singletons of Korvanta.Util seen from an object in the main window's context: `link` is
    // ExternalLink, `survey` a UserSurvey. The probe stands in for the main window's feature
    // access manager, which the main window does not hold yet, so its id is `app` for the survey.
    void SetUp() override
    {
        const QVariant created = client.eval(QStringLiteral(
            "Qt.createQmlObject('import QtQml; import qtvexo 1.0; import Korvanta; import Korvanta.Util; "
            "QtObject { id: app;"
            " readonly property var link: ExternalLink;"
            " readonly property UIFeatureAccessManager uiFeatureAccessManager: UIFeatureAccessManager {}"
            " readonly property UserSurvey survey: UserSurvey {} }', app, 'linksProbe')"));
        probe = created.value<QObject*>();
        ASSERT_NE(probe, nullptr);
    }
    void TearDown() override
    {
        if (probe) {
            run(QStringLiteral("link.allowExternalLinks = true"));
            delete probe;
        }
        ClientTest::TearDown();
    }

    QVariant run(const QString& expression)
    {
        QQmlExpression script(qmlContext(probe), probe, expression);
        const QVariant value = script.evaluate();
        EXPECT_FALSE(script.hasError())
            << expression.toStdString() << ": " << script.error().toString().toStdString();
        return value;
    }

    // Runs `call`, which must open exactly `url` and return true.
    void expectOpens(const QString& call, const QString& url)
    {
        const qsizetype before = client.openedUrls().size();
        EXPECT_TRUE(run(call).toBool()) << call.toStdString();
        const QList<QUrl> opened = client.openedUrls();
        ASSERT_EQ(opened.size(), before + 1) << call.toStdString();
        EXPECT_EQ(opened.last().toString(QUrl::FullyEncoded).toStdString(),
            QUrl(url).toString(QUrl::FullyEncoded).toStdString())
            << call.toStdString();
    }

    // Runs `call`, which must open nothing and return false.
    void expectOpensNothing(const QString& call)
    {
        const qsizetype before = client.openedUrls().size();
        EXPECT_FALSE(run(call).toBool()) << call.toStdString();
        EXPECT_EQ(client.openedUrls().size(), before) << call.toStdString();
    }

    static std::vector<CapturedRecord> recordsStartingWith(const std::string& text)
    {
        std::vector<CapturedRecord> found;
        for (const CapturedRecord& record : LogCapture::instance().records()) {
            if (record.message.rfind(text, 0) == 0)
                found.push_back(record);
        }
        return found;
    }

    QString meetingUrl(const std::function<void()>& request, void (MeetingManager::*received)(QString))
    {
        QSignalSpy spy(client.app().meetingManager(), received);
        request();
        if (!client.waitFor([&] { return !spy.isEmpty(); }))
            return QString();
        return spy.first().first().toString();
    }

    QObject* probe = nullptr;
};

TEST_F(ClientLinks, PagesOpenOnTheCompanysHost)
{
    ASSERT_TRUE(client.logInAsAda());
    // The vanity domain comes with a log-in by the stored refresh token, as at the next start.
    EXPECT_TRUE(client.app().clientService()->vanitySubdomain().isEmpty());
    ASSERT_TRUE(client.waitFor(
        [&] { return client.app().clientService()->credentialsManager()->credentialsSaved(); }));
    client.eval(QStringLiteral("App.clientService.requestAutoLogin()"));
    ASSERT_TRUE(client.waitFor([&] { return client.app().clientService()->vanitySubdomain() == "demo"; }))
        << client.app().clientService()->vanitySubdomain().toStdString();

    const LinkCase cases[] = {
        { "link.login()", companyWebApp + "login?" + native },
        { "link.passwordReset()", companyWebApp + "reset-password?" + native },
        { "link.profile()", companyWebApp + "profile?" + native },
        { "link.roomManagement()", companyWebApp + "room-structure?" + native },
        { "link.companyGeneralSettings()",
            companyWebApp + "settings/general?companyId=demo-company&" + native },
        { "link.roomGeneralSettings('demo-room')",
            companyWebApp + "room/demo-room/edit/general?companyId=demo-company&" + native },
        { "link.roomGroupLinks('demo-room')",
            companyWebApp + "room/demo-room/edit/shareable-group-links?companyId=demo-company&" + native },
        { "link.roomGuestLinks('demo-room')",
            companyWebApp + "room/demo-room/edit/external-members?companyId=demo-company&" + native },
        // An id with delimiters stays one path segment and does not end the query.
        { "link.roomGeneralSettings('a/b?c&d#e')",
            companyWebApp + "room/a%2Fb%3Fc%26d%23e/edit/general?companyId=demo-company&" + native },
        { "link.marketingWebsite()", website + "en/" },
        { "link.accessibilityNote()", website + "en/accessibility-note#accessibility-client" },
        { "link.contactForm()", website + "en/support/" },
        { "link.downloads()", website + "en/download/" },
        { "link.privacyStatement()", website + "en/privacy/" },
        { "link.terms()", website + "en/terms/" },
        { "link.termsAppendix1()", website + "en/terms/appendix-1/" },
        { "link.termsAppendix2()", website + "en/terms/appendix-2/" },
        { "link.tutorials()", website + "en/tutorials/" },
        { "link.releaseNotes()", support + "en/release-notes/" },
        { "link.supportCenter('')", support + "en/" },
        { "link.supportCenter(link.supportFirstStepsJoinAnKorvantaRoom)",
            support + "en/first-steps/your-start-in-korvanta/join-an-korvanta-room/" },
        { "link.openUrl('mailto:support@example.com')", QStringLiteral("mailto:support@example.com") },
    };
    for (const LinkCase& c : cases)
        expectOpens(c.call, c.url);
    EXPECT_EQ(run(QStringLiteral("link.hostSupportWebsite")).toString(), KORVANTA_TEST_SUPPORT_HOST);

    // The client's own command links and local files never go to the desktop; each refusal is a
    // warning of its own in the log.
    LogCapture::instance().clear();
    const char* refused[]
        = { "korvanta://cmd/quit", "KORVANTA://cmd/launch", "file:///etc/passwd", "javascript:alert(1)" };
    for (const char* url : refused)
        expectOpensNothing(QStringLiteral("link.openUrl('%1')").arg(QLatin1String(url)));
    const std::vector<CapturedRecord> warnings = recordsStartingWith("link not opened");
    ASSERT_EQ(warnings.size(), std::size(refused));
    for (const CapturedRecord& record : warnings)
        EXPECT_EQ(record.level, flog::warning_level) << record.message;
    EXPECT_EQ(warnings[0].message, "link not opened korvanta");
    EXPECT_EQ(warnings[2].message, "link not opened file");
}

TEST_F(ClientLinks, MeetingPagesFollowTheLanguage)
{
    ASSERT_TRUE(client.logInAsAda());
    MeetingManager* meetings = client.app().meetingManager();
    meetings->setRefCounter(meetings->refCounter() + 1); // as a meeting view's enabler holds it
    ASSERT_TRUE(client.waitFor([&] { return meetings->canCreateMeeting(); }));

    // The main window does not open the returned pages itself yet: the test hands them on as it
    // will.
    const QString create
        = meetingUrl([&] { client.eval(QStringLiteral("App.meetingManager.requestCreateMeetingUrl()")); },
            &MeetingManager::createMeetingUrlReceived);
    ASSERT_TRUE(create.endsWith(QLatin1String("/meetings/create"))) << create.toStdString();
    const QString edit = meetingUrl(
        [&] { client.eval(QStringLiteral("App.meetingManager.requestEditMeetingUrl('meeting-weekly')")); },
        &MeetingManager::editMeetingUrlReceived);
    ASSERT_TRUE(edit.contains(QLatin1String("/meetings/edit?id=meeting-weekly"))) << edit.toStdString();

    struct LanguageCase {
        const char* language; // the core setting "Language"; empty: none chosen
        const char* tag;
        const char* websiteLanguage;
    };
    const LanguageCase languages[]
        = { { "", "en-US", "en" }, { "de", "de-DE", "de" }, { "en", "en-US", "en" } };
    for (const LanguageCase& l : languages) {
        SCOPED_TRACE(l.language);
        if (*l.language)
            run(QStringLiteral("App.coreSettings.setting('Language').value = '%1'")
                    .arg(QLatin1String(l.language)));
        const QString locale = QStringLiteral("locale=") + QLatin1String(l.tag) + QLatin1Char('&') + native;
        const LinkCase cases[] = {
            { QStringLiteral("link.meetingLink('%1')").arg(create), create + "?" + locale },
            // The edit page's own query is kept: the locale is one more parameter of it.
            { QStringLiteral("link.meetingLink('%1')").arg(edit), edit + "&" + locale },
            { "link.privacyStatement()", website + QLatin1String(l.websiteLanguage) + "/privacy/" },
            { "link.releaseNotes()", support + QLatin1String(l.websiteLanguage) + "/release-notes/" },
        };
        for (const LinkCase& c : cases)
            expectOpens(c.call, c.url);
    }

    // A meeting service that answered with nothing opens nothing.
    LogCapture::instance().clear();
    expectOpensNothing(QStringLiteral("link.meetingLink('')"));
    EXPECT_EQ(recordsStartingWith("url is missing!").size(), 1u);
    meetings->setRefCounter(meetings->refCounter() - 1);
}

TEST_F(ClientLinks, SurveysAndSwitchedOffLinks)
{
    ASSERT_TRUE(client.logInAsAda());
    AppInfo* info = client.app().appInfo();

    // Without the feature (no developer mode) no survey opens.
    LogCapture::instance().clear();
    expectOpensNothing(QStringLiteral("survey.openMeetingQualitySurvey(4)"));
    EXPECT_EQ(recordsStartingWith("featureUserSurvey is not available!").size(), 1u);

    // Developer mode offers the surveys in every build.
    client.app().allowDevModeForTesting();
    client.app().setDevMode(true);
    ASSERT_TRUE(run(QStringLiteral("uiFeatureAccessManager.featureUserSurveyAvailable")).toBool());
    const QStringList common = { "insider", "benv", "ver", "git", "upms", "os", "osinfo" };
    struct SurveyCase {
        const char* call;
        const char* surveyId;
        QStringList extraKeys;
    };
    const SurveyCase surveys[] = {
        { "survey.openMeetingQualitySurvey(4)", KORVANTA_TEST_SURVEY_MEETING_QUALITY_ID, { "rating" } },
        { "survey.openAudioQualitySurvey()", KORVANTA_TEST_SURVEY_AUDIO_QUALITY_ID,
            { "sec", "ovl", "rnn", "mvd", "vad", "ptt", "aam", "ece", "cpu" } },
        { "survey.openVirtualBackgroundSurvey()", KORVANTA_TEST_SURVEY_VIRTUAL_BACKGROUND_ID,
            { "ngvbg", "vbgi", "vbm" } },
    };
    for (const SurveyCase& s : surveys) {
        SCOPED_TRACE(s.call);
        const qsizetype before = client.openedUrls().size();
        EXPECT_TRUE(run(QString::fromLatin1(s.call)).toBool());
        ASSERT_EQ(client.openedUrls().size(), before + 1);
        const QUrl url = client.openedUrls().last();
        EXPECT_EQ(url.adjusted(QUrl::RemoveQuery),
            QUrl(QStringLiteral(KORVANTA_TEST_SURVEY_ORIGIN "/s/") + QLatin1String(s.surveyId)));
        const QUrlQuery query(url);
        QStringList keys;
        for (const auto& item : query.queryItems(QUrl::FullyDecoded))
            keys.append(item.first);
        EXPECT_EQ(keys, common + s.extraKeys);
        EXPECT_EQ(query.queryItemValue("insider"),
            info->buildEnv() == BuildEnv::ProductionInsider ? "true" : "false");
        EXPECT_EQ(query.queryItemValue("benv"), QString::number(static_cast<int>(info->buildEnv())));
        EXPECT_EQ(query.queryItemValue("ver", QUrl::FullyDecoded),
            info->version() + "[" + info->environment() + "]");
        EXPECT_EQ(query.queryItemValue("git", QUrl::FullyDecoded), info->gitDescribe());
        EXPECT_EQ(query.queryItemValue("os"), "linux");
    }
    const QUrlQuery meetingQuery(client.openedUrls()[client.openedUrls().size() - 3]);
    EXPECT_EQ(meetingQuery.queryItemValue("rating"), "4");

    // Switched off, nothing opens, and the surveys say no without a word in the log.
    run(QStringLiteral("link.allowExternalLinks = false"));
    EXPECT_FALSE(run(QStringLiteral("survey.allowExternalLinks")).toBool());
    LogCapture::instance().clear();
    const char* calls[] = { "link.openUrl('https://example.com/')", "link.profile()", "link.terms()",
        "link.roomGuestLinks('demo-room')", "link.supportCenter('')",
        "link.meetingLink('https://example.com/m')", "survey.openMeetingQualitySurvey(5)",
        "survey.openAudioQualitySurvey()", "survey.openVirtualBackgroundSurvey()",
        "survey.openSurvey('any', {})" };
    for (const char* call : calls)
        expectOpensNothing(QString::fromLatin1(call));
    EXPECT_TRUE(recordsStartingWith("featureUserSurvey").empty());
    EXPECT_TRUE(recordsStartingWith("Opening survey").empty());
    client.app().setDevMode(false);
}

} // namespace
