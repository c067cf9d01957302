/*
 * Keeps the users whose hand is raised and who also pass the presence and type flags set in the
 * constructor. The row changes of the proxy itself become the raised and lowered signals, so a
 * user who drops out of the filter for another reason, such as leaving the room, is announced as a
 * lowered hand too.
 */
#include "roomstate/raised_hands_proxy_model.h"

#include "core/flog.h"
#include "roomstate/user.h"

RaisedHandsProxyModel::RaisedHandsProxyModel(QObject* parent)
    : UserProxyModel(parent)
{
    setFilterFlagsUserPresence(FilterFlagsUserPresenceInRoom);
    setFilterFlagsUserType(FilterFlagsUserTypeParticipant | FilterFlagsUserTypeSpectatorWithRaisedHand);
    connect(this, &SortFilterProxyModelWithSize::sizeChanged, this,
        &RaisedHandsProxyModel::raisedHandCountChanged);
    connect(this, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex&, int first, int last) {
        // The rows are already in, so the list was empty before if it now holds just the inserted
        // ones. With two rows added to an empty list, only the first is flagged.
        const bool wasEmpty = rowCount() == last - first + 1;
        for (int row = first; row <= last; ++row) {
            emit userRaisedHand(userAt(row), wasEmpty && row == first);
        }
    });
    // Uses the signal before the removal because userAt still needs the rows; afterwards the same
    // numbers would name other users or none.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) {
            for (int row = first; row <= last; ++row) {
                emit userLoweredHand(userAt(row));
            }
        });
}

bool RaisedHandsProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index
        = sourceModel() ? sourceModel()->index(sourceRow, 0, sourceParent) : QModelIndex();
    if (!index.isValid()) {
        return false;
    }
    QObject* object = index.data(Qt::DisplayRole).value<QObject*>();
    if (!object) {
        FLOG_ERROR << "casting user UserModel data to QObject failed" << flog::objField(this);
        return false;
    }
    const auto* user = qobject_cast<const User*>(object);
    if (!user) {
        FLOG_ERROR << "casting QObject to User failed" << flog::objField(this);
        return false;
    }
    // The raised hand is an extra condition on top of the base filter; both must hold.
    if (user->handState() != UserHandState::Raised) {
        return false;
    }
    return UserProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
