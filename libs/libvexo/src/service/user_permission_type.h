/*
 * Names the flags, prints them as text, and registers the type so that a flag can travel in a
 * QVariant.
 */
#pragma once

// The per-user permission flags a moderator switches in a room.

#include <ostream>

#include <QMetaType>

enum class UserPermissionType { Vip = 0, Screenshare = 1, Audio = 2, Video = 3, Chat = 4, Join = 5 };

inline std::ostream& operator<<(std::ostream& out, UserPermissionType type)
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
    // Without a default case, compilers can warn about an enumerator that lacks a label. A number
    // cast from outside the enum, such as 6, ends here.
    return out << "unknown UserPermissionType";
}

Q_DECLARE_METATYPE(UserPermissionType)
