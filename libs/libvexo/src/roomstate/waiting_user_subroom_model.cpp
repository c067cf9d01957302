/*
 * Sorts the users of a proxy model into groups by subroom id and reports each group as a subroom
 * entry. Rows that are present at the start, inserted, changed or about to be removed are turned
 * into users and passed to one grouping routine, which updates the shared map and then publishes
 * or deletes the affected entries. A user enters the map only while in the waiting room, but once
 * listed is followed through later changes as well. The first user of a group supplies the data
 * published for it, so list order matters.
 */
#include "roomstate/waiting_user_subroom_model.h"

#include <QDebug>

#include "core/flog.h"
#include "roomstate/user.h"
#include "roomstate/user_proxy_model.h"

namespace {

// The temporary QDebug writes into the string and is destroyed at the end of its statement, so the
// text is complete before it is converted.
std::string debugText(const QModelIndex& index)
{
    QString text;
    QDebug(&text) << index;
    return text.toStdString();
}

} // namespace

WaitingUserSubroomModel::WaitingUserSubroomModel(QObject* parent)
    : SubroomModel(parent)
{
}

// Yields null when the index is invalid or its user role holds no User object; every caller has to
// check for that.
User* WaitingUserSubroomModel::userOf(const QModelIndex& index)
{
    return qobject_cast<User*>(index.data(Qt::UserRole).value<QObject*>());
}

void WaitingUserSubroomModel::setUserProxyModel(UserProxyModel* model)
{
    if (model == _userProxyModel) {
        return;
    }
    if (_userProxyModel) {
        // The lambda connections below use this object as their context, so this one call drops
        // them together with the sourceModelChanged connection.
        disconnect(_userProxyModel, nullptr, this, nullptr);
    }
    _userProxyModel = model;
    if (model) {
        initialFill();
        // The proxy may still be without a source model, in which case the fill above returns at
        // once; this connection repeats it when a source is set.
        connect(model, &QAbstractProxyModel::sourceModelChanged, this, &WaitingUserSubroomModel::initialFill,
            Qt::UniqueConnection);
        connect(model, &QAbstractItemModel::rowsInserted, this,
            [this, model](
                const QModelIndex& p, int f, int l) { handleUserProxyModelRowsInserted(p, f, l, model); });
        connect(model, &QAbstractItemModel::dataChanged, this,
            [this, model](const QModelIndex& tl, const QModelIndex& br, const QList<int>& roles) {
                handleUserProxyModelDataChanged(tl, br, roles, model);
            });
        // Removal is handled before it takes place because the user pointers are read from the
        // rows, which must still exist.
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this, model](const QModelIndex& p, int f, int l) {
                handleUserProxyModelRowsAboutToBeRemoved(p, f, l, model);
            });
    } else {
        _usersBySubroom.clear();
    }
    emit userProxyModelChanged();
}

void WaitingUserSubroomModel::initialFill()
{
    if (!_userProxyModel || !_userProxyModel->sourceModel()) {
        return;
    }
    for (int row = 0; row < _userProxyModel->rowCount(); ++row) {
        User* user = userOf(_userProxyModel->index(row, 0));
        if (!user) {
            FLOG_WARNING << "subroom casting failed for row" + std::to_string(row);
            continue;
        }
        if (user->inWaitingRoom() || !listedSubroomOf(user).isEmpty()) {
            manageSubroomForUser(user, false);
        }
    }
}

// Returns an invalid QVariant for an unknown id. The lookup uses constFind because operator[]
// would insert an empty group. The result is a snapshot of the list: later regrouping does not
// alter it, but the users themselves are shared pointers to the same objects.
QVariant WaitingUserSubroomModel::getUsersForSubroomId(QString subroomId)
{
    auto found = _usersBySubroom.constFind(subroomId);
    if (found == _usersBySubroom.constEnd()) {
        return {};
    }
    return QVariant::fromValue(*found);
}

// Searches the groups rather than asking the user, because the user's own subroom id may already
// have changed. Callers compare the two to detect a move, and take an empty result to mean not
// listed.
QString WaitingUserSubroomModel::listedSubroomOf(const User* user) const
{
    for (auto it = _usersBySubroom.cbegin(); it != _usersBySubroom.cend(); ++it) {
        if (it->contains(const_cast<User*>(user))) {
            return it.key();
        }
    }
    return {};
}

void WaitingUserSubroomModel::handleUserProxyModelRowsInserted(
    QModelIndex parent, int first, int last, UserProxyModel* model)
{
    if (!model) {
        FLOG_CRITICAL << "null model pointer provided." << flog::objField(this);
        return;
    }
    if (first < 0 || last < first) {
        FLOG_CRITICAL << "invalid range for rows inserted." << flog::objField(this)
                      << flog::field("first", first) << flog::field("last", last);
        return;
    }
    for (int row = first; row <= last; ++row) {
        User* user = userOf(model->index(row, 0, parent));
        if (!user) {
            FLOG_CRITICAL << "failed to retrieve user item for newly inserted rows." << flog::objField(this)
                          << flog::field("index", row);
            continue;
        }
        // A user already listed is processed even when the waiting flag is off, so a changed
        // subroom id still moves it.
        if (user->inWaitingRoom() || !listedSubroomOf(user).isEmpty()) {
            manageSubroomForUser(user, false);
        }
    }
    emit usersChanged();
}

void WaitingUserSubroomModel::handleUserProxyModelDataChanged(
    QModelIndex topLeft, QModelIndex bottomRight, QList<int>, UserProxyModel* model)
{
    if (!model) {
        FLOG_CRITICAL << "null model pointer provided." << flog::objField(this);
        return;
    }
    if (!topLeft.isValid() || !bottomRight.isValid() || topLeft.parent() != bottomRight.parent()) {
        FLOG_CRITICAL << "invalid indices passed to handleDataChanged." << flog::objField(this)
                      << flog::field("topLeft", debugText(topLeft))
                      << flog::field("bottomRight", debugText(bottomRight));
        return;
    }
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = model->index(row, 0, topLeft.parent());
        User* user = userOf(index);
        if (!user) {
            FLOG_CRITICAL << "failed to retrieve user item for updated row." << flog::objField(this)
                          << flog::field("index", debugText(index));
            continue;
        }
        if (user->inWaitingRoom() || !listedSubroomOf(user).isEmpty()) {
            manageSubroomForUser(user, false);
        }
    }
    // Sent once per batch, after all rows are processed, so listeners see the finished grouping.
    emit usersChanged();
}

void WaitingUserSubroomModel::handleUserProxyModelRowsAboutToBeRemoved(
    QModelIndex, int first, int last, UserProxyModel* model)
{
    if (!model) {
        FLOG_CRITICAL << "null model pointer provided." << flog::objField(this);
        return;
    }
    if (first < 0 || last < first) {
        FLOG_CRITICAL << "invalid range for rows about to be removed." << flog::objField(this)
                      << flog::field("first", first) << flog::field("last", last);
        return;
    }
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model->index(row, 0);
        User* user = userOf(index);
        if (!user) {
            FLOG_CRITICAL << "failed to retrieve user item for removed row." << flog::objField(this)
                          << flog::field("indexToRemove", debugText(index));
            continue;
        }
        if (user->inWaitingRoom() || !listedSubroomOf(user).isEmpty()) {
            manageSubroomForUser(user, true);
        }
    }
    emit usersChanged();
}

// The user passed in must be the first of its group, since its time becomes the group's sort
// value. For example, a time of 4294967301 (2^32 + 5) is published as 5.
void WaitingUserSubroomModel::publish(const User* user)
{
    // The low 32 bits of the time: groups are ordered by it as an unsigned number.
    subroomUpdate(
        SubroomInfo { user->subroomId(), QString(), quint32(quint64(user->stageAppearanceTime())) });
}

void WaitingUserSubroomModel::manageSubroomForUser(User* user, bool removeUser)
{
    FLOG_DEBUG << "manageSubroomForUser" << flog::objField(this) << flog::field("userId", user->id())
               << flog::field("userName", user->name()) << flog::field("subroomId", user->subroomId())
               << flog::field("removeUser", removeUser) << flog::field("selfUser", user->self());
    if (user->self()) {
        setCurrentSubroomId(removeUser ? QString() : user->subroomId());
    }
    const QString listed = listedSubroomOf(user);
    // Covers removal and moves. If A and B are listed under "r1" and A changes to "r2", A leaves
    // "r1", B becomes first and "r1" is published again with B's time; the block below then adds A
    // to "r2". Had A been alone, "r1" would be deleted.
    if (removeUser || (!listed.isEmpty() && listed != user->subroomId())) {
        for (auto it = _usersBySubroom.begin(); it != _usersBySubroom.end();) {
            it->removeAll(user);
            if (it->isEmpty()) {
                // The key is copied first because erase destroys the entry it belongs to.
                const QString key = it.key();
                it = _usersBySubroom.erase(it);
                subroomDelete(key);
            } else {
                publish(it->first());
                ++it;
            }
        }
    }
    if (!removeUser) {
        QList<User*>& list = _usersBySubroom[user->subroomId()];
        // Data changes arrive repeatedly for listed users; this check keeps each one in the group
        // once.
        if (!list.contains(user)) {
            list.append(user);
        }
        // Only the first user determines the published time, so updates of later ones need no
        // publishing.
        if (list.first() == user) {
            publish(user);
        }
    }
}
