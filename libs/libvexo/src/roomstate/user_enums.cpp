/*
 * Prints a UserPermissionType by name, which it needs because it isn't a meta-enum like the
 * others.
 */
#include "roomstate/user_enums.h"

std::ostream& operator<<(std::ostream& out, UserPermissionType type)
{
    switch (type) {
    case UserPermissionType::Vip:
        return out << "Vip";
    case UserPermissionType::Screenshare:
        return out << "Screenshare";
    case UserPermissionType::Audio:
        return out << "Audio";
    case UserPermissionType::Video:
        return out << "Video";
    case UserPermissionType::Chat:
        return out << "Chat";
    case UserPermissionType::Join:
        return out << "Join";
    }
    // Reached only by a number without an enumerator, such as 6 cast to the type.
    return out << "unknown UserPermissionType";
}
