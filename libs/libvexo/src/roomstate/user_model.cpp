/*
 * Keeps one User object per participant in step with the user stream. userUpdate either refreshes
 * the known User under that id or creates, connects and announces a new one; userLeft and
 * clearUsers take users out and delete them later. A change of self goes through setSelf, which
 * then recomputes inSameSubroom for the others. A User's wish to change a permission or a hand is
 * checked against the list and sent on as a signal with the user's id, without being applied here.
 */
#include "roomstate/user_model.h"

#include "core/flog.h"
#include "roomstate/log_fields.h"

// Without a registry there is no monitor, and userUpdate then never treats the room as shutting
// down.
UserModel::UserModel(ShutdownRegistry* registry, QObject* parent)
    : ItemModelBase(QStringLiteral("user"), parent)
    , _monitor(registry ? new ShutdownMonitor(*registry, this) : nullptr)
    , _users(this)
{
}

UserModel::~UserModel() = default;

int UserModel::rowCount(const QModelIndex& parent) const
{
    return _users.rowCount(parent);
}

QVariant UserModel::data(const QModelIndex& index, int) const
{
    return _users.itemData(index);
}

User* UserModel::getUserById(QString id)
{
    return _users.getItemById(id);
}

void UserModel::userUpdate(UserInfo userInfo, QList<MediaStreamInfo> streams)
{
    if (_monitor && _monitor->isShuttingDown()) {
        return;
    }
    // A repeated id updates the same object, so pointers to it stay valid and userAdded isn't
    // emitted again.
    if (User* known = _users.getItemById(userInfo.id)) {
        known->setUserInfo(userInfo);
        known->updateStreams(streams);
        return;
    }
    auto* user = new User(userInfo, streams, this);
    // The handlers get the user from the connection: QObject::sender() walks every connection to
    // the model, which grows with the room.
    connect(user, &User::permissionChangeDesired, this,
        [this, user](UserPermissionType type, bool value) { permissionChangeDesired(user, type, value); });
    connect(user, &User::requestHandStateChange, this,
        [this, user](UserHandState::State state) { onRequestHandStateChange(user, state); });
    // The row keeps the same User when a property changes, so the row itself has to be reported as
    // changed for proxies that filter on such properties to look again.
    const auto rowChanged = [this, user] { userDataChanged(user); };
    for (auto signal :
        { &User::vipChanged, &User::adminChanged, &User::nameChanged, &User::cityChanged, &User::stateChanged,
            &User::handStateChangeTimeChanged, &User::spectatorChanged, &User::stageAppearanceTimeChanged }) {
        connect(user, signal, this, rowChanged);
    }
    connect(user, &User::handStateChanged, this, rowChanged);
    connect(user, &User::subroomIdChanged, this, rowChanged);
    connect(user, &User::screensharingChanged, this, rowChanged);
    connect(user, &User::hasFaceVideoChanged, this, rowChanged);
    connect(user, &User::subroomIdChanged, this, [this, user] { reevalUserInSameSubroom(user); });
    if (!userInfo.self) {
        // Only the others' audio is watched for jitter-buffer warnings.
        const auto relayWarnings = [this](UserMedia* media) {
            if (media) {
                connect(media, &UserMedia::jitterBufferDepthWarning, this, &UserModel::jitterBufferDepthWarning);
            }
        };
        // The media present now is connected at once, a later one through audioMediaChanged. The
        // null check in the lambda covers a user without audio media.
        relayWarnings(user->audioMedia());
        connect(user, &User::audioMediaChanged, this, relayWarnings);
    }

    _users.addItem(user, user->id());
    emit userAdded(user);
    emit sizeChanged();

    if (userInfo.self) {
        setSelf(user);
    } else {
        // Until the self user arrives, selfSubroomId() is empty, so a user in subroom "a" gets
        // false; setSelf corrects that once self turns out to be in "a".
        user->setInSameSubroom(user->subroomId() == selfSubroomId());
    }
}

void UserModel::userLeft(QString id)
{
    User* user = _users.takeItem(id);
    if (!user) {
        return;
    }
    emit usersRemoved({ id });
    user->deleteLater();
    emit sizeChanged();
    // deleteLater deletes only on return to the event loop, so the user can still be used here,
    // though the list no longer holds it.
    if (user->self()) {
        user->setHandState(UserHandState::Lowered);
        user->setDowngradedToSpectator(false);
        setSelf(nullptr);
    }
}

void UserModel::clearUsers()
{
    const QList<User*> taken = _users.takeAllItems();
    QStringList ids;
    for (User* user : taken) {
        ids.append(user->id());
        FLOG_DEBUG << "clear users" << flog::objField(this) << printedField("user", user);
        user->deleteLater();
    }
    if (!ids.isEmpty()) {
        emit usersRemoved(ids);
    }
    emit sizeChanged();
    // The old self object still exists here, as its deletion is deferred, so setSelf can
    // disconnect from it.
    setSelf(nullptr);
}

void UserModel::setUserTalking(QString id, bool isTalking)
{
    if (User* user = _users.getItemById(id)) {
        user->setTalking(isTalking);
        return;
    }
    FLOG_WARNING << "user not found in user model" << flog::objField(this)
                 << flog::field("isTalking", isTalking) << flog::field("id", id);
}

void UserModel::selfUserDowngraded()
{
    if (_self) {
        _self->setDowngradedToSpectator(true);
    } else {
        // The downgrade can come before the self user does; setSelf then applies it and resets the
        // flag.
        _pendingSelfDowngrade = true;
    }
}

void UserModel::setSelf(User* user)
{
    if (_self && user) {
        FLOG_ERROR << "received self user while having another self user" << flog::objField(this)
                   << printedField("prev", _self) << printedField("new", user);
    }
    if (user == _self) {
        return;
    }
    if (_self) {
        disconnect(_self, nullptr, this, nullptr);
    }
    // Set before the signals, so that their handlers already read the new self.
    _self = user;
    FLOG_INFO << "self user changed" << flog::objField(this) << printedField("self", _self);
    emit selfChanged(_self);
    if (_self) {
        _self->setDowngradedToSpectator(_pendingSelfDowngrade);
        _pendingSelfDowngrade = false;
        _self->setInSameSubroom(true);
        connect(_self, &User::subroomIdChanged, this, &UserModel::selfSubroomIdChanged);
        emit selfSubroomIdChanged(_self->subroomId());
    } else {
        emit selfSubroomIdChanged(QString());
    }
    modifyUsersInSameSubroom();
}

void UserModel::modifyUsersInSameSubroom()
{
    const QString subroomId = selfSubroomId();
    for (User* user : _users.items()) {
        if (!user->self()) {
            user->setInSameSubroom(user->subroomId() == subroomId);
        }
    }
}

void UserModel::reevalUserInSameSubroom()
{
    reevalUserInSameSubroom(qobject_cast<User*>(sender()));
}

void UserModel::reevalUserInSameSubroom(User* user)
{
    if (!user) {
        return;
    }
    // A move by self from "a" to "b" turns the flag off for users in "a" and on for those in "b";
    // a move by anyone else affects only that user.
    if (user == _self) {
        modifyUsersInSameSubroom();
        return;
    }
    user->setInSameSubroom(user->subroomId() == selfSubroomId());
}

void UserModel::itemDataChanged()
{
    userDataChanged(qobject_cast<User*>(sender()));
}

void UserModel::userDataChanged(User* user)
{
    if (!user) {
        return;
    }
    _users.notifyItemChanged(user->id());
}

void UserModel::onPermissionChangeDesired(UserPermissionType permType, bool permValue)
{
    permissionChangeDesired(qobject_cast<User*>(sender()), permType, permValue);
}

void UserModel::permissionChangeDesired(User* user, UserPermissionType permType, bool permValue)
{
    // Compares the object, not just the id: a User already taken out can still emit until it is
    // deleted, and its id may by then belong to a new object.
    if (!user || _users.getItemById(user->id()) != user) {
        FLOG_WARNING << "user object is no longer valid" << flog::objField(this) << printedField("user", user)
                     << flog::field("permType", permType) << flog::field("permValue", permValue);
        return;
    }
    if (user->clone()) {
        emit modifyCloneUserPermissionFlag(user->id(), permType, permValue);
    } else {
        emit modifyUserPermissionFlag(user->id(), permType, permValue);
    }
}

void UserModel::onRequestHandStateChange(const User* user, UserHandState::State handState)
{
    if (!user || _users.getItemById(user->id()) != user) {
        FLOG_WARNING << "user object is no longer valid" << flog::objField(this) << printedField("user", user)
                     << flog::field("handState", handState);
        return;
    }
    emit requestHandStateChange(user->id(), handState);
}
