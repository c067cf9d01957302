/*
 * Mirrors the top-level rows of a source model as a flat list in which each row holds a persistent
 * index into the source. Inserts, removes and resets of the source are passed on in matching begin
 * and end pairs. After a re-sort the persistent indexes already hold the new source rows, and
 * reconcile compares them with the positions in the list to work out the moves. Reads go through
 * the stored index, so a row keeps showing its own item while it waits to be moved.
 */
#include "roomstate/moving_rows_model.h"

#include <algorithm>

#include "core/flog.h"

namespace {

// The positions of one longest increasing run (not necessarily contiguous) of `values`, in order.
QList<int> longestIncreasing(const QList<int>& values)
{
    // For the values 2, 0, 1 the 0 replaces the 2 as best end of length one, then 1 extends it:
    // tails becomes positions 1, 2, and these are the result. The values at the tails rise, which
    // is what the binary search relies on.
    QList<int> tails; // position of the smallest last value of an increasing run of each length
    QList<int> previous(values.size(), -1);
    for (int i = 0; i < values.size(); ++i) {
        const auto at = std::lower_bound(tails.begin(), tails.end(), values[i],
            [&values](int position, int value) { return values[position] < value; });
        if (at != tails.begin()) {
            // Links to the best run that is one shorter, so that the whole run can be walked back
            // later; -1 marks the start of a run.
            previous[i] = *(at - 1);
        }
        if (at == tails.end()) {
            tails.append(i);
        } else {
            *at = i;
        }
    }
    QList<int> run;
    for (int i = tails.isEmpty() ? -1 : tails.last(); i >= 0; i = previous[i]) {
        run.prepend(i);
    }
    return run;
}

} // namespace

MovingRowsModel::MovingRowsModel(QObject* parent)
    : QAbstractListModel(parent)
{
}

MovingRowsModel::~MovingRowsModel() = default;

// Exchanges the source inside one reset, so views never see rows of the old source beside the new
// one. The old connections go first, because a late signal of the old source would otherwise
// change rows that belong to the new one.
void MovingRowsModel::setSourceModel(QAbstractItemModel* source)
{
    if (source == _source) {
        return;
    }
    for (const auto& connection : std::as_const(_connections)) {
        disconnect(connection);
    }
    _connections.clear();
    beginResetModel();
    _source = source;
    _rows.clear();
    if (_source) {
        resetRows();
        // The list is flat, so changes below a source row are ignored. The begin and end handlers
        // apply the same test, which keeps the calls paired.
        const auto sameParent = [](const QModelIndex& parent) { return !parent.isValid(); };
        _connections << connect(_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this, sameParent](const QModelIndex& parent, int first, int last) {
                if (sameParent(parent)) {
                    beginInsertRows(QModelIndex(), first, last);
                }
            });
        _connections << connect(_source, &QAbstractItemModel::rowsInserted, this,
            [this, sameParent](const QModelIndex& parent, int first, int last) {
                if (!sameParent(parent)) {
                    return;
                }
                // The new source rows exist only now, after the insert, so their persistent
                // indexes cannot be made in the handler before it. Going upwards puts each row at
                // its final place at once.
                for (int row = first; row <= last; ++row) {
                    _rows.insert(row, Row { QPersistentModelIndex(_source->index(row, 0)) });
                }
                endInsertRows();
            });
        _connections << connect(_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, sameParent](const QModelIndex& parent, int first, int last) {
                if (sameParent(parent)) {
                    beginRemoveRows(QModelIndex(), first, last);
                }
            });
        _connections << connect(_source, &QAbstractItemModel::rowsRemoved, this,
            [this, sameParent](const QModelIndex& parent, int first, int last) {
                if (!sameParent(parent)) {
                    return;
                }
                _rows.remove(first, last - first + 1);
                endRemoveRows();
            });
        _connections << connect(_source, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
                if (topLeft.parent().isValid()) {
                    return;
                }
                // Row numbers can be passed on unchanged because the list stands in the source's
                // order; the column becomes 0, the only one here.
                emit dataChanged(index(topLeft.row()), index(bottomRight.row()), roles);
            });
        // Qt models update their persistent indexes before they emit these two signals, so
        // reconcile can read the new order from the rows themselves.
        _connections << connect(
            _source, &QAbstractItemModel::layoutChanged, this, &MovingRowsModel::reconcile);
        _connections << connect(_source, &QAbstractItemModel::rowsMoved, this, &MovingRowsModel::reconcile);
        _connections << connect(
            _source, &QAbstractItemModel::modelAboutToBeReset, this, &MovingRowsModel::beginResetModel);
        // A source reset invalidates the persistent indexes, so all of them are made anew before
        // the views may read again.
        _connections << connect(_source, &QAbstractItemModel::modelReset, this, [this] {
            resetRows();
            endResetModel();
        });
        _connections << connect(_source, &QObject::destroyed, this, [this] { setSourceModel(nullptr); });
    }
    endResetModel();
    emit sourceModelChanged();
}

int MovingRowsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(_rows.size());
}

QVariant MovingRowsModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return QVariant();
    }
    return _rows[index.row()].source.data(role);
}

QHash<int, QByteArray> MovingRowsModel::roleNames() const
{
    return _source ? _source->roleNames() : QAbstractListModel::roleNames();
}

// Sends no notification itself; each caller wraps it in beginResetModel and endResetModel.
void MovingRowsModel::resetRows()
{
    _rows.clear();
    const int count = _source ? _source->rowCount() : 0;
    _rows.reserve(count);
    for (int row = 0; row < count; ++row) {
        _rows.append(Row { QPersistentModelIndex(_source->index(row, 0)) });
    }
}

// After the source's re-sort every row's persistent index holds its new source row. The rows of
// the longest run already in order stay; every other row moves, in the order of its new row, to
// just after the placed row that comes before it.
void MovingRowsModel::reconcile()
{
    const int count = int(_rows.size());
    // Moves can only reorder, so they need the same number of rows as the source and a valid index
    // in each row. Otherwise the list is rebuilt with a reset.
    bool valid = _source && _source->rowCount() == count;
    QList<int> targets;
    targets.reserve(count);
    for (const Row& row : std::as_const(_rows)) {
        valid = valid && row.source.isValid();
        targets.append(row.source.row());
    }
    if (!valid) {
        FLOG_WARNING << "source rows changed without notice, rebuilding the rows" << flog::objField(this)
                     << flog::field("rows", count);
        beginResetModel();
        resetRows();
        endResetModel();
        return;
    }
    // Rows are created as placed, and an earlier pass leaves them placed too, so the marks are
    // cleared before the rows that may stay are chosen.
    for (Row& row : _rows) {
        row.placed = false;
    }
    // Keeping the longest run in place leaves the smallest number of rows to move: for targets 2,
    // 0, 1 only the first row moves.
    for (int position : longestIncreasing(targets)) {
        _rows[position].placed = true;
    }
    // Before each pass all rows with a smaller target are placed, and the placed rows stand in the
    // right order among themselves. Positions shift with every move, so they are searched again
    // for each target.
    for (int target = 0; target < count; ++target) {
        int from = -1;
        int after = -1; // the position of the placed row with the greatest target below this one
        int afterTarget = -1;
        for (int position = 0; position < count; ++position) {
            const Row& row = _rows[position];
            const int rowTarget = row.source.row();
            if (rowTarget == target) {
                from = position;
            } else if (row.placed && rowTarget < target && rowTarget > afterTarget) {
                after = position;
                afterTarget = rowTarget;
            }
        }
        if (from < 0 || _rows[from].placed) {
            continue;
        }
        // The destination is the gap before which the row goes, counted while the row is still in
        // its old place, as beginMoveRows expects. The gaps at from and from + 1 both mean no
        // change, and beginMoveRows rejects them.
        const int destination = after + 1;
        if (destination != from && destination != from + 1) {
            beginMoveRows(QModelIndex(), from, from, QModelIndex(), destination);
            // QList::move wants the final position, which is one less when the row travels down.
            // For targets 2, 0, 1 the row at 0 has destination 3 and is moved to position 2.
            _rows.move(from, destination > from ? destination - 1 : destination);
            endMoveRows();
        }
        _rows[destination > from ? destination - 1 : destination].placed = true;
    }
    // Views rely on the row numbers matching the source, so the result is checked and a mismatch
    // ends in a full rebuild.
    for (int position = 0; position < count; ++position) {
        if (_rows[position].source.row() != position) {
            FLOG_ERROR << "rows out of the source's order after the moves, rebuilding them"
                       << flog::objField(this) << flog::field("row", position);
            beginResetModel();
            resetRows();
            endResetModel();
            return;
        }
    }
}
