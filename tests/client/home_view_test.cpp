// The home view on the real client: the company switch offered once per run and the switch itself
// with the company's own logo from the web listener, a user of one company, the dense layout, the
// profile and the log-out, a company without a display name, and a failing logo asked for again
// with growing pauses. Each test is a fresh start of its own (CTest entry per filter).

#include <QElapsedTimer>
#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>

#include "app.h"
#include "local_platform.h"
#include "service/client_service.h"
#include "test_client.h"

namespace {

class HomeView : public ClientTest {
protected:
    // Logged in, with the home header built.
    ::testing::AssertionResult reachHome(bool ada)
    {
        auto loggedIn = ada ? client.logInAsAda() : client.logInAsGrace();
        if (!loggedIn)
            return loggedIn;
        if (!client.waitForEval(QStringLiteral("App.platformManager.initialFetchCompleted")))
            return ::testing::AssertionFailure() << "the directory was never fetched";
        if (!client.waitFor([&] {
                QQuickItem* header = client.item(QStringLiteral("homeViewHeader"));
                return header && header->isVisible();
            }))
            return ::testing::AssertionFailure() << "no home header";
        return ::testing::AssertionSuccess();
    }

    // Whether the dialog loader's popup has finished opening (its enter transition done).
    bool dialogOpened(const QString& loaderName)
    {
        QQuickItem* loader = client.item(loaderName);
        QObject* dialog = loader ? loader->property("dialog").value<QObject*>() : nullptr;
        QObject* popup = dialog ? dialog->property("popup").value<QObject*>() : nullptr;
        return popup && popup->property("opened").toBool();
    }

    QString text(const QString& objectName)
    {
        QQuickItem* item = client.item(objectName);
        return item ? item->property("text").toString() : QString();
    }

    // The web listener's answers to `path` so far.
    std::vector<int> webAnswers(const QString& path)
    {
        std::vector<int> statuses;
        const QJsonObject journal
            = client.platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("journal") } });
        for (const QJsonValue& line : journal.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject entry = line.toObject();
            if (entry.value(QStringLiteral("web")).toString() == QStringLiteral("GET")
                && entry.value(QStringLiteral("path")).toString() == path)
                statuses.push_back(entry.value(QStringLiteral("status")).toInt());
        }
        return statuses;
    }
};

TEST_F(HomeView, AdaIsOfferedTheSwitchOnceAndSwitchesToSecondCompany)
{
    ASSERT_TRUE(reachHome(true));
    // The first home view of the run opens the switch by itself and uses up the offer.
    ASSERT_TRUE(client.waitFor([&] { return dialogOpened(QStringLiteral("dialogPlatformAccountSwitch")); }));
    EXPECT_FALSE(client.eval(QStringLiteral("app.autoShowCompanySwitchDialog")).toBool());
    EXPECT_EQ(text(QStringLiteral("companyItem_demo-company")), QStringLiteral("Demo Company"));
    EXPECT_EQ(text(QStringLiteral("companyItem_second-company")), QStringLiteral("Second Company"));
    EXPECT_TRUE(client.item(QStringLiteral("companyItem_demo-company"))->property("checked").toBool());
    EXPECT_FALSE(client.item(QStringLiteral("companyItem_second-company"))->property("checked").toBool());
    // The demo company has no logo of its own: the product mark heads the header.
    EXPECT_TRUE(
        client.waitForEval(QStringLiteral("App.clientService.company.displayName === 'Demo Company'")));
    EXPECT_EQ(text(QStringLiteral("homeViewCompanyName")), QStringLiteral("Demo Company"));
    EXPECT_FALSE(client.item(QStringLiteral("homeViewLogo"))->property("isCustomLogo").toBool());

    ASSERT_TRUE(client.click(QStringLiteral("buttonSelectCompany_second-company")));
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.clientService.companyId === 'second-company'")));
    EXPECT_TRUE(client.waitFor([&] {
        return client.window()->title().contains(QStringLiteral("Second Company"));
    })) << client.window()->title().toStdString();
    EXPECT_TRUE(client.waitFor(
        [&] { return text(QStringLiteral("homeViewCompanyName")) == QStringLiteral("Second Company"); }));
    // Its own logo, 48 pixels on this screen, fetched from the web listener and shown.
    ASSERT_TRUE(client.waitFor([&] {
        QQuickItem* square = client.item(QStringLiteral("logoCompanySquare"));
        return square && square->property("ready").toBool();
    }));
    EXPECT_TRUE(client.item(QStringLiteral("logoCompanySquare"))
                    ->property("imageUrl")
                    .toString()
                    .endsWith(QStringLiteral("/logos/second-company-48.png")));
    EXPECT_EQ(webAnswers(QStringLiteral("/logos/second-company-48.png")), std::vector<int> { 200 });
    EXPECT_TRUE(webAnswers(QStringLiteral("/logos/second-company-96.png")).empty());

    // The offer is not made again in this run: leaving a room and coming back shows no switch.
    ASSERT_TRUE(client.join(QStringLiteral("second-room")));
    client.eval(QStringLiteral("App.clientService.leaveRoom()"));
    ASSERT_TRUE(client.waitForViewState(AppState::Home));
    ASSERT_TRUE(client.waitFor([&] {
        QQuickItem* header = client.item(QStringLiteral("homeViewHeader"));
        return header && header->isVisible();
    }));
    EXPECT_EQ(client.item(QStringLiteral("companyItem_second-company")), nullptr)
        << client.item(QStringLiteral("dialogPlatformAccountSwitch"))->property("isOpen").toBool() << " "
        << client.item(QStringLiteral("dialogPlatformAccountSwitch"))->property("active").toBool() << " "
        << client.eval(QStringLiteral("app.autoShowCompanySwitchDialog")).toBool();
}

TEST_F(HomeView, GraceOfOneCompanySeesNoLogoAndNoSwitch)
{
    ASSERT_TRUE(reachHome(false));
    EXPECT_TRUE(client.waitFor(
        [&] { return text(QStringLiteral("homeViewCompanyName")) == QStringLiteral("Demo Company"); }));
    for (const char* hidden :
        { "homeViewLogoArea", "homeViewSwitchCompanyButton", "homeViewSwitchCompanyRoundButton" }) {
        QQuickItem* item = client.item(QString::fromLatin1(hidden));
        ASSERT_NE(item, nullptr) << hidden;
        EXPECT_FALSE(item->isVisible()) << hidden;
    }
    QQuickItem* logo = client.item(QStringLiteral("homeViewLogo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->property("active").toBool()) << "no logo is drawn in her header";
    EXPECT_EQ(client.item(QStringLiteral("companyItem_demo-company")), nullptr) << "no switch offered";
    EXPECT_TRUE(client.eval(QStringLiteral("app.autoShowCompanySwitchDialog")).toBool());
    // The name stands at the left edge.
    EXPECT_EQ(client.item(QStringLiteral("homeViewCompanyName"))->x(), 0.0);
    EXPECT_TRUE(client.waitFor([&] {
        return text(QStringLiteral("homeViewProfileButton")) == QStringLiteral("Rear Admiral Grace Hopper");
    })) << text(QStringLiteral("homeViewProfileButton")).toStdString();
}

TEST_F(HomeView, ProfileAndLogOutForgetTheUserName)
{
    ASSERT_TRUE(reachHome(true));
    // Out of the automatic offer first: choosing the current company only closes it.
    ASSERT_TRUE(client.waitFor([&] { return dialogOpened(QStringLiteral("dialogPlatformAccountSwitch")); }));
    ASSERT_TRUE(client.click(QStringLiteral("companyItem_demo-company")));
    ASSERT_TRUE(
        client.waitFor([&] { return client.item(QStringLiteral("companyItem_demo-company")) == nullptr; }));
    EXPECT_EQ(client.eval(QStringLiteral("App.clientService.companyId")).toString(),
        QStringLiteral("demo-company"));

    QQuickItem* avatar = client.item(QStringLiteral("homeViewAvatar"));
    ASSERT_NE(avatar, nullptr);
    EXPECT_TRUE(
        client.waitFor([&] { return avatar->property("initials").toString() == QStringLiteral("AL"); }));
    EXPECT_EQ(avatar->property("content").toString(), QStringLiteral("initials"));
    ASSERT_TRUE(client.click(QStringLiteral("homeViewAvatar")));
    ASSERT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("textProfileDetails")) != nullptr; }));
    EXPECT_EQ(text(QStringLiteral("textProfileDetails")), QStringLiteral("London \u2022 ada@example.com"));
    EXPECT_EQ(
        client.item(QStringLiteral("profileAvatar"))->property("initials").toString(), QStringLiteral("AL"));
    EXPECT_TRUE(client.item(QStringLiteral("buttonEditProfile"))->isVisible());
    EXPECT_FALSE(client.item(QStringLiteral("buttonCompanyGeneralSettings"))->isVisible()) << "iOS only";

    QSignalSpy logouts(client.app().clientService(), &ClientService::requestLogout);
    ASSERT_TRUE(client.click(QStringLiteral("buttonProfileLogout")));
    ASSERT_TRUE(
        client.waitFor([&] { return client.item(QStringLiteral("buttonLogoutAlertConfirm")) != nullptr; }));
    EXPECT_TRUE(client.waitFor([&] { return client.item(QStringLiteral("textProfileDetails")) == nullptr; }))
        << "the profile closed";
    ASSERT_TRUE(client.click(QStringLiteral("buttonLogoutAlertConfirm")));
    EXPECT_TRUE(client.waitForViewState(AppState::Login));
    ASSERT_EQ(logouts.count(), 1);
    EXPECT_TRUE(logouts.first().first().toBool()) << "the log-out also forgets the stored user name";
    EXPECT_TRUE(client.app().clientService()->credentialsLastUsername().isEmpty());
    EXPECT_TRUE(client.eval(QStringLiteral("app.autoShowCompanySwitchDialog")).toBool())
        << "the next log-in offers the company choice again";
}

TEST_F(HomeView, DenseLayoutBelowTheMediumBreakpoint)
{
    ASSERT_TRUE(reachHome(true));
    const int below = client.eval(QStringLiteral("ScreenBreakpoints.breakpointMD - 1")).toInt();
    ASSERT_GT(below, 0);
    client.window()->resize(below, client.window()->height());
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.denseLayout")));
    struct Row {
        const char* item;
        bool visible;
    };
    for (const Row& row : { Row { "homeViewLogoArea", false }, Row { "homeViewProfileButton", false },
             Row { "homeViewSwitchCompanyButton", false }, Row { "homeViewSwitchCompanyRoundButton", true },
             Row { "homeViewAvatar", true } }) {
        QQuickItem* item = client.item(QString::fromLatin1(row.item));
        ASSERT_NE(item, nullptr) << row.item;
        EXPECT_TRUE(client.waitFor([&] { return item->isVisible() == row.visible; })) << row.item;
    }
}

// The named company's name carries markup: every place shows it as text, and the one rich-text
// title takes it escaped.
TEST_F(HomeView, UnnamedCompanyByItsIdAndNamesAsText)
{
    const QString named = QStringLiteral("Named <img src=\"https://127.0.0.1:9/x.png\"> Company");
    ASSERT_TRUE(reachHome(true));
    ASSERT_TRUE(client.waitFor([&] { return dialogOpened(QStringLiteral("dialogPlatformAccountSwitch")); }));
    EXPECT_EQ(text(QStringLiteral("companyItem_unnamed-company")), QStringLiteral("unnamed-company"));
    EXPECT_EQ(text(QStringLiteral("companyItem_named-company")), named);
    ASSERT_TRUE(client.click(QStringLiteral("companyItem_named-company")));
    ASSERT_TRUE(
        client.waitFor([&] { return client.item(QStringLiteral("companyItem_named-company")) == nullptr; }));

    QQuickItem* header = client.item(QStringLiteral("homeViewCompanyName"));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->property("text").toString(), named);
    EXPECT_EQ(header->property("textFormat").toInt(), int(Qt::PlainText));

    ASSERT_TRUE(client.click(QStringLiteral("homeViewAvatar")));
    ASSERT_TRUE(
        client.waitFor([&] { return client.item(QStringLiteral("textCompanySettingsTitle")) != nullptr; }));
    const QString title = text(QStringLiteral("textCompanySettingsTitle"));
    EXPECT_TRUE(
        title.contains(QStringLiteral("Named &lt;img src=&quot;https://127.0.0.1:9/x.png&quot;&gt; Company")))
        << title.toStdString();
    EXPECT_FALSE(title.contains(QStringLiteral("<img"))) << title.toStdString();
    EXPECT_TRUE(title.contains(QStringLiteral("<br>"))) << "the key's own markup stays";
}

// The web listener fails the logo three times; the client asks again after 1, 2 and 4 s.
TEST_F(HomeView, AFailingLogoIsAskedForAgainWithGrowingPauses)
{
    const QString path = QStringLiteral("/logos/second-company-48.png");
    ASSERT_TRUE(client
                    .platformControl(QJsonObject { { QStringLiteral("cmd"), QStringLiteral("webReply") },
                        { QStringLiteral("path"), path }, { QStringLiteral("status"), 503 },
                        { QStringLiteral("body"), QStringLiteral("busy") }, { QStringLiteral("times"), 3 } })
                    .value(QStringLiteral("ok"))
                    .toBool());
    ASSERT_TRUE(reachHome(true));
    ASSERT_TRUE(client.waitFor([&] { return dialogOpened(QStringLiteral("dialogPlatformAccountSwitch")); }));
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(client.click(QStringLiteral("buttonSelectCompany_second-company")));
    ASSERT_TRUE(client.waitFor([&] {
        QQuickItem* square = client.item(QStringLiteral("logoCompanySquare"));
        return square && square->property("ready").toBool();
    }));
    EXPECT_GE(clock.elapsed(), 1000 + 2000 + 4000);
    EXPECT_EQ(webAnswers(path), (std::vector<int> { 503, 503, 503, 200 }));
    // Each failure is Qt's warning of the image, and nothing else.
    const QStringList warnings = client.takeFailingQmlWarnings();
    EXPECT_EQ(warnings.size(), 3) << warnings.join(QLatin1Char('\n')).toStdString();
    for (const QString& warning : warnings)
        EXPECT_TRUE(warning.contains(QStringLiteral("Service Unavailable"))) << warning.toStdString();
    EXPECT_EQ(client.item(QStringLiteral("logoCompanySquare"))->property("retryInterval").toInt(), 1000)
        << "a loaded logo starts the pauses over";
}

// The logo's build badge names a channel build's channel when the setting asks for it, never in a
// production build; in the home header a right press on the logo turns it off and on.
TEST_F(HomeView, LogoBuildBadgeByChannelAndSetting)
{
    client.eval(QStringLiteral("app.autoShowCompanySwitchDialog = false"));
    ASSERT_TRUE(reachHome(true));
    QQuickItem* logo = client.item(QStringLiteral("homeViewLogo"));
    ASSERT_NE(logo, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return logo->isVisible(); }));
    auto* badge = logo->findChild<QQuickItem*>(QStringLiteral("logoEnvBadge"));
    auto* toggle = logo->findChild<QQuickItem*>(QStringLiteral("logoEnvBadgeToggle"));
    ASSERT_NE(badge, nullptr);
    ASSERT_NE(toggle, nullptr);
    const auto settingOn
        = [&] { return client.eval(QStringLiteral("app.settings.showUpdateChannelBadge.value")).toBool(); };
    const auto useEnv = [&](const char* env) {
        badge->setProperty("buildEnv", client.eval(QStringLiteral("BuildEnv.%1").arg(QLatin1String(env))));
    };
    client.eval(QStringLiteral("app.settings.showUpdateChannelBadge.value = true"));

    struct Row {
        const char* env;
        const char* label;
        bool shown;
    };
    for (const Row& row : { Row { "Production", "", false }, Row { "StagingBeta", "Beta", true },
             Row { "ProductionInsider", "Insider", true }, Row { "Dev", "Dev", true } }) {
        SCOPED_TRACE(row.env);
        useEnv(row.env);
        EXPECT_EQ(badge->property("buildEnvFeaturesLabel").toString(), QString::fromLatin1(row.label));
        EXPECT_TRUE(client.waitFor([&] { return badge->isVisible() == row.shown; }));
        // MouseArea's own switch (it shadows the item's).
        EXPECT_EQ(toggle->property("enabled").toBool(), row.shown)
            << "the press toggles only a badge that can show";
    }

    // A channel build: the right button hides the badge, the next press shows it again; the left
    // button belongs to the company switch.
    useEnv("StagingBeta");
    client.click(logo, Qt::RightButton);
    EXPECT_TRUE(client.waitFor([&] { return !settingOn() && !badge->isVisible(); }));
    client.click(logo, Qt::RightButton);
    EXPECT_TRUE(client.waitFor([&] { return settingOn() && badge->isVisible(); }));

    // A production build shows none, whatever the setting, and the press leaves the setting alone.
    useEnv("Production");
    client.click(logo, Qt::RightButton);
    EXPECT_TRUE(settingOn());
    EXPECT_FALSE(badge->isVisible());
}

} // namespace
