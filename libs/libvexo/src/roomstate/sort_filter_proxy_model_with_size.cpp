/*
 * Adds a change signal for the row count to the Qt proxy. Insertions, removals, resets and layout
 * changes lead to updateSize, which compares the count with the last one reported, so a reset from
 * 5 rows to 5 rows stays silent.
 */
#include "roomstate/sort_filter_proxy_model_with_size.h"

SortFilterProxyModelWithSize::SortFilterProxyModelWithSize(QObject* parent)
    : QSortFilterProxyModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &SortFilterProxyModelWithSize::updateSize);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &SortFilterProxyModelWithSize::updateSize);
    connect(this, &QAbstractItemModel::modelReset, this, &SortFilterProxyModelWithSize::updateSize);
    connect(this, &QAbstractItemModel::layoutChanged, this, &SortFilterProxyModelWithSize::updateSize);
    // Without this call the proxy has no sort column and keeps the source order.
    sort(0, sortOrder());
}

SortFilterProxyModelWithSize::~SortFilterProxyModelWithSize() = default;

void SortFilterProxyModelWithSize::setSortOrder(Qt::SortOrder order)
{
    if (order == sortOrder()) {
        return;
    }
    sort(0, order);
    emit sortOrderChanged(order);
}

void SortFilterProxyModelWithSize::updateSize()
{
    const int n = rowCount();
    if (n == _lastSize) {
        return;
    }
    _lastSize = n;
    emit sizeChanged(n);
}
