#pragma once

#include <ostream>

#include <QMetaType>
#include <QString>

// One subroom of a room. The lobby has the nil UUID as id.
struct SubroomInfo {
    QString id;
    QString name; // given by the moderators; empty when none was given
    quint32 sort = 0;

    bool operator==(const SubroomInfo& o) const { return id == o.id && name == o.name && sort == o.sort; }
    bool operator!=(const SubroomInfo& o) const { return !(*this == o); }
};

// "SubroomInfo{id=..,name=..,sort=..}"
std::ostream& operator<<(std::ostream& out, const SubroomInfo& info);

Q_DECLARE_METATYPE(SubroomInfo)
