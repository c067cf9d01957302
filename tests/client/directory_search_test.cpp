// The directory search and a room's details on the real client as ada on Home: the search starts
// at the second character and never lists departments or meeting rooms; a typed "<&" shows
// literally; a room's details show its groups and people, and its management opens the room's web
// settings. One fresh start per entry.

#include <QQuickItem>
#include <QUrl>

#include "app.h"
#include "test_client.h"

namespace {

class DirectorySearch : public ClientTest {
protected:
    // ada on Home, past the offer to switch the company that her two companies bring.
    ::testing::AssertionResult reachHome()
    {
        if (auto result = client.logInAsAda(); !result) {
            return result;
        }
        if (!client.waitFor(
                [&] { return client.item(QStringLiteral("companyItem_demo-company")) != nullptr; })) {
            return ::testing::AssertionFailure() << "the company offer did not show";
        }
        client.click(client.item(QStringLiteral("companyItem_demo-company")));
        if (!client.waitFor(
                [&] { return client.item(QStringLiteral("companyItem_demo-company")) == nullptr; })) {
            return ::testing::AssertionFailure() << "the company offer did not close";
        }
        return ::testing::AssertionSuccess();
    }

    // The dialog (or menu) of a dialog loader has finished opening and takes input.
    bool dialogOpened(const QString& loaderName)
    {
        QQuickItem* loader = client.item(loaderName);
        QObject* dialog = loader ? loader->property("item").value<QObject*>() : nullptr;
        return dialog && dialog->property("isOpen").toBool();
    }

    // The rows of a result block ("platformSearchUsers", "platformSearchRooms") while it shows.
    QList<QQuickItem*> resultRows(const QString& block)
    {
        QList<QQuickItem*> rows;
        QQuickItem* blockItem = client.item(block);
        if (!blockItem || !blockItem->isVisible()) {
            return rows;
        }
        QObject* repeater = blockItem->property("repeater").value<QObject*>();
        const int count = repeater ? repeater->property("count").toInt() : 0;
        for (int i = 0; i < count; ++i) {
            QQuickItem* row = nullptr;
            QMetaObject::invokeMethod(repeater, "itemAt", Q_RETURN_ARG(QQuickItem*, row), Q_ARG(int, i));
            if (row) {
                rows.append(row);
            }
        }
        return rows;
    }

    // The names of the people ("platformUser") or rooms ("room") a block lists, sorted.
    QStringList resultNames(const QString& block, const char* field)
    {
        QStringList names;
        for (QQuickItem* row : resultRows(block)) {
            if (QObject* object = row->property(field).value<QObject*>()) {
                names.append(object->property("name").toString());
            }
        }
        names.sort();
        return names;
    }

    void typeInto(QQuickItem* field, const QString& text)
    {
        QMetaObject::invokeMethod(field, "clear");
        client.click(field);
        client.typeText(text);
    }

    QString searchState()
    {
        QQuickItem* content = client.item(QStringLiteral("platformSearchContent"));
        return content ? content->property("state").toString() : QString();
    }
};

TEST_F(DirectorySearch, SearchAndRoomDetails)
{
    ASSERT_TRUE(reachHome());
    ASSERT_TRUE(client.waitForEval(QStringLiteral("App.platformManager.initialFetchCompleted")));
    QQuickItem* searchButton = client.visibleItem(QStringLiteral("homeViewSearchButton"));
    ASSERT_NE(searchButton, nullptr);
    client.click(searchButton);
    QQuickItem* field = client.visibleItem(QStringLiteral("platformSearchInput"));
    ASSERT_NE(field, nullptr) << "the search dialog did not open";

    // One character searches nothing; the second starts the search.
    typeInto(field, QStringLiteral("L"));
    EXPECT_EQ(searchState(), QStringLiteral("search_empty"));
    client.typeText(QStringLiteral("i"));
    ASSERT_TRUE(client.waitFor([&] {
        return resultNames("platformSearchUsers", "platformUser").contains("Linus Pauling");
    })) << resultNames("platformSearchUsers", "platformUser").join(", ").toStdString();

    struct SearchCase {
        const char* text;
        QStringList users;
        QStringList rooms;
    };
    const SearchCase cases[] = {
        // A word start of a name: the lounge, not Ada Lovelace of London, who is in no room.
        { "Lo", {}, { QStringLiteral("Engineering Lounge") } },
        // "Engineering" is a department, "Weekly Sync" a meeting room.
        { "Engineering", {}, { QStringLiteral("Engineering Lounge") } },
        { "Weekly", {}, {} },
        { "Ada", {}, {} },
        { "Demo", {}, { QStringLiteral("Demo Room") } },
    };
    for (const SearchCase& c : cases) {
        typeInto(field, QString::fromLatin1(c.text));
        const bool settled = client.waitFor([&] {
            return resultNames("platformSearchUsers", "platformUser") == c.users
                && resultNames("platformSearchRooms", "room") == c.rooms
                && searchState() == (c.users.isEmpty() && c.rooms.isEmpty() ? "no_result" : "results");
        });
        EXPECT_TRUE(settled) << c.text << ": "
                             << resultNames("platformSearchUsers", "platformUser").join(", ").toStdString()
                             << " / " << resultNames("platformSearchRooms", "room").join(", ").toStdString()
                             << " / " << searchState().toStdString();
    }

    // A typed text with markup characters is shown as it was typed.
    typeInto(field, QStringLiteral("<&"));
    ASSERT_TRUE(client.waitFor([&] { return searchState() == QLatin1String("no_result"); }));
    // The search's own empty state (Home's room list has one of the same kind).
    QQuickItem* emptyState = client.item(QStringLiteral("platformSearchEmptyState"));
    ASSERT_NE(emptyState, nullptr);
    auto* line = emptyState->findChild<QQuickItem*>(QStringLiteral("infoEmptyStateText"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->property("text").toString(), QStringLiteral("No results found for <b>&lt;&amp;</b>."));

    // A room's details inside the search, and back.
    typeInto(field, QStringLiteral("Engineering Lo"));
    ASSERT_TRUE(client.waitFor([&] { return resultNames("platformSearchRooms", "room").size() == 1; }));
    const QList<QQuickItem*> roomRows = resultRows(QStringLiteral("platformSearchRooms"));
    ASSERT_EQ(roomRows.size(), 1);
    auto* moreOptions = roomRows.first()->property("moreOptionsButton").value<QQuickItem*>();
    ASSERT_NE(moreOptions, nullptr);
    client.click(moreOptions);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("app.dialogPlatformSearch.showsRoomDetails")));
    QQuickItem* title = client.visibleItem(QStringLiteral("roomDetailTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("text").toString(), QStringLiteral("Engineering Lounge"));
    QQuickItem* participants = client.visibleItem(QStringLiteral("roomDetailTabParticipants"));
    ASSERT_NE(participants, nullptr);
    client.click(participants);
    ASSERT_TRUE(client.waitFor([&] {
        QQuickItem* people = client.item(QStringLiteral("roomDetailUserList"));
        return people && people->property("count").toInt() == 2;
    }));
    client.keyClick(Qt::Key_Escape);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("!app.dialogPlatformSearch.showsRoomDetails")));
    EXPECT_TRUE(client.eval(QStringLiteral("app.dialogPlatformSearch.isOpen")).toBool());
    client.keyClick(Qt::Key_Escape);
    ASSERT_TRUE(client.waitForEval(QStringLiteral("!app.dialogPlatformSearch.isOpen")));

    // The main window's own details dialog, opened as a room's menu does.
    client.eval(QStringLiteral(
        "(function () { const rooms = App.platformManager.roomModel; "
        "for (let i = 0; i < rooms.rowCount(); ++i) { const r = rooms.data(rooms.index(i, 0)); "
        "if (r && r.id === 'demo-room') app.openRoomDetailsDialog(r, 0) } })()"));
    ASSERT_TRUE(client.waitFor([&] { return dialogOpened(QStringLiteral("dialogRoomDetail")); }));
    QQuickItem* groups = client.visibleItem(QStringLiteral("roomDetailSubroomList"));
    ASSERT_NE(groups, nullptr) << "the room details did not open";
    ASSERT_TRUE(client.waitFor([&] { return groups->property("count").toInt() >= 2; }));
    QQuickItem* manage = client.visibleItem(QStringLiteral("roomDetailTabManage"));
    ASSERT_NE(manage, nullptr) << "ada administers demo-room";
    client.click(manage);
    QQuickItem* management = client.visibleItem(QStringLiteral("roomDetailOpenManagementButton"));
    ASSERT_NE(management, nullptr);
    const qsizetype before = client.openedUrls().size();
    client.click(management);
    ASSERT_TRUE(client.waitFor([&] { return client.openedUrls().size() == before + 1; }));
    EXPECT_TRUE(client.openedUrls().last().toString().contains(QLatin1String("room/demo-room/edit/general")))
        << client.openedUrls().last().toString().toStdString();
}

} // namespace
