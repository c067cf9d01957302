/*
 * Supplies what the flat list models share: the name of their single role, the Qt calls around row
 * changes and the notice for a changed row.
 */
#include "roomstate/item_model_base.h"

ItemModelBase::ItemModelBase(const QString& itemRoleName, QObject* parent)
    : QAbstractListModel(parent)
    , _itemRoleName(itemRoleName)
{
}

ItemModelBase::~ItemModelBase() = default;

QHash<int, QByteArray> ItemModelBase::roleNames() const
{
    return { { Qt::DisplayRole, _itemRoleName.toUtf8() } };
}

void ItemModelBase::beginRowsChange(bool remove, int first, int last)
{
    if (remove) {
        beginRemoveRows(QModelIndex(), first, last);
    } else {
        beginInsertRows(QModelIndex(), first, last);
    }
}

// Needs the same flag as the preceding beginRowsChange, as Qt requires matching begin and end
// calls.
void ItemModelBase::endRowsChange(bool remove)
{
    if (remove) {
        endRemoveRows();
    } else {
        endInsertRows();
    }
}

void ItemModelBase::emitRowChanged(int row)
{
    if (row >= 0) {
        emit dataChanged(index(row, 0), index(row, 0), {});
    }
}
