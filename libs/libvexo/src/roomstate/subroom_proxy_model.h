#pragma once

#include "roomstate/sort_filter_proxy_model_with_size.h"

// The subrooms of a SubroomModel in the subroom order.
class SubroomProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT

public:
    explicit SubroomProxyModel(QObject* parent = nullptr);

    void setSourceModel(QAbstractItemModel* source) override;

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
