import QtQuick
import qtvexo 1.0

// The VIPs among the participants.
UserProxyModelBase {
    filterFlagsUserAttribute: UserProxyModel.FilterFlagsUserAttributeVIP
}
