/*
 * Applies a new set of rights to the stored one and emits a signal for each right that differs,
 * then derives canReadUserNames from the result.
 */
#include "roomstate/backend_permissions.h"

#include "core/flog.h"

BackendPermissions::BackendPermissions(QObject* parent)
    : QObject(parent)
{
}

void BackendPermissions::update(const BackendPermissionsInfo& info)
{
    struct Flag {
        bool BackendPermissionsInfo::*member;
        void (BackendPermissions::*signal)();
        const char* message;
        const char* key;
    };
    // One row ties a right to its signal and log texts. The table is shared by all instances and
    // holds no state. A new right needs a row here, or update() never copies it and its getter
    // stays false.
    static const Flag flags[] = {
        { &BackendPermissionsInfo::userShow, &BackendPermissions::userShowChanged,
            "userShow permission changed", "userShow" },
        { &BackendPermissionsInfo::userList, &BackendPermissions::userListChanged,
            "userList permission changed", "userList" },
        { &BackendPermissionsInfo::userAdmin, &BackendPermissions::userAdminChanged,
            "userAdmin permission changed", "userAdmin" },
        { &BackendPermissionsInfo::roomCreate, &BackendPermissions::roomCreateChanged,
            "roomCreate permission changed", "roomCreate" },
        { &BackendPermissionsInfo::roomAdmin, &BackendPermissions::roomAdminChanged,
            "roomAdmin permission changed", "roomAdmin" },
        { &BackendPermissionsInfo::manageCompany, &BackendPermissions::manageCompanyChanged,
            "manageCompany permission changed", "manageCompany" },
    };
    for (const Flag& flag : flags) {
        if (info.*flag.member != _info.*flag.member) {
            _info.*flag.member = info.*flag.member;
            // The new value is stored first, so a directly connected handler reads it. Rights in
            // later rows, and canReadUserNames, still have their old values at this point.
            emit(this->*flag.signal)();
            FLOG_DEBUG << flag.message << flog::objField(this) << flog::field(flag.key, _info.*flag.member);
        }
    }
    // Computed after the loop, from the complete new set. If userShow goes from true to false
    // while userList goes from false to true, both of their signals fire, but canRead stays true
    // and canReadUserNamesChanged does not.
    const bool canRead = _info.userShow || _info.userList || _info.userAdmin;
    if (canRead != _canReadUserNames) {
        _canReadUserNames = canRead;
        emit canReadUserNamesChanged();
    }
}
