#include <QSignalSpy>
#include <QStringList>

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
        return parent.isValid() ? 0 : int(names.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= names.size()) {
            return {};
        }
        return names.at(index.row());
    }

    void insert(int first, const QStringList& added)
    {
        beginRowsChange(false, first, first + int(added.size()) - 1);
        for (int i = 0; i < added.size(); ++i) {
            names.insert(first + i, added.at(i));
        }
        sizeSeenInside = size();
        endRowsChange(false);
        sizeSeenAfter = size();
        emit sizeChanged();
    }

    void remove(int first, int last)
    {
        beginRowsChange(true, first, last);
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
    EXPECT_EQ(model.property("size").toInt(), 5);
    model.remove(2, 4);
    ASSERT_EQ(removed.count(), 1);
    EXPECT_FALSE(removed.at(0).at(0).value<QModelIndex>().isValid());
    EXPECT_EQ(removed.at(0).at(1).toInt(), 2);
    EXPECT_EQ(removed.at(0).at(2).toInt(), 4);
    EXPECT_EQ(model.size(), 2);
    EXPECT_EQ(sizeSpy.count(), 3);
}

} // namespace
