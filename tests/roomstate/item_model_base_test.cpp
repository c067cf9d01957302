/*
 * Tests two pieces that the other model tests build on: the list base class with its row-change
 * helpers, and the model checker. A minimal list of names derives from the base and brackets its
 * edits with the helpers, so the emitted ranges and the computed size can be compared with known
 * numbers. A second one-row model feeds chosen values to the checker. Since the checker reports
 * problems as test failures, the bad values run inside macros that expect such a failure.
 */
#include <QSignalSpy>
#include <QSize>
#include <QStringList>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "model_tester.h"
#include "roomstate/item_model_base.h"

namespace {

// The smallest derived model: a list of names, rows changed through the base's helpers.
class NameModel : public ItemModelBase {
public:
    NameModel()
        : ItemModelBase(QStringLiteral("room"), nullptr)
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat list has children only under the invalid root index; returning the count for a
        // valid parent would make every row look like a tree node.
        return parent.isValid() ? 0 : int(names.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // The upper bound also covers an index kept from before a removal, which can still be
        // valid but point past the end.
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= names.size()) {
            return {};
        }
        return names.at(index.row());
    }

    void insert(int first, const QStringList& added)
    {
        // The range is inclusive, so four names inserted at row 1 announce rows 1 to 4. The list
        // must not be empty, as the last row would then lie before the first.
        beginRowsChange(false, first, first + int(added.size()) - 1);
        for (int i = 0; i < added.size(); ++i) {
            names.insert(first + i, added.at(i));
        }
        sizeSeenInside = size();
        endRowsChange(false);
        // Read before the signal goes out: the size follows from the rows and has to be right
        // without waiting for sizeChanged.
        sizeSeenAfter = size();
        emit sizeChanged();
    }

    void remove(int first, int last)
    {
        beginRowsChange(true, first, last);
        // Turns the inclusive range into a count: rows 2 to 4 are 4 - 2 + 1 = 3 names.
        names.remove(first, last - first + 1);
        endRowsChange(true);
        emit sizeChanged();
    }

    QStringList names;
    int sizeSeenInside = -1;
    int sizeSeenAfter = -1;
};

TEST(ItemModelBaseTest, OneDisplayRoleNamedAtConstruction)
{
    NameModel model;
    const auto roles = model.roleNames();
    ASSERT_EQ(roles.size(), 1);
    EXPECT_EQ(roles.value(Qt::DisplayRole), QByteArray("room"));
    EXPECT_FALSE(roles.contains(Qt::UserRole));
}

TEST(ItemModelBaseTest, RowHelpersAnnounceChangesAndSizeIsComputed)
{
    NameModel model;
    ModelTester tester(&model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsAboutToBeRemoved);
    QSignalSpy sizeSpy(&model, &ItemModelBase::sizeChanged);

    model.insert(0, { "a" });
    ASSERT_EQ(inserted.count(), 1);
    EXPECT_EQ(inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(inserted.at(0).at(2).toInt(), 0);
    EXPECT_EQ(model.sizeSeenAfter, 1);

    model.insert(1, { "b", "c", "d", "e" });
    // Read through the property system, as QML would do it; 1 + 4 names give 5.
    EXPECT_EQ(model.property("size").toInt(), 5);
    model.remove(2, 4);
    ASSERT_EQ(removed.count(), 1);
    // An invalid parent index means that the rows are removed at the top level.
    EXPECT_FALSE(removed.at(0).at(0).value<QModelIndex>().isValid());
    EXPECT_EQ(removed.at(0).at(1).toInt(), 2);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 4);
    EXPECT_EQ(model.size(), 2);
    // Two inserts and one removal: the signal counts operations, not the eight rows touched.
    EXPECT_EQ(sizeSpy.count(), 3);
}

// One row whose value under the roles that Qt's tester expects text under (display, tool tip,
// status tip, what's this) is whatever the test puts in; `set` announces the change.
class ValueModel : public QAbstractListModel {
public:
    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : 1;
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        // These four are roles 0, 3, 4 and 5, the numbers that appear in the expected failure text
        // further down.
        const bool textRole = role == Qt::DisplayRole || role == Qt::ToolTipRole || role == Qt::StatusTipRole
            || role == Qt::WhatsThisRole;
        return index.isValid() && textRole ? value : QVariant();
    }

    void set(const QVariant& v)
    {
        value = v;
        emit dataChanged(index(0), index(0));
    }

    QVariant value;
};

// The model check lets the item models hand out their item object where Qt's tester expects text,
// and nothing else: another value fails the test, whether the model starts with it or changes to it.
TEST(ModelTesterTest, TextRolesHoldTextOrAnItemObject)
{
    QObject item;
    // A number passes as well, since a variant can turn it into text; a QSize cannot be turned
    // into text.
    for (const QVariant& fine :
        { QVariant(QStringLiteral("name")), QVariant::fromValue(&item), QVariant(3) }) {
        ValueModel model;
        model.value = fine;
        ModelTester tester(&model);
        model.set(fine);
        EXPECT_TRUE(tester.failures().isEmpty()) << fine.metaType().name();
    }

    // The macro catches the failure raised inside the block and passes only if there is exactly
    // one and its message contains the given text. Here the bad value is present when the checker
    // attaches.
    EXPECT_NONFATAL_FAILURE(
        {
            ValueModel model;
            model.value = QSize(2, 3);
            ModelTester tester(&model);
        },
        "first row: role 0 holds a QSize, role 3 holds a QSize, role 4 holds a QSize, role 5 holds a QSize; "
        "neither text nor an item object");
    // Here the model starts with an accepted value and the failure has to come from the later
    // change. The checks inside the block must pass themselves, since a second failure would break
    // the expected count of one.
    EXPECT_NONFATAL_FAILURE(
        {
            ValueModel model;
            model.value = QVariant::fromValue(&item);
            ModelTester tester(&model);
            EXPECT_TRUE(tester.failures().isEmpty());
            model.set(QSize(2, 3));
            EXPECT_FALSE(tester.failures().isEmpty());
        },
        "neither text nor an item object");
}

} // namespace
