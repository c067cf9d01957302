#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QVariant>

#include "roomstate/subroom_model.h"

class User;
class UserProxyModel;

// The waiting groups as subroom items: one per waiting subroom holding at least one waiting
// participant, fed from a participant list; a group is ordered by its first member's stage
// appearance time.
class WaitingUserSubroomModel : public SubroomModel {
    Q_OBJECT
    Q_PROPERTY(UserProxyModel* userProxyModel READ userProxyModel WRITE setUserProxyModel NOTIFY
            userProxyModelChanged)

public:
    explicit WaitingUserSubroomModel(QObject* parent = nullptr);

    UserProxyModel* userProxyModel() const { return _userProxyModel; }
    void setUserProxyModel(UserProxyModel* model);

    Q_INVOKABLE QVariant getUsersForSubroomId(QString subroomId);

signals:
    void userProxyModelChanged();
    void usersChanged();

private slots:
    void handleUserProxyModelRowsInserted(QModelIndex parent, int first, int last, UserProxyModel* model);
    void handleUserProxyModelDataChanged(
        QModelIndex topLeft, QModelIndex bottomRight, QList<int> roles, UserProxyModel* model);
    void handleUserProxyModelRowsAboutToBeRemoved(
        QModelIndex parent, int first, int last, UserProxyModel* model);

private:
    void initialFill();
    void manageSubroomForUser(User* user, bool removeUser);
    QString listedSubroomOf(const User* user) const;
    void publish(const User* user);
    static User* userOf(const QModelIndex& index);

    QPointer<UserProxyModel> _userProxyModel;
    QMap<QString, QList<User*>> _usersBySubroom;
};

Q_DECLARE_METATYPE(QList<User*>)
