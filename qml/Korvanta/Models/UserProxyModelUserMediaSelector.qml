import QtQuick
import qtvexo 1.0

// Everyone who shares media, spectators included.
UserProxyModelBase {
    includeSpectators: true
    filterFlagsUserAttribute: UserProxyModel.FilterFlagsUserAttributeScreensharing
}
