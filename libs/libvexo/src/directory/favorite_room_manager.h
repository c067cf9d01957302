#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class DynSettings;
class Setting;

// The persistent set of favourite room ids, kept in its own settings file in the order the rooms
// were marked. Ids compare exactly (case-sensitive). Main thread only.
class FavoriteRoomManager : public QObject {
    Q_OBJECT

public:
    FavoriteRoomManager(const QString& fileName, QObject* parent);

    bool isFavorite(const QString& roomId) const;
    // Writes the list only when it changes.
    void setFavorite(const QString& roomId, bool favorite);

private:
    QStringList favorites() const;

    DynSettings* _dynSettings = nullptr;
    Setting* _setting = nullptr;
};
