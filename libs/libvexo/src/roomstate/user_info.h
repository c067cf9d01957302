#pragma once

#include <ostream>

#include <QMetaType>
#include <QString>

#include "roomstate/user_enums.h"

// One participant as the user stream reports it. Equality compares every field.
struct UserInfo {
    QString id;
    bool self = false;
    bool fake = false;
    bool clone = false; // a local copy made by the debug clone provider; never set by the stream
    bool vip = false;
    bool admin = false;
    bool canPromote = false;
    bool canScreenshare = false;
    bool audioAllowed = false;
    bool videoAllowed = false;
    bool chatAllowed = false;
    bool joinAllowed = false;
    bool inWaitingRoom = false;
    qint64 stageAppearanceTime = 0; // ms since the epoch
    UserHandState::State handState = UserHandState::Hidden;
    qint64 handStateChangeTime = 0; // ms since the epoch
    UserSource::Type source = UserSource::Unknown;
    QString name;
    QString city;
    QString initials;
    QString subroomId;
    UserBandwidthMode::Mode bandwidthMode = UserBandwidthMode::Unknown;
    UserState::Enum state = UserState::Unknown;

    bool operator==(const UserInfo& other) const;
    bool operator!=(const UserInfo& other) const { return !(*this == other); }
};

// "UserInfo{id=..,source=..,flags={self+audio},stageAppearanceTime=..,handState=..}"
std::ostream& operator<<(std::ostream& out, const UserInfo& info);

Q_DECLARE_METATYPE(UserInfo)
