/*
 * Holds the room's users and tracks which of them is self. Stream data comes in through the public
 * slots, and the results go out as signals that QML and other objects can follow. Requests made on
 * a User leave as the modify signals and requestHandStateChange, so whoever connects to those has
 * to carry them out.
 */
#pragma once

#include <QList>
#include <QStringList>

#include "media/media_stream_info.h"
#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/user.h"
#include "roomstate/user_info.h"
#include "shutdown/shutdown_handler.h"

// The people in the room, one User per row in arrival order, with the local user as the self
// user. Fed from the user stream; turns a User's permission and hand requests into signals that
// carry its id. Keeps every user's inSameSubroom flag.
class UserModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(User* self READ self NOTIFY selfChanged)

public:
    UserModel(ShutdownRegistry* registry, QObject* parent);
    ~UserModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Null until a self user has arrived and again after it has left.
    User* self() const { return _self; }
    Q_INVOKABLE User* getUserById(QString id);
    const QList<User*>& users() const { return _users.items(); }

signals:
    void userAdded(User* user);
    // Emitted after the users have been taken from the list, so the ids no longer lead to them
    // through getUserById.
    void usersRemoved(QStringList ids);
    void selfChanged(User* user);
    void modifyUserPermissionFlag(QString userId, UserPermissionType permType, bool permValue);
    void modifyCloneUserPermissionFlag(QString userId, UserPermissionType permType, bool permValue);
    void requestHandStateChange(QString userId, UserHandState::State handState);
    // Carries an empty id when there is no self user.
    void selfSubroomIdChanged(QString subroomId);
    void jitterBufferDepthWarning(int jitterBufferDepth);

public slots:
    void userUpdate(UserInfo userInfo, QList<MediaStreamInfo> streams = {});
    void userLeft(QString id);
    void clearUsers();
    void setUserTalking(QString id, bool isTalking);
    void selfUserDowngraded();

private slots:
    void onPermissionChangeDesired(UserPermissionType permType, bool permValue);
    void onRequestHandStateChange(const User* user, UserHandState::State handState);
    void reevalUserInSameSubroom();
    void itemDataChanged();

private:
    void setSelf(User* user);
    void userDataChanged(User* user);
    void reevalUserInSameSubroom(User* user);
    void permissionChangeDesired(User* user, UserPermissionType permType, bool permValue);
    void modifyUsersInSameSubroom();
    QString selfSubroomId() const { return _self ? _self->subroomId() : QString(); }

    // Null when the model was built without a registry.
    ShutdownMonitor* _monitor = nullptr;
    ModelItemList<User*> _users;
    // Also held in _users, except briefly in userLeft and clearUsers, which take the user out
    // before they call setSelf(nullptr).
    User* _self = nullptr;
    bool _pendingSelfDowngrade = false;
};
