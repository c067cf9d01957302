/*
 * Stores the favourite rooms as one string list setting. A change reads the whole list, edits a
 * copy and writes it back through the setting; queries read the setting again each time, so no
 * second copy can go stale.
 */
#include "directory/favorite_room_manager.h"

#include <QVariant>

#include "settings/dyn_settings.h"
#include "settings/setting.h"

FavoriteRoomManager::FavoriteRoomManager(const QString& fileName, QObject* parent)
    : QObject(parent)
    , _dynSettings(new DynSettings(fileName, this))
    , _setting(new Setting(QStringLiteral("FavoriteRooms"), Setting::StringList, _dynSettings))
{
    _dynSettings->addSetting(_setting);
}

QStringList FavoriteRoomManager::favorites() const
{
    if (_dynSettings->count() == 0) {
        return {};
    }
    return _setting->value().toStringList();
}

bool FavoriteRoomManager::isFavorite(const QString& roomId) const
{
    // An empty id is never a favourite, and setFavorite() ignores it too.
    if (roomId.isEmpty()) {
        return false;
    }
    return favorites().contains(roomId, Qt::CaseSensitive);
}

void FavoriteRoomManager::setFavorite(const QString& roomId, bool favorite)
{
    if (roomId.isEmpty()) {
        return;
    }
    QStringList list = favorites();
    const bool present = list.contains(roomId, Qt::CaseSensitive);
    if (favorite == present) {
        return;
    }
    if (favorite) {
        list.append(roomId);
    } else {
        // Removes repeated entries as well, should the stored list hold the id more than once.
        list.removeAll(roomId);
    }
    _setting->setValue(QVariant(list));
}
