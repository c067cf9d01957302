#pragma once

#include <ostream>

#include <QList>
#include <QObject>
#include <QString>

#include "roomstate/subroom_info.h"

// One subroom of a room as QML shows it: the lobby, or a group that may be named by the
// moderators; unnamed groups get a letter or number suffix.
class Subroom : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(int sort READ sort NOTIFY sortChanged)
    Q_PROPERTY(bool isLobby READ isLobby CONSTANT)
    Q_PROPERTY(QString nameChangeMarker READ nameChangeMarker NOTIFY nameChangeMarkerChanged)

public:
    Subroom(const SubroomInfo& info, QObject* parent);

    static const QString& lobbyId();

    const SubroomInfo& info() const { return _info; }
    QString id() const { return _info.id; }
    QString name() const { return _info.name; }
    int sort() const { return int(_info.sort); }
    quint32 sortValue() const { return _info.sort; }
    bool isLobby() const { return _info.id == lobbyId(); }
    QString nameChangeMarker() const { return QString(); }
    QString suffix() const { return _suffix; }

    void update(const SubroomInfo& info);
    void setSuffix(const QString& suffix);

    // The subroom order: the lobby first, then by sort (unsigned), then by id (case-sensitive).
    bool lessThan(const Subroom* other) const;

signals:
    void nameChanged();
    void sortChanged();
    void suffixChanged();
    void nameChangeMarkerChanged();

private:
    SubroomInfo _info;
    QString _suffix;
};

// "Subroom{SubroomInfo{...},suffix=..}", "Subroom{nullptr}"
std::ostream& operator<<(std::ostream& out, const Subroom* subroom);

namespace subroomHelpers {
// The display name: the room name for the lobby, the given name, else "Group %1" (translated,
// context "subroom") with the suffix.
QString resolveSubroomName(const Subroom* subroom, const QString& roomName);
// Sorts a copy by the subroom order and gives unnamed groups A to Z, or numbers past 26 of them.
void assignSubroomSuffixes(QList<Subroom*> subrooms);
} // namespace subroomHelpers
