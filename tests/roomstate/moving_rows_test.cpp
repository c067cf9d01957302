/*
 * Verifies a list layer that sits on a sorted proxy and turns its re-sorts into single-row moves,
 * so that views can keep their items. Changes are made in the unsorted source, the proxy reorders,
 * and the layer has to end in the proxy's order. Spies count moves, layout changes and resets, as
 * the right final order alone would not show how it was reached. The same is then repeated with
 * real participants whose raised hands change the order.
 */
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "model_tester.h"
#include "roomstate/moving_rows_model.h"
#include "roomstate/user.h"
#include "roomstate/user_model.h"
#include "roomstate/user_proxy_model.h"
#include "roomstate_test_util.h"

namespace {

QStringList texts(const QAbstractItemModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row) {
        list << model.index(row, 0).data().toString();
    }
    return list;
}

QStringList names(const QAbstractItemModel& model)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto* user = User::fromVariant(model.index(row, 0).data(Qt::DisplayRole));
        // A row without a user becomes "?", so it shows up as a difference in the compared list
        // rather than as a null access.
        list << (user ? user->name() : QStringLiteral("?"));
    }
    return list;
}

// The rows over a sorted list of texts, and what the rows told their views.
struct SortedTexts {
    // Members are built in this order and destroyed in reverse: the tester and the spies attach to
    // rows that exist and go before them, and the rows go before their sources.
    QStringListModel texts;
    QSortFilterProxyModel sorted;
    MovingRowsModel rows;
    ModelTester tester { &rows };
    QSignalSpy moves { &rows, &QAbstractItemModel::rowsMoved };
    QSignalSpy layouts { &rows, &QAbstractItemModel::layoutChanged };
    QSignalSpy resets { &rows, &QAbstractItemModel::modelReset };

    explicit SortedTexts(const QStringList& list)
        : texts(list)
    {
        sorted.setSourceModel(&texts);
        sorted.setDynamicSortFilter(true);
        sorted.sort(0);
        rows.setSourceModel(&sorted);
        // Drops any reset recorded while the source was attached, so the tests count just what
        // their own change causes.
        resets.clear();
    }

    // The row counts in the unsorted source, not in the sorted view; the two differ as soon as a
    // text has moved.
    void set(int sourceRow, const QString& text) { texts.setData(texts.index(sourceRow), text); }
};

} // namespace

// A re-sort reaches the views as the fewest single-row moves, never as a new layout or a reset,
// and leaves the rows in the source's order.
TEST(MovingRowsTest, ReSortsBecomeTheFewestMoves)
{
    struct Case {
        const char* name;
        std::function<void(SortedTexts&)> change;
        int moves;
    };
    // The fewest moves are the rows minus the longest run that already stands in the right order.
    // Turning "b" into "cc" passes only "c", so one move; "c" into "cc" stays between "b" and "d",
    // so none; reversing five rows can leave one in place, so four.
    const std::vector<Case> cases = {
        { "last to the top", [](SortedTexts& s) { s.set(4, "0"); }, 1 },
        { "first to the bottom", [](SortedTexts& s) { s.set(0, "z"); }, 1 },
        { "one step down", [](SortedTexts& s) { s.set(1, "cc"); }, 1 },
        { "changed in place", [](SortedTexts& s) { s.set(2, "cc"); }, 0 },
        { "order reversed", [](SortedTexts& s) { s.sorted.sort(0, Qt::DescendingOrder); }, 4 },
        { "two rows swapped",
            [](SortedTexts& s) {
                // Two separate changes with one move each: first a, c, d, d2, e, then "d" becomes
                // "b" and moves up to give a, b, c, d2, e.
                s.set(1, "d2");
                s.set(3, "b");
            },
            2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SortedTexts s({ "a", "b", "c", "d", "e" });
        c.change(s);
        EXPECT_EQ(texts(s.rows), texts(s.sorted));
        EXPECT_EQ(s.moves.count(), c.moves);
        EXPECT_EQ(s.layouts.count(), 0);
        EXPECT_EQ(s.resets.count(), 0);
    }
}

// Inserted, removed and changed rows pass through at their places; a reset of the source resets
// the rows.
TEST(MovingRowsTest, InsertsRemovalsChangesAndResetsPassThrough)
{
    SortedTexts s({ "b", "d" });
    QSignalSpy changes(&s.rows, &QAbstractItemModel::dataChanged);
    // Adds two rows at the end of the source, which get their texts from the next two calls. The
    // source then reads b, d, c, a.
    s.texts.insertRows(2, 2);
    s.set(2, "c");
    s.set(3, "a");
    EXPECT_EQ(texts(s.rows), QStringList({ "a", "b", "c", "d" }));
    // Removes source row 0, which is "b" and stands second in the sorted rows, so the removal has
    // to arrive at the mapped place.
    s.texts.removeRows(0, 1);
    EXPECT_EQ(texts(s.rows), QStringList({ "a", "c", "d" }));
    EXPECT_EQ(s.resets.count(), 0);
    EXPECT_GE(changes.count(), 1);

    // Replacing the whole list resets the source, and the rows must again follow the sorted order,
    // not the given one.
    s.texts.setStringList({ "y", "x" });
    EXPECT_EQ(texts(s.rows), QStringList({ "x", "y" }));
    EXPECT_EQ(s.rows.roleNames(), s.sorted.roleNames());

    // Without a source there are no rows, and asking for data must still give an invalid variant
    // instead of reaching for the missing model.
    s.rows.setSourceModel(nullptr);
    EXPECT_EQ(s.rows.rowCount(), 0);
    EXPECT_FALSE(s.rows.data(s.rows.index(0), Qt::DisplayRole).isValid());
}

// Over the participants of a group: a raised hand moves that one person to the top, a lowered
// hand moves them back, and a change that keeps the order moves nobody.
TEST(MovingRowsTest, RaisedHandMovesOnePerson)
{
    ScopedLocale locale { QLocale(QLocale::English, QLocale::UnitedStates) };
    TestShutdown shutdown;
    UserModel model { shutdown.registry(), nullptr };
    std::vector<UserInfo> infos;
    for (const char* name : { "Ada", "Ben", "Cleo", "Dan", "Eve" }) {
        // The id is taken from the size before the record is added, so ids run from 1 to 5 and
        // infos[3] is Dan with id 4.
        infos.push_back(makeUser(QString::number(infos.size() + 1), name));
        model.userUpdate(infos.back());
    }
    UserProxyModel proxy;
    proxy.setRaisedHandsAlwaysOnTop(true);
    proxy.setSourceModel(&model);
    MovingRowsModel rows;
    ModelTester tester(&rows);
    rows.setSourceModel(&proxy);
    QSignalSpy moves(&rows, &QAbstractItemModel::rowsMoved);
    QSignalSpy layouts(&rows, &QAbstractItemModel::layoutChanged);

    // Dan goes from row 3 to row 0. Seen from the proxy the three rows above him shift too, but
    // the views should get one move.
    infos[3].handState = UserHandState::Raised;
    infos[3].handStateChangeTime = 10;
    model.userUpdate(infos[3]);
    EXPECT_EQ(names(rows), QStringList({ "Dan", "Ada", "Ben", "Cleo", "Eve" }));
    EXPECT_EQ(moves.count(), 1);

    infos[3].handState = UserHandState::Lowered;
    model.userUpdate(infos[3]);
    EXPECT_EQ(names(rows), QStringList({ "Ada", "Ben", "Cleo", "Dan", "Eve" }));
    // The spy is not cleared, so this is one move up and one back.
    EXPECT_EQ(moves.count(), 2);

    // Ben's new state changes his row but not the order. The names are compared with the proxy,
    // and the move count has to stay at 2.
    infos[1].state = UserState::OnBreak;
    model.userUpdate(infos[1]);
    EXPECT_EQ(names(rows), names(proxy));
    EXPECT_EQ(moves.count(), 2);
    EXPECT_EQ(layouts.count(), 0);
}
