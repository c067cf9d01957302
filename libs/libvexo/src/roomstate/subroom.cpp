/*
 * Holds one subroom's record and works out how it is named and ordered. update and setSuffix emit
 * a signal where a value really changes, and name and suffix both feed nameChangeMarkerChanged.
 * assignSubroomSuffixes has to run over the whole list first, because resolveSubroomName builds
 * the name of an unnamed group from its suffix.
 */
#include "roomstate/subroom.h"

#include <algorithm>

#include <QCoreApplication>

#include "core/flog.h"
#include "roomstate/room_info.h"

Subroom::Subroom(const SubroomInfo& info, QObject* parent)
    : QObject(parent)
    , _info(info)
{
    connect(this, &Subroom::nameChanged, this, &Subroom::nameChangeMarkerChanged);
    connect(this, &Subroom::suffixChanged, this, &Subroom::nameChangeMarkerChanged);
}

const QString& Subroom::lobbyId()
{
    return nilId();
}

void Subroom::update(const SubroomInfo& info)
{
    // The id is not compared or taken over; the caller has to pass the record of this subroom.
    if (info.name != _info.name) {
        _info.name = info.name;
        emit nameChanged();
    }
    if (info.sort != _info.sort) {
        _info.sort = info.sort;
        emit sortChanged();
    }
}

void Subroom::setSuffix(const QString& suffix)
{
    if (suffix == _suffix) {
        return;
    }
    _suffix = suffix;
    emit suffixChanged();
}

bool Subroom::lessThan(const Subroom* other) const
{
    if (isLobby() != other->isLobby()) {
        return isLobby();
    }
    // Compares the unsigned values: 4294967295 comes last here, although sort() gives it as -1.
    if (_info.sort != other->_info.sort) {
        return _info.sort < other->_info.sort;
    }
    return _info.id.compare(other->_info.id, Qt::CaseSensitive) < 0;
}

std::ostream& operator<<(std::ostream& out, const Subroom* subroom)
{
    out << "Subroom{";
    if (subroom) {
        out << subroom->info() << ",suffix=" << subroom->suffix();
    } else {
        out << "nullptr";
    }
    return out << "}";
}

namespace subroomHelpers {

QString resolveSubroomName(const Subroom* subroom, const QString& roomName)
{
    if (subroom->isLobby()) {
        return roomName;
    }
    if (!subroom->name().isEmpty()) {
        return subroom->name();
    }
    if (subroom->suffix().isEmpty()) {
        FLOG_DEBUG << "subroom suffix is empty" << flog::field("subroomId", subroom->id())
                   << flog::field("roomName", roomName);
    }
    return QCoreApplication::translate("subroom", "tr_subroom_format").arg(subroom->suffix());
}

void assignSubroomSuffixes(QList<Subroom*> subrooms)
{
    // The list is a copy, so the caller's order stays, but the pointers lead to the same subrooms,
    // which do receive the suffixes.
    std::stable_sort(
        subrooms.begin(), subrooms.end(), [](const Subroom* a, const Subroom* b) { return a->lessThan(b); });
    const auto unnamed = std::count_if(subrooms.begin(), subrooms.end(),
        [](const Subroom* s) { return !s->isLobby() && s->name().isEmpty(); });
    int k = 0;
    for (Subroom* subroom : subrooms) {
        if (subroom->isLobby() || !subroom->name().isEmpty()) {
            subroom->setSuffix(QString());
            continue;
        }
        ++k;
        // Named groups use up no letter. With 26 unnamed groups k runs from A to Z; with 27 they
        // all get numbers, 1 to 27.
        subroom->setSuffix(unnamed <= 26 ? QString(QChar('A' + k - 1)) : QString::number(k));
    }
}

} // namespace subroomHelpers
