#pragma once

// One row per presence of a directory user in a room (a user in two rooms gives two rows, a user
// in no room none), following the user model's additions, removals and each user's room changes;
// and the sorting, filtering view QML lists a room's people and the directory search through.

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include "directory/platform_user.h"
#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

class PlatformUserModel;

class FlatPlatformUserModel : public ItemModelBase {
    Q_OBJECT
    // Counts up on every change of any room's number of people: a binding that reads it before
    // userCountInRoom() is evaluated again when people come and go.
    Q_PROPERTY(int roomUserCountsRevision READ roomUserCountsRevision NOTIFY roomUserCountsChanged)

public:
    FlatPlatformUserModel(PlatformUserModel* userModel, QObject* parent);
    ~FlatPlatformUserModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    const QList<PlatformUserWithRoom*>& items() const { return _items.items(); }

    // How many rows are in the room (its people, in any of its groups), from a count kept as rows
    // come and go: the same number as a proxy filtered on the room alone, without one.
    Q_INVOKABLE int userCountInRoom(const QString& roomId) const { return _roomUserCounts.value(roomId); }
    int roomUserCountsRevision() const { return _roomUserCountsRevision; }

signals:
    void roomUserCountsChanged();

private slots:
    void addUsers(QList<PlatformUser*> users);
    void removeUsers(QStringList userIds);
    void onItemDataChanged();

private:
    void followUserRooms(PlatformUser* user);
    bool addUserRooms(PlatformUser* user);
    bool pruneUserRooms(PlatformUser* user);

    void countRows(int first, int last, int step);
    void recountRooms();

    QMap<QString, QStringList> _userRoomIds;
    ModelItemList<PlatformUserWithRoom*> _items;
    QHash<QString, int> _roomUserCounts;
    int _roomUserCountsRevision = 0;
};

class FlatPlatformUserProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
    Q_PROPERTY(QString filterRoomId READ filterRoomId WRITE setFilterRoomId NOTIFY filterRoomIdChanged)
    Q_PROPERTY(
        QString filterSubroomId READ filterSubroomId WRITE setFilterSubroomId NOTIFY filterSubroomIdChanged)
    Q_PROPERTY(QString filterString READ filterString WRITE setFilterString NOTIFY filterStringChanged)
    Q_PROPERTY(QStringList excludedUserIds READ excludedUserIds WRITE setExcludedUserIds NOTIFY
            excludedUserIdsChanged)
    Q_PROPERTY(bool showResultsOnEmptyFilterString READ showResultsOnEmptyFilterString WRITE
            setShowResultsOnEmptyFilterString NOTIFY showResultsOnEmptyFilterStringChanged)

public:
    explicit FlatPlatformUserProxyModel(QObject* parent = nullptr);

    QString filterRoomId() const { return _filterRoomId; }
    QString filterSubroomId() const { return _filterSubroomId; }
    QString filterString() const { return _filterString; }
    QStringList excludedUserIds() const { return _excludedUserIds; }
    bool showResultsOnEmptyFilterString() const { return _showResultsOnEmptyFilterString; }
    void setFilterRoomId(const QString& value);
    void setFilterSubroomId(const QString& value);
    void setFilterString(const QString& value);
    void setExcludedUserIds(const QStringList& value);
    void setShowResultsOnEmptyFilterString(bool value);

    // Only a FlatPlatformUserModel (or none); anything else is refused with an error record.
    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void filterRoomIdChanged(QString filterRoomId);
    void filterSubroomIdChanged(QString filterSubroomId);
    void filterStringChanged(QString filterString);
    void excludedUserIdsChanged(QStringList excludedUserIds);
    void showResultsOnEmptyFilterStringChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // The item of a source index, read straight from the flat model's rows: the same pointer its
    // display data holds, without a QVariant and a cast per call (the sort calls this twice per
    // comparison).
    const PlatformUserWithRoom* itemAt(const QModelIndex& sourceIndex) const;

    QString _filterRoomId;
    QString _filterSubroomId;
    QString _filterString;
    // The "name city" text of a user as the search reads it, folded once instead of once per
    // search. It is current while `name` and `city` still point at the user's string data: a
    // renamed user holds new data, and data held here cannot change in place.
    struct SearchText {
        QString name;
        QString city;
        QString text;
        QString folded; // null when the text cannot be folded unit by unit
    };
    bool matchesFilterWords(const PlatformUser* user) const;

    // _filterString split once per change instead of once per row, as is and folded (null when
    // a word cannot be folded).
    QStringList _filterWords;
    QStringList _foldedFilterWords;
    mutable QHash<const PlatformUser*, SearchText> _searchTexts;
    QList<QMetaObject::Connection> _sourceConnections;
    QStringList _excludedUserIds;
    bool _showResultsOnEmptyFilterString = true;
};
