#pragma once

#include <QIdentityProxyModel>
#include <QList>
#include <QPointer>
#include <QSet>

#include "roomstate/user.h"

// An identity proxy over a participant model that counts the participants whose audio downstream
// is up and those whose audio downstream reports an error.
class UserModelAudioInfo : public QIdentityProxyModel {
    Q_OBJECT
    Q_PROPERTY(int connectedCount READ connectedCount NOTIFY connectedCountChanged)
    Q_PROPERTY(int audioErrorCount READ audioErrorCount NOTIFY audioErrorCountChanged)

public:
    explicit UserModelAudioInfo(QObject* parent = nullptr);

    int connectedCount() const { return int(_connectedUsers.size()); }
    int audioErrorCount() const { return int(_erroredUsers.size()); }

signals:
    void connectedCountChanged(int connectedCount);
    void audioErrorCountChanged(int audioErrorCount);

private:
    User* userAt(int row) const;
    void onRowsInserted(int first, int last);
    void onRowsAboutToBeRemoved(int first, int last);
    void onReset();
    void updateUser(User* user, User::AudioDownstreamState state);
    void emitCounts();

    QSet<User*> _connectedUsers;
    QSet<User*> _erroredUsers;
    QList<QPointer<User>> _watched;
};
