// The release notes on the real client, fetched from the local platform's web listener on the
// support site's port: the settings page shows the notes of a 200; a 404 or an empty answer shows
// the fallback, whose button opens the release-notes page; a language switch fetches the German
// notes; every request carries a cache buster of its own.

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include "scenario.h"
#include "test_client.h"

namespace {

class NewsFeed : public ClientTest {
protected:
    void SetUp() override
    {
        ClientTest::SetUp();
        // Developer mode would fetch every second, past the control's one-off answers.
        ASSERT_FALSE(client.eval(QStringLiteral("App.devMode === true")).toBool());
        // Each test starts in English, with no page of an earlier one left.
        client.eval(QStringLiteral("App.coreSettings.setting('Language').value = 'en'"));
        removePages();
    }

    void TearDown() override
    {
        removePages();
        client.platformControl(QStringLiteral(R"({"cmd":"webReply","clear":true})"));
        client.eval(QStringLiteral("App.coreSettings.setting('Language').value = 'en'"));
        ClientTest::TearDown();
    }

    // The settings page of the notes over the main window, as the settings panel holds it.
    void openPage(int index)
    {
        client.eval(QStringLiteral(
            "Qt.createQmlObject('import QtQuick; import Korvanta.Components; "
            "Item { objectName: \"newsFeedPage%1\"; width: 600; height: 700; z: 1000; "
            "ListSubViewNewsFeed { active: true } }', app.contentItem, 'newsFeedPage%1')")
                        .arg(index));
    }

    void removePages()
    {
        client.eval(QStringLiteral("(function() { const items = app.contentItem.children; "
                                   "for (let i = items.length - 1; i >= 0; --i) "
                                   "if (String(items[i].objectName).indexOf('newsFeedPage') === 0) "
                                   "items[i].destroy() })()"));
        client.waitFor([&] { return !client.item(QStringLiteral("contentNewsFeed")); });
    }

    static QQuickItem* findIn(QQuickItem* root, const QString& objectName)
    {
        if (!root)
            return nullptr;
        if (root->objectName() == objectName)
            return root;
        for (QQuickItem* child : root->childItems()) {
            if (QQuickItem* found = findIn(child, objectName))
                return found;
        }
        return nullptr;
    }

    // The feed of page `index` once its fetch is over.
    QQuickItem* fetchedFeed(int index)
    {
        QQuickItem* page = client.visibleItem(QStringLiteral("newsFeedPage%1").arg(index));
        QQuickItem* feed = nullptr;
        if (!page || !client.waitFor([&] {
                feed = findIn(page, QStringLiteral("contentNewsFeed"));
                return feed && !feed->property("inProgress").toBool()
                    && (feed->property("hasError").toBool() || !feed->property("markdown").toString().isEmpty());
            }))
            return nullptr;
        return feed;
    }

    // The queries of the answered requests for `path` in the platform's journal.
    QStringList journalQueries(const QString& path)
    {
        QStringList queries;
        const QJsonObject reply = client.platformControl(QJsonObject {
            { QStringLiteral("cmd"), QStringLiteral("journal") }, { QStringLiteral("since"), 0 } });
        for (const QJsonValue& value : reply.value(QStringLiteral("lines")).toArray()) {
            const QJsonObject line = value.toObject();
            if (line.value(QStringLiteral("web")).toString() == QStringLiteral("GET")
                && line.value(QStringLiteral("path")).toString() == path)
                queries.append(line.value(QStringLiteral("query")).toString());
        }
        return queries;
    }

    const localplatform::Scenario demo = localplatform::demoScenario();
};

TEST_F(NewsFeed, NotesOf200AndFallbackOf404OrEmptyWithTheReleaseNotesButton)
{
    const struct {
        const char* name;
        const char* reply; // the control's answer for the next request; none: the route's
        bool notes;
    } rows[] = {
        { "200", nullptr, true },
        { "404", R"({"cmd":"webReply","path":"/release-notes-en.md","status":404,"times":1})", false },
        { "empty", R"({"cmd":"webReply","path":"/release-notes-en.md","contentType":"text/markdown","body":"","times":1})",
            false },
    };
    const QUrl releaseNotesPage(QStringLiteral("https://") + client.eval(QStringLiteral("ExternalLink.hostSupportWebsite")).toString()
        + QStringLiteral("/en/release-notes/"));
    int index = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.reply) {
            ASSERT_TRUE(client.platformControl(QString::fromLatin1(row.reply)).value(QStringLiteral("ok")).toBool());
        }
        openPage(++index);
        QQuickItem* feed = fetchedFeed(index);
        ASSERT_TRUE(feed);
        EXPECT_EQ(feed->property("hasError").toBool(), !row.notes);
        QQuickItem* text = findIn(feed, QStringLiteral("newsFeedText"));
        QQuickItem* fallback = findIn(feed, QStringLiteral("newsFeedFallback"));
        ASSERT_TRUE(text && fallback);
        EXPECT_TRUE(client.waitFor([&] { return text->isVisible() == row.notes; }));
        EXPECT_EQ(fallback->isVisible(), !row.notes);
        if (row.notes) {
            EXPECT_EQ(feed->property("markdown").toString().toStdString(), demo.releaseNotes.at("en"));
        } else {
            QQuickItem* button = findIn(feed, QStringLiteral("buttonNewsFeedReleaseNotes"));
            ASSERT_TRUE(button);
            // Clicked once laid out and faded in: the fallback takes the content's whole height
            // and the button's centre lies inside the window.
            EXPECT_TRUE(client.waitFor([&] {
                const QPointF centre = button->mapToScene(QPointF(button->width() / 2, button->height() / 2));
                return button->isVisible() && button->width() > 0 && fallback->opacity() == 1.0
                    && feed->height() == feed->property("maximumHeight").toReal()
                    && QRectF(QPointF(0, 0), QSizeF(client.window()->size())).contains(centre);
            })) << "feed " << feed->height() << " of " << feed->property("maximumHeight").toReal()
                << ", fallback opacity " << fallback->opacity();
            const qsizetype before = client.openedUrls().size();
            client.click(button);
            EXPECT_TRUE(client.waitFor([&] { return client.openedUrls().size() > before; }));
            EXPECT_EQ(client.openedUrls().value(before), releaseNotesPage);
        }
        removePages();
    }
}

TEST_F(NewsFeed, LanguageSwitchFetchesTheGermanNotes)
{
    openPage(1);
    QQuickItem* feed = fetchedFeed(1);
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->property("markdown").toString().toStdString(), demo.releaseNotes.at("en"));

    client.eval(QStringLiteral("App.coreSettings.setting('Language').value = 'de'"));
    EXPECT_TRUE(client.waitFor([&] {
        return feed->property("markdown").toString().toStdString() == demo.releaseNotes.at("de");
    }));
    EXPECT_FALSE(feed->property("hasError").toBool());
    EXPECT_GE(journalQueries(QStringLiteral("/release-notes-de.md")).size(), 1);
    // The page's title follows the language too.
    QQuickItem* header = client.item(QStringLiteral("listSubViewHeader"));
    ASSERT_TRUE(header);
    EXPECT_TRUE(client.waitFor([&] { return header->property("text").toString() == QStringLiteral("Entdecke die Neuerungen"); }));
}

TEST_F(NewsFeed, EveryRequestHasACacheBusterOfItsOwn)
{
    // Two pages at once, then a third.
    openPage(1);
    openPage(2);
    ASSERT_TRUE(fetchedFeed(1));
    ASSERT_TRUE(fetchedFeed(2));
    openPage(3);
    ASSERT_TRUE(fetchedFeed(3));

    QStringList queries;
    ASSERT_TRUE(client.waitFor([&] {
        queries = journalQueries(QStringLiteral("/release-notes-en.md"));
        return queries.size() >= 3;
    })) << queries.join(QLatin1Char(' ')).toStdString();
    const QRegularExpression buster(QStringLiteral("^_=\\d{13,}$"));
    for (const QString& query : queries)
        EXPECT_TRUE(buster.match(query).hasMatch()) << query.toStdString();
    EXPECT_EQ(QSet<QString>(queries.begin(), queries.end()).size(), queries.size())
        << queries.join(QLatin1Char(' ')).toStdString();
}

} // namespace
