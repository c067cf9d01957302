/*
 * Holds the user's rights as a plain record and as an object whose read-only properties QML can
 * bind to. New rights enter through update(), which changes the stored record and emits the
 * matching signals.
 */
#pragma once

#include <QMetaType>
#include <QObject>

// The logged-in user's company-level rights, as the authentication service reports them.
struct BackendPermissionsInfo {
    // All rights start as denied, so a default record grants nothing.
    bool userShow = false;
    bool userList = false;
    bool userAdmin = false;
    bool roomCreate = false;
    bool roomAdmin = false;
    bool manageCompany = false;
};

// Must follow the complete struct at global scope; it lets QVariant hold the record.
Q_DECLARE_METATYPE(BackendPermissionsInfo)

class BackendPermissions : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool userShow READ userShow NOTIFY userShowChanged)
    Q_PROPERTY(bool userList READ userList NOTIFY userListChanged)
    Q_PROPERTY(bool userAdmin READ userAdmin NOTIFY userAdminChanged)
    Q_PROPERTY(bool roomCreate READ roomCreate NOTIFY roomCreateChanged)
    Q_PROPERTY(bool roomAdmin READ roomAdmin NOTIFY roomAdminChanged)
    Q_PROPERTY(bool manageCompany READ manageCompany NOTIFY manageCompanyChanged)
    Q_PROPERTY(bool canReadUserNames READ canReadUserNames NOTIFY canReadUserNamesChanged)

public:
    explicit BackendPermissions(QObject* parent = nullptr);

    bool userShow() const { return _info.userShow; }
    bool userList() const { return _info.userList; }
    bool userAdmin() const { return _info.userAdmin; }
    bool roomCreate() const { return _info.roomCreate; }
    bool roomAdmin() const { return _info.roomAdmin; }
    bool manageCompany() const { return _info.manageCompany; }
    bool canReadUserNames() const { return _canReadUserNames; }

public slots:
    // Being a slot with a registered argument type, it can also be reached through a queued
    // connection, which delivers a copy of the record.
    void update(const BackendPermissionsInfo& info);

signals:
    void userShowChanged();
    void userListChanged();
    void userAdminChanged();
    void roomCreateChanged();
    void roomAdminChanged();
    void manageCompanyChanged();
    void canReadUserNamesChanged();

private:
    BackendPermissionsInfo _info;
    // Cached so that update() can tell whether the derived value changed. False matches the
    // all-denied record above, so a first update without user rights emits nothing for it.
    bool _canReadUserNames = false;
};
