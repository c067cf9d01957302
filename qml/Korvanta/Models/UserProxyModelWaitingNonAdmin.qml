import QtQuick
import qtvexo 1.0

// The waiting people a moderator has to admit: neither administrators nor moderators.
UserProxyModelWaitingAll {
    filterFlagsUserType: UserProxyModel.FilterFlagsUserTypeWaitingNonAdmin
}
