#pragma once

#include <chrono>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "roomstate/user.h"
#include "roomstate/user_proxy_model.h"

// Keeps one selected participant of a user list; can pick the top row while the list fills up and
// drops the selection when that participant leaves the list. Holds neither the list nor the
// participant: both are weak pointers.
class UserSelector : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool autoSelectUser READ autoSelectUser WRITE setAutoSelectUser NOTIFY autoSelectUserChanged)
    Q_PROPERTY(User* selectedUser READ selectedUser NOTIFY selectedUserChanged)
    Q_PROPERTY(UserProxyModel* model READ model WRITE setModel NOTIFY modelChanged)

public:
    static constexpr std::chrono::milliseconds defaultFillWindow { 1000 };

    explicit UserSelector(QObject* parent = nullptr);

    bool autoSelectUser() const { return _autoSelectUser; }
    User* selectedUser() const { return _selectedUser; }
    UserProxyModel* model() const { return _model; }
    void setAutoSelectUser(bool value);
    void setModel(UserProxyModel* model);

    Q_INVOKABLE int firstNonSelfIndex();
    Q_INVOKABLE void deselectUser();

    // Test seam: the fill window (1000 ms).
    QTimer& fillWindow() { return _fillWindow; }

public slots:
    void selectIndex(int index);
    void selectIndex();
    void selectUser(User* user);

signals:
    void autoSelectUserChanged();
    void selectedUserChanged();
    void modelChanged();

private:
    User* userAt(int row) const;

    bool _autoSelectUser = true;
    QPointer<User> _selectedUser;
    QPointer<UserProxyModel> _model;
    QTimer _fillWindow;
};
