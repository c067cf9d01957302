/*
 * Sorts the rows of a SubroomModel by handing the comparison to Subroom::lessThan, so lists follow
 * the order in which suffixes are given out.
 */
#include "roomstate/subroom_proxy_model.h"

#include "core/flog.h"
#include "roomstate/subroom.h"
#include "roomstate/subroom_model.h"

SubroomProxyModel::SubroomProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
}

void SubroomProxyModel::setSourceModel(QAbstractItemModel* source)
{
    // The cast also fails for null, so a null source is logged and refused too.
    if (!qobject_cast<SubroomModel*>(source)) {
        FLOG_ERROR << "SubroomProxyModel only accepts SubroomModel as source" << flog::objField(this);
        return;
    }
    SortFilterProxyModelWithSize::setSourceModel(source);
}

bool SubroomProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* l = qobject_cast<const Subroom*>(left.data(Qt::DisplayRole).value<QObject*>());
    const auto* r = qobject_cast<const Subroom*>(right.data(Qt::DisplayRole).value<QObject*>());
    if (!l || !r) {
        return false;
    }
    return l->lessThan(r);
}
