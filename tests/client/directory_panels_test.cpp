// The home room list on the real client against the local platform's demo directory: ada's rooms
// in the tree and in the folder browser (the department of meetings only left out), the tree's
// expansion held in the settings and kept when the home view comes back, and Join entering a room;
// the meetings section opening the platform's create and edit pages and a meeting room's details;
// and, in a start that reads and writes its settings files, the tree's expansion and the favourite
// rooms the last run left, changed through the tree and the room details' heart.

#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointF>
#include <QQuickItem>
#include <QSettings>
#include <QStringList>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>
#include <QVariant>

#include "app_state.h"
#include "settings/dyn_settings.h"
#include "test_client.h"

namespace {

const char appSettingsFile[] = "app_settings_local.ini";
const char favoritesFile[] = "favorite_rooms.ini";

// A list as the client's settings file holds it now (a fresh read of the file each time).
QStringList storedList(const char* file, const char* key)
{
    const QSettings settings(DynSettings::resolvePath(QString::fromLatin1(file)), QSettings::IniFormat);
    return settings.value(QLatin1String(key)).toStringList();
}

// What the last run left on disk for the stored suite: the tree preview on, two departments open
// (the outer one and one inside it) and one favourite room.
class StoredDirectoryStart : public ::testing::Environment {
public:
    void SetUp() override
    {
        if (!testclient::runsSuite("DirectoryPanelsStored"))
            return;
        const auto write = [](const char* file, const char* key, const QVariant& value) {
            const QString path = DynSettings::resolvePath(QString::fromLatin1(file));
            QDir().mkpath(QFileInfo(path).path());
            QSettings settings(path, QSettings::IniFormat);
            settings.setValue(QLatin1String(key), value);
            settings.sync();
            ASSERT_EQ(settings.status(), QSettings::NoError) << path.toStdString();
        };
        write(appSettingsFile, "EnablePlatformRoomListTreeViewFeaturePreview", true);
        write(appSettingsFile, "ExpandedTreeViewRoomListNodes",
            QStringList { QStringLiteral("headquarters"), QStringLiteral("hq-engineering") });
        write(favoritesFile, "FavoriteRooms", QStringList { QStringLiteral("hq-reception") });
    }
};

[[maybe_unused]] ::testing::Environment* const storedDirectoryStart
    = ::testing::AddGlobalTestEnvironment(new StoredDirectoryStart);

class DirectoryPanels : public ClientTest {
protected:
    ::testing::AssertionResult reachHomeRoomList()
    {
        // ada belongs to two companies: the switch her first home view offers would cover the list.
        client.eval(QStringLiteral("app.autoShowCompanySwitchDialog = false"));
        if (auto loggedIn = client.logInAsAda(); !loggedIn)
            return loggedIn;
        if (!client.waitFor([&] {
                QQuickItem* list = client.item(QStringLiteral("homeViewRoomList"));
                return list && list->isVisible() && list->opacity() >= 1.0;
            }))
            return ::testing::AssertionFailure() << "the room list never showed";
        return ::testing::AssertionSuccess();
    }

    // The loaded room item of a row of the tree or the folder browser, or null.
    QQuickItem* rowItem(const QString& rowName)
    {
        QQuickItem* row = client.item(rowName);
        return row ? row->property("item").value<QQuickItem*>() : nullptr;
    }

    // The full room item of a tree row, as a user gets it: the pointer comes over the row first
    // (until then the row shows only its look). Null when the row is not there.
    QQuickItem* hoveredTreeRowItem(const QString& rowName)
    {
        QQuickItem* row = client.item(rowName);
        if (!row || !row->window())
            return nullptr;
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseMove(row->window(), centre.toPoint());
        QQuickItem* full = nullptr;
        client.waitFor([&] {
            full = rowItem(rowName);
            return full && full->objectName() == QStringLiteral("listItemPlatformRoom");
        });
        return full && full->objectName() == QStringLiteral("listItemPlatformRoom") ? full : nullptr;
    }

    bool rowShown(const QString& rowName)
    {
        QQuickItem* item = rowItem(rowName);
        return item && item->isVisible();
    }

    QString structuredList()
    {
        QQuickItem* loader = client.item(QStringLiteral("structuredRoomListLoader"));
        QQuickItem* list = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return list ? list->objectName() : QString();
    }

    // The folder browser's slide has come to rest (its rows and buttons stand still).
    bool pushViewAtRest()
    {
        return client.waitFor([&] {
            QQuickItem* loader = client.item(QStringLiteral("structuredRoomListLoader"));
            QQuickItem* list = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
            return list && list->property("isAnimationFinished").toBool();
        });
    }

    QStringList expandedSetting()
    {
        return client.eval(QStringLiteral("app.settings.expandedTreeViewRoomListNodes.value")).toStringList();
    }

    // The room details dialog, while it is open for the room.
    bool roomDetailsOpenFor(const QString& roomId)
    {
        return client.waitFor([&] {
            QQuickItem* dialog = client.item(QStringLiteral("dialogRoomDetail"));
            auto* room = dialog ? dialog->property("room").value<QObject*>() : nullptr;
            QQuickItem* header = client.item(QStringLiteral("roomDetailHeader"));
            return dialog && dialog->property("isOpen").toBool() && room
                && room->property("id").toString() == roomId && header && header->isVisible()
                && header->height() > 0;
        });
    }

    bool roomDetailsClosed()
    {
        return client.waitFor([&] {
            QQuickItem* dialog = client.item(QStringLiteral("dialogRoomDetail"));
            return dialog && !dialog->property("isOpen").toBool();
        });
    }

    // The loaded item of the meeting list for the meeting of that title, or null.
    QQuickItem* meetingItem(const QString& title)
    {
        QQuickItem* panel = client.item(QStringLiteral("homeViewMeetingList"));
        auto* repeater = panel ? panel->property("repeater").value<QQuickItem*>() : nullptr;
        if (!repeater)
            return nullptr;
        const int count = repeater->property("count").toInt();
        for (int i = 0; i < count; ++i) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            auto* item = row ? row->property("meetingItem").value<QQuickItem*>() : nullptr;
            auto* meeting = item ? item->property("meeting").value<QObject*>() : nullptr;
            if (meeting && meeting->property("name").toString() == title)
                return item;
        }
        return nullptr;
    }

    bool meetingMenuOpen()
    {
        QQuickItem* menu = client.item(QStringLiteral("dialogMeetingContext"));
        return menu && menu->property("isOpen").toBool();
    }

    // Opens the meeting menu at the meeting's more-options button.
    ::testing::AssertionResult openMeetingMenu(const QString& title)
    {
        QQuickItem* item = nullptr;
        if (!client.waitFor([&] {
                item = meetingItem(title);
                return item && item->isVisible();
            }))
            return ::testing::AssertionFailure() << title.toStdString() << " is not listed";
        auto* button = item->property("moreOptionsButton").value<QQuickItem*>();
        if (!client.clickWhenStill(button, title + QStringLiteral(" options")))
            return ::testing::AssertionFailure() << "no options button for " << title.toStdString();
        if (!client.waitFor([&] { return meetingMenuOpen(); }))
            return ::testing::AssertionFailure() << "the menu of " << title.toStdString() << " never opened";
        return ::testing::AssertionSuccess();
    }

    // The first URL the client opened from index `from` on whose path is `path`; empty when none
    // comes within the time.
    QUrl waitForOpenedUrl(qsizetype from, const QString& path)
    {
        QUrl found;
        client.waitFor([&] {
            const QList<QUrl> opened = client.openedUrls();
            for (qsizetype i = from; i < opened.size(); ++i) {
                if (opened[i].path() == path) {
                    found = opened[i];
                    return true;
                }
            }
            return false;
        });
        return found;
    }
};

TEST_F(DirectoryPanels, HomeInBothLayoutsKeepsTheTreeAndJoins)
{
    ASSERT_TRUE(reachHomeRoomList());

    // Without the tree preview the folder browser shows and the layout button is hidden; the
    // department holding only meetings is not listed.
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("pushViewRoomListStructured"); }));
    for (const char* room : { "headquarters", "demo-room", "waiting-room" })
        EXPECT_TRUE(client.waitFor([&] {
            return rowShown(QStringLiteral("pushViewRow_") + QLatin1String(room));
        })) << room;
    EXPECT_EQ(client.item(QStringLiteral("pushViewRow_meeting-rooms")), nullptr);
    EXPECT_FALSE(client.item(QStringLiteral("homeViewRoomListLayoutButton"))->isVisible());

    // With it the stored layout (the tree by default) takes over at once.
    client.eval(QStringLiteral("app.settings.enablePlatformRoomListTreeViewFeaturePreview.value = true"));
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("treeViewRoomListStructured"); }));
    EXPECT_TRUE(client.item(QStringLiteral("homeViewRoomListLayoutButton"))->isVisible());
    for (const char* room : { "headquarters", "demo-room", "waiting-room" })
        EXPECT_TRUE(client.waitFor([&] {
            return rowShown(QStringLiteral("treeViewRow_") + QLatin1String(room));
        })) << room;
    EXPECT_EQ(client.item(QStringLiteral("treeViewRow_meeting-rooms")), nullptr);
    EXPECT_EQ(client.item(QStringLiteral("treeViewRow_hq-engineering")), nullptr);

    // Opening a department writes the expanded set into the settings.
    ASSERT_NE(hoveredTreeRowItem(QStringLiteral("treeViewRow_headquarters")), nullptr);
    client.click(rowItem(QStringLiteral("treeViewRow_headquarters")));
    ASSERT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("treeViewRow_hq-engineering")); }));
    EXPECT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("treeViewRow_hq-reception")); }));
    EXPECT_EQ(expandedSetting(), QStringList { QStringLiteral("headquarters") });

    // The layout button turns the tree into the folder browser, which starts at the top.
    ASSERT_TRUE(client.click(QStringLiteral("homeViewRoomListLayoutButton")));
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("pushViewRoomListStructured"); }));
    ASSERT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("pushViewRow_headquarters")); }));
    EXPECT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("pushViewRow_demo-room")); }));
    EXPECT_EQ(client.item(QStringLiteral("pushViewRow_meeting-rooms")), nullptr);
    EXPECT_FALSE(client.item(QStringLiteral("pushViewBreadcrumb"))->isVisible());
    ASSERT_TRUE(pushViewAtRest());
    client.click(rowItem(QStringLiteral("pushViewRow_headquarters")));
    ASSERT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("pushViewRow_hq-engineering")); }));
    EXPECT_TRUE(client.item(QStringLiteral("pushViewBreadcrumb"))->isVisible());
    EXPECT_NE(client.item(QStringLiteral("pushViewCrumb_headquarters")), nullptr);
    ASSERT_TRUE(pushViewAtRest());
    ASSERT_TRUE(client.click(QStringLiteral("pushViewRootButton")));
    ASSERT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("pushViewRow_demo-room")); }));

    // Back to the tree, the department is still open.
    ASSERT_TRUE(client.click(QStringLiteral("homeViewRoomListLayoutButton")));
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("treeViewRoomListStructured"); }));
    EXPECT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("treeViewRow_hq-engineering")); }));

    // Join on a room's row enters it.
    QQuickItem* demoRoom = nullptr;
    ASSERT_TRUE(client.waitFor([&] { return rowItem(QStringLiteral("treeViewRow_demo-room")) != nullptr; }));
    demoRoom = hoveredTreeRowItem(QStringLiteral("treeViewRow_demo-room"));
    ASSERT_NE(demoRoom, nullptr);
    auto* join = demoRoom->property("joinButton").value<QQuickItem*>();
    ASSERT_NE(join, nullptr);
    ASSERT_TRUE(client.waitFor([&] { return join->isVisible() && join->isEnabled(); }));
    client.click(join);
    ASSERT_TRUE(client.waitForViewState(AppState::Stage));
    EXPECT_EQ(
        client.eval(QStringLiteral("App.clientService.roomId")).toString(), QStringLiteral("demo-room"));

    // Leaving for Home builds the list anew; the tree comes back with its department open.
    client.eval(QStringLiteral("App.clientService.leaveRoom()"));
    ASSERT_TRUE(client.waitForViewState(AppState::Home));
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("treeViewRoomListStructured"); }));
    EXPECT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("treeViewRow_hq-engineering")); }));
    EXPECT_EQ(expandedSetting(), QStringList { QStringLiteral("headquarters") });
}

// The meetings section: "New meeting" and "Edit meeting" open the pages the platform names, the
// menu shows a meeting room's details, and a meeting without a room is edited but has no details.
TEST_F(DirectoryPanels, MeetingsOpenThePlatformsPages)
{
    ASSERT_TRUE(reachHomeRoomList());

    ASSERT_NE(client.visibleItem(QStringLiteral("homeViewNewMeetingButton")), nullptr);
    qsizetype opened = client.openedUrls().size();
    ASSERT_TRUE(client.click(QStringLiteral("homeViewNewMeetingButton")));
    const QUrl create = waitForOpenedUrl(opened, QStringLiteral("/meetings/create"));
    ASSERT_TRUE(create.isValid()) << "opened: " << client.openedUrls().size();
    EXPECT_TRUE(create.scheme() == QStringLiteral("http") || create.scheme() == QStringLiteral("https"))
        << create.toString().toStdString();

    // Edit meeting asks the platform for the meeting's page, opens it and closes the menu.
    ASSERT_TRUE(openMeetingMenu(QStringLiteral("Design Review")));
    EXPECT_NE(client.visibleItem(QStringLiteral("meetingContextRoomDetails")), nullptr);
    opened = client.openedUrls().size();
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("meetingContextEdit")));
    const QUrl edit = waitForOpenedUrl(opened, QStringLiteral("/meetings/edit"));
    ASSERT_TRUE(edit.isValid());
    EXPECT_EQ(QUrlQuery(edit).queryItemValue(QStringLiteral("id")), QStringLiteral("meeting-review"))
        << edit.toString().toStdString();
    EXPECT_TRUE(client.waitFor([&] { return !meetingMenuOpen(); }));

    // Show room details opens the meeting room's details on its groups.
    ASSERT_TRUE(openMeetingMenu(QStringLiteral("Design Review")));
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("meetingContextRoomDetails")));
    ASSERT_TRUE(roomDetailsOpenFor(QStringLiteral("meeting-review")));
    EXPECT_TRUE(client.waitFor([&] { return !meetingMenuOpen(); }));
    EXPECT_EQ(client.item(QStringLiteral("dialogRoomDetail"))->property("contentType").toInt(), 0);
    EXPECT_EQ(client.item(QStringLiteral("roomDetailTitle"))->property("text").toString(),
        QStringLiteral("Design Review"));
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("roomDetailCloseButton")));
    ASSERT_TRUE(roomDetailsClosed());

    // Team Lunch has no room and comes after the first three: the list is expanded for it.
    EXPECT_EQ(meetingItem(QStringLiteral("Team Lunch")), nullptr);
    ASSERT_TRUE(client.click(QStringLiteral("meetingListExpander")));
    ASSERT_TRUE(openMeetingMenu(QStringLiteral("Team Lunch")));
    ASSERT_NE(client.visibleItem(QStringLiteral("meetingContextEdit")), nullptr);
    ASSERT_NE(client.item(QStringLiteral("meetingContextRoomDetails")), nullptr);
    EXPECT_FALSE(client.item(QStringLiteral("meetingContextRoomDetails"))->isVisible());
    opened = client.openedUrls().size();
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("meetingContextEdit")));
    const QUrl lunch = waitForOpenedUrl(opened, QStringLiteral("/meetings/edit"));
    ASSERT_TRUE(lunch.isValid());
    EXPECT_EQ(QUrlQuery(lunch).queryItemValue(QStringLiteral("id")), QStringLiteral("meeting-lunch"))
        << lunch.toString().toStdString();
}

// A start that reads and writes its settings files (see StoredDirectoryStart for what it finds).
class DirectoryPanelsStored : public DirectoryPanels { };

// The tree opens as the last run left it and its changes reach the file the next start reads.
TEST_F(DirectoryPanelsStored, TreeOpensAsTheLastRunLeftIt)
{
    ASSERT_TRUE(reachHomeRoomList());
    ASSERT_TRUE(
        client.waitFor([&] { return structuredList() == QStringLiteral("treeViewRoomListStructured"); }));
    for (const char* room : { "hq-engineering", "hq-reception", "hq-platform", "engineering-lounge" })
        EXPECT_TRUE(client.waitFor([&] {
            return rowShown(QStringLiteral("treeViewRow_") + QLatin1String(room));
        })) << room;
    // The department inside the open ones that was not open stays closed.
    EXPECT_EQ(client.item(QStringLiteral("treeViewRow_platform-room")), nullptr);

    ASSERT_NE(hoveredTreeRowItem(QStringLiteral("treeViewRow_hq-engineering")), nullptr);
    client.click(rowItem(QStringLiteral("treeViewRow_hq-engineering")));
    ASSERT_TRUE(
        client.waitFor([&] { return client.item(QStringLiteral("treeViewRow_hq-platform")) == nullptr; }));
    EXPECT_TRUE(rowShown(QStringLiteral("treeViewRow_hq-reception")));
    EXPECT_EQ(expandedSetting(), QStringList { QStringLiteral("headquarters") });
    const QStringList headquarters { QStringLiteral("headquarters") };
    EXPECT_TRUE(client.waitFor([&] {
        return storedList(appSettingsFile, "ExpandedTreeViewRoomListNodes") == headquarters;
    })) << storedList(appSettingsFile, "ExpandedTreeViewRoomListNodes").join(QLatin1Char(',')).toStdString();
}

// The heart of the room details adds the room to Home's favourites and to the favourites file; on
// a stored favourite it removes the room from both.
TEST_F(DirectoryPanelsStored, HeartAddsAndRemovesFavorites)
{
    ASSERT_TRUE(reachHomeRoomList());
    ASSERT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("roomListFlatRow_hq-reception")); }));
    EXPECT_TRUE(client.item(QStringLiteral("homeViewFavoritesSection"))->isVisible());
    EXPECT_EQ(client.item(QStringLiteral("roomListFlatRow_demo-room")), nullptr);

    // The room's more-options button on Home opens its details.
    QQuickItem* demoRoom = nullptr;
    ASSERT_TRUE(client.waitFor([&] {
        QQuickItem* row = rowItem(QStringLiteral("treeViewRow_demo-room"));
        return row && row->isVisible();
    }));
    demoRoom = hoveredTreeRowItem(QStringLiteral("treeViewRow_demo-room"));
    ASSERT_NE(demoRoom, nullptr);
    ASSERT_TRUE(client.clickWhenStill(
        demoRoom->property("moreOptionsButton").value<QQuickItem*>(), QStringLiteral("demo-room options")));
    ASSERT_TRUE(roomDetailsOpenFor(QStringLiteral("demo-room")));
    QQuickItem* heart = client.visibleItem(QStringLiteral("roomDetailFavoriteButton"));
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->property("text").toString(), QStringLiteral("Add room to favorites"));
    ASSERT_TRUE(client.clickWhenStill(heart, QStringLiteral("heart")));
    EXPECT_TRUE(client.waitFor(
        [&] { return heart->property("text").toString() == QStringLiteral("Remove room from favorites"); }));
    EXPECT_TRUE(client.waitFor([&] { return rowShown(QStringLiteral("roomListFlatRow_demo-room")); }));
    const QStringList both { QStringLiteral("hq-reception"), QStringLiteral("demo-room") };
    EXPECT_TRUE(client.waitFor([&] { return storedList(favoritesFile, "FavoriteRooms") == both; }))
        << storedList(favoritesFile, "FavoriteRooms").join(QLatin1Char(',')).toStdString();
    ASSERT_TRUE(client.clickWhenStill(QStringLiteral("roomDetailCloseButton")));
    ASSERT_TRUE(roomDetailsClosed());

    // The stored favourite's heart is filled; a click takes it out of the list and the file.
    QQuickItem* reception = rowItem(QStringLiteral("roomListFlatRow_hq-reception"));
    ASSERT_NE(reception, nullptr);
    ASSERT_TRUE(client.clickWhenStill(reception->property("moreOptionsButton").value<QQuickItem*>(),
        QStringLiteral("hq-reception options")));
    ASSERT_TRUE(roomDetailsOpenFor(QStringLiteral("hq-reception")));
    heart = client.visibleItem(QStringLiteral("roomDetailFavoriteButton"));
    ASSERT_NE(heart, nullptr);
    EXPECT_EQ(heart->property("text").toString(), QStringLiteral("Remove room from favorites"));
    ASSERT_TRUE(client.clickWhenStill(heart, QStringLiteral("heart")));
    EXPECT_TRUE(client.waitFor(
        [&] { return client.item(QStringLiteral("roomListFlatRow_hq-reception")) == nullptr; }));
    EXPECT_TRUE(rowShown(QStringLiteral("roomListFlatRow_demo-room")));
    const QStringList demoOnly { QStringLiteral("demo-room") };
    EXPECT_TRUE(client.waitFor([&] { return storedList(favoritesFile, "FavoriteRooms") == demoOnly; }))
        << storedList(favoritesFile, "FavoriteRooms").join(QLatin1Char(',')).toStdString();
}

} // namespace
