/*
 * Compares two participant records and prints one for the log.
 */
#include "roomstate/user_info.h"

#include <QDateTime>

#include "core/flog.h"

// The list is written by hand: a field added to UserInfo but not here would let two records that
// differ only in it count as equal.
bool UserInfo::operator==(const UserInfo& o) const
{
    return id == o.id && self == o.self && fake == o.fake && clone == o.clone && vip == o.vip
        && admin == o.admin && canPromote == o.canPromote && canScreenshare == o.canScreenshare
        && audioAllowed == o.audioAllowed && videoAllowed == o.videoAllowed && chatAllowed == o.chatAllowed
        && joinAllowed == o.joinAllowed && inWaitingRoom == o.inWaitingRoom
        && stageAppearanceTime == o.stageAppearanceTime && handState == o.handState
        && handStateChangeTime == o.handStateChangeTime && source == o.source && name == o.name
        && city == o.city && initials == o.initials && subroomId == o.subroomId
        && bandwidthMode == o.bandwidthMode && state == o.state;
}

std::ostream& operator<<(std::ostream& out, const UserInfo& info)
{
    out << "UserInfo{id=" << info.id << ",source=" << info.source << ",flags={";
    // The flags print in the order of this table, not that of the struct; inWaitingRoom, name and
    // city don't appear in the text.
    const std::pair<bool, const char*> flags[] = {
        { info.self, "self" },
        { info.admin, "admin" },
        { info.canPromote, "promote" },
        { info.audioAllowed, "audio" },
        { info.videoAllowed, "video" },
        { info.chatAllowed, "chat" },
        { info.joinAllowed, "join" },
        { info.canScreenshare, "screen" },
        { info.vip, "vip" },
        { info.fake, "fakeUser" },
        { info.clone, "clone" },
    };
    bool first = true;
    for (const auto& [set, name] : flags) {
        if (set) {
            // The plus goes before each name but the first: self and audioAllowed give
            // "self+audio", and no flags at all give empty braces.
            out << (first ? "" : "+") << name;
            first = false;
        }
    }
    out << "},stageAppearanceTime=" << QDateTime::fromMSecsSinceEpoch(info.stageAppearanceTime)
        << ",handState=" << info.handState << "}";
    return out;
}
