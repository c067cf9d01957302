// The quick settings on the real client: the overlay opens from the log-in view and from Home on
// its first page, a page pushed inside it is gone at the next opening, the dark-theme switch
// changes the theme at once, a change of the application state closes the overlay, and the
// stage's sidebar shows the same settings panel on its first page. The news-feed entry opens the
// release notes and the page's back button returns to the first page.

#include <QQuickItem>
#include <QString>

#include "scenario.h"
#include "test_client.h"

namespace {

class SettingsNavigation : public ClientTest {
protected:
    QQuickItem* overlay() { return client.item(QStringLiteral("overlaySidebarSettings")); }

    bool overlayShows(const QString& objectName)
    {
        return client.waitFor([&] { return client.shown(client.descendant(overlay(), objectName)); });
    }

    // The overlay has slid in and its pages have stopped sliding.
    bool overlayAtRest()
    {
        return client.waitForEval(QStringLiteral(
            "(function () { const o = app.appStateViews.settingsOverlay; const s = o.panel.stackView; "
            "return o.isOpen && o.panel.closedPct === 0 && s !== null && s.isAnimationFinished })()"));
    }

    ::testing::AssertionResult clickInOverlay(const QString& objectName)
    {
        if (!overlayAtRest())
            return ::testing::AssertionFailure() << "the overlay never came to rest";
        QQuickItem* target = nullptr;
        if (!client.waitFor([&] {
                target = client.descendant(overlay(), objectName);
                return client.shown(target);
            }))
            return ::testing::AssertionFailure()
                << objectName.toStdString() << " never showed in the overlay";
        client.click(target);
        return ::testing::AssertionSuccess();
    }

    static constexpr const char* overlayOpen = "app.appStateViews.settingsOverlay.isOpen";
};

TEST_F(SettingsNavigation, OverlayOpensOnItsFirstPageAndClosesWithTheStateAndTheSidebarShowsIt)
{
    ASSERT_TRUE(client.waitForViewState(AppState::Login));
    ASSERT_NE(overlay(), nullptr);
    EXPECT_FALSE(client.eval(QString::fromLatin1(overlayOpen)).toBool());

    // On the log-in view the settings button opens the overlay on its first page.
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("appStateViewSettingsButton")));
    EXPECT_TRUE(becomes(QString::fromLatin1(overlayOpen)));
    ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewSettings")));
    EXPECT_TRUE(becomes(QStringLiteral("app.appStateViews.settingsOverlay.showModalOverlay")));

    // The general page replaces the first page.
    ASSERT_TRUE(clickInOverlay(QStringLiteral("listItemEnterSubViewGeneralSettings")));
    ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewGeneralSettings")));
    EXPECT_FALSE(client.shown(client.descendant(overlay(), QStringLiteral("listSubViewSettings"))));

    // Logging in changes the state: the overlay closes and slides out. (ada belongs to two
    // companies: the switch her first home view offers would cover the home view.)
    client.eval(QStringLiteral("app.autoShowCompanySwitchDialog = false"));
    ASSERT_TRUE(client.logInAsAda());
    EXPECT_TRUE(becomes(QStringLiteral("!") + QString::fromLatin1(overlayOpen)));
    EXPECT_TRUE(client.waitFor([&] { return !client.shown(QStringLiteral("panelSidebarSettings")); }));

    // On Home it opens again on its first page, not on the general page left open before.
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("homeViewSettingsButton")));
    EXPECT_TRUE(becomes(QString::fromLatin1(overlayOpen)));
    ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewSettings")));
    EXPECT_FALSE(client.shown(client.descendant(overlay(), QStringLiteral("listSubViewGeneralSettings"))));

    // The dark-theme switch writes its setting and the theme follows at once; a second click
    // turns both back.
    const bool darkBefore = client.eval(QStringLiteral("app.settings.darkTheme.value")).toBool();
    ASSERT_TRUE(clickInOverlay(QStringLiteral("listItemSwitchDarkTheme")));
    EXPECT_TRUE(
        becomes(QStringLiteral("app.settings.darkTheme.value === ") + (darkBefore ? "false" : "true")));
    EXPECT_TRUE(becomes(QStringLiteral("DesignTokens.darkTheme === ") + (darkBefore ? "false" : "true")));
    ASSERT_TRUE(clickInOverlay(QStringLiteral("listItemSwitchDarkTheme")));
    EXPECT_TRUE(
        becomes(QStringLiteral("app.settings.darkTheme.value === ") + (darkBefore ? "true" : "false")));
    EXPECT_TRUE(becomes(QStringLiteral("DesignTokens.darkTheme === ") + (darkBefore ? "true" : "false")));

    // Entering a room closes it as well.
    ASSERT_TRUE(client.join(QStringLiteral("demo-room")));
    EXPECT_TRUE(becomes(QStringLiteral("!") + QString::fromLatin1(overlayOpen)));

    // The stage's sidebar shows the settings panel on its first page.
    client.eval(
        QStringLiteral("app.contentPanelManager.showContentType(ContentPanelManager.ContentPanel.Settings)"));
    QQuickItem* sidebarPanel = client.visibleItem(QStringLiteral("sidebarPanelSettings"));
    ASSERT_NE(sidebarPanel, nullptr);
    EXPECT_TRUE(client.waitFor([&] {
        return client.shown(client.descendant(sidebarPanel, QStringLiteral("listSubViewSettings")));
    }));
    QQuickItem* entry = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        entry = client.descendant(sidebarPanel, QStringLiteral("listItemEnterSubViewFeaturePreviews"));
        return client.shown(entry);
    }));
    client.click(entry);
    EXPECT_TRUE(client.waitFor([&] {
        return client.shown(client.descendant(sidebarPanel, QStringLiteral("listSubViewFeaturePreviews")));
    }));
}

TEST_F(SettingsNavigation, NewsFeedEntryShowsTheReleaseNotesAndGoesBack)
{
    ASSERT_TRUE(client.waitForViewState(AppState::Login));
    ASSERT_TRUE(client.clickWhenShown(QStringLiteral("appStateViewSettingsButton")));
    ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewSettings")));

    ASSERT_TRUE(clickInOverlay(QStringLiteral("listItemEnterSubViewNewsFeed")));
    ASSERT_TRUE(overlayShows(QStringLiteral("listSubViewNewsFeed")));
    // The page fetched the notes of the interface language from the local platform.
    ASSERT_TRUE(overlayShows(QStringLiteral("newsFeedText")));
    QQuickItem* feed = client.descendant(overlay(), QStringLiteral("contentNewsFeed"));
    ASSERT_NE(feed, nullptr);
    EXPECT_FALSE(feed->property("hasError").toBool());
    EXPECT_EQ(feed->property("markdown").toString().toStdString(),
              localplatform::demoScenario().releaseNotes.at("en"));

    ASSERT_TRUE(clickInOverlay(QStringLiteral("listSubViewNewsFeedBack")));
    EXPECT_TRUE(overlayShows(QStringLiteral("listSubViewSettings")));
    EXPECT_TRUE(client.waitFor(
        [&] { return !client.shown(client.descendant(overlay(), QStringLiteral("listSubViewNewsFeed"))); }));
}

} // namespace
