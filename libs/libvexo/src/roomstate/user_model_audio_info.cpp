/*
 * Keeps two sets of User pointers, one for connected audio downstreams and one for those in error,
 * and reports their sizes. Rows coming in are counted and their users watched for state changes,
 * which updateUser turns into moves between the sets. Rows going out are uncounted and
 * disconnected, and a reset rebuilds everything from the rows then present.
 */
#include "roomstate/user_model_audio_info.h"

UserModelAudioInfo::UserModelAudioInfo(QObject* parent)
    : QIdentityProxyModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this,
        [this](const QModelIndex&, int first, int last) { onRowsInserted(first, last); });
    // It must be the signal before the removal: once the rows are gone, their indexes no longer
    // lead to the users leaving.
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this,
        [this](const QModelIndex&, int first, int last) { onRowsAboutToBeRemoved(first, last); });
    // After a reset the participants of the old rows may be gone: the sets start again from the
    // rows then present.
    connect(this, &QAbstractItemModel::modelReset, this, &UserModelAudioInfo::onReset);
}

User* UserModelAudioInfo::userAt(int row) const
{
    return User::fromVariant(index(row, 0).data(Qt::DisplayRole));
}

void UserModelAudioInfo::onRowsInserted(int first, int last)
{
    bool counted = false;
    for (int row = first; row <= last; ++row) {
        User* user = userAt(row);
        if (!user) {
            continue;
        }
        if (user->audioDownstreamState() == User::Connected) {
            _connectedUsers.insert(user);
            counted = true;
        } else if (user->audioDownstreamState() == User::Error) {
            _erroredUsers.insert(user);
            counted = true;
        }
        connect(user, &User::audioDownstreamStateChanged, this,
            [this, user](User::AudioDownstreamState state) { updateUser(user, state); });
        _watched.append(user);
    }
    if (counted) {
        emitCounts();
    }
}

void UserModelAudioInfo::onRowsAboutToBeRemoved(int first, int last)
{
    bool found = false;
    for (int row = first; row <= last; ++row) {
        User* user = userAt(row);
        if (!user) {
            continue;
        }
        // remove() stands first so that it runs even when found is already true.
        found = _erroredUsers.remove(user) || found;
        found = _connectedUsers.remove(user) || found;
        disconnect(user, nullptr, this, nullptr);
        _watched.removeAll(user);
    }
    if (found) {
        emitCounts();
    }
}

void UserModelAudioInfo::onReset()
{
    // A QPointer turns null when its User is deleted, so only live ones are disconnected. Without
    // this step, a user still present after the reset would be connected twice.
    for (const QPointer<User>& user : std::as_const(_watched)) {
        if (user) {
            disconnect(user, nullptr, this, nullptr);
        }
    }
    _watched.clear();
    const bool hadCounts = !_connectedUsers.isEmpty() || !_erroredUsers.isEmpty();
    _connectedUsers.clear();
    _erroredUsers.clear();
    const int rows = rowCount();
    if (rows > 0) {
        onRowsInserted(0, rows - 1);
    }
    // onRowsInserted stays silent if it counts nobody, so a fall from 2 connected users to none
    // would go unreported without this.
    if (hadCounts) {
        emitCounts();
    }
}

void UserModelAudioInfo::updateUser(User* user, User::AudioDownstreamState state)
{
    switch (state) {
    case User::NoDownstream:
        _connectedUsers.remove(user);
        _erroredUsers.remove(user);
        break;
    case User::Connected:
        _connectedUsers.insert(user);
        _erroredUsers.remove(user);
        break;
    case User::Error:
        _connectedUsers.remove(user);
        _erroredUsers.insert(user);
        break;
    }
    emitCounts();
}

void UserModelAudioInfo::emitCounts()
{
    emit connectedCountChanged(connectedCount());
    emit audioErrorCountChanged(audioErrorCount());
}
