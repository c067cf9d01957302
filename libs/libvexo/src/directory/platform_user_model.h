/*
 * Offers people as rows of objects that keep their identity while their data changes, so views can
 * hold on to a PlatformUser between updates. Batches enter through the model's public slots, and
 * the added and removed signals follow once the rows have changed. The proxy sits on top, takes
 * its data from the model's rows and has its own filter settings.
 */
#pragma once

// Every person of the company directory, one row per PlatformUser keyed by id, with the logged-in
// user's object at hand; and the sorting, filtering view QML lists people through.

#include <QList>
#include <QString>
#include <QStringList>

#include "directory/platform_user.h"
#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

class RoomModel;

// Creates the PlatformUser objects as its own children and schedules their deletion when their ids
// are removed.
class PlatformUserModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(PlatformUser* selfUser READ selfUser NOTIFY selfUserChanged)

public:
    PlatformUserModel(RoomModel* roomModel, QObject* parent);
    ~PlatformUserModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Null while no self user id is set or that person has no row.
    PlatformUser* selfUser() const { return _selfUser; }
    const QList<PlatformUser*>& users() const { return _users.items(); }
    PlatformUser* getUser(const QString& id) const { return _users.getItemById(id); }

signals:
    // Emitted after sizeChanged, but before the self user is looked up among the new people.
    void usersAdded(QList<PlatformUser*> users);
    void usersRemoved(QStringList userIds);
    void selfUserChanged();
    void selfUserIdChanged(QString selfUserId);

public slots:
    // Adds and updates only: people absent from the list keep their rows until removeUsers names
    // them.
    void updateUsers(QList<PlatformUserInfo> userInfo);
    void removeUsers(QStringList userIds);
    void clear();
    void setSelfUserId(QString id);

private slots:
    void itemDataChanged();
    void selfUserDestroyed();
    void updateSelfUser();

private:
    ModelItemList<PlatformUser*> _users;
    // Passed to each new PlatformUser, which looks up its rooms there.
    RoomModel* _roomModel;
    QString _selfUserId;
    // One of the objects in _users, not a separate copy; cleared when that object is destroyed.
    PlatformUser* _selfUser = nullptr;
};

// Setting a filter to the value it already has does nothing; a new value emits its signal, and
// that signal triggers the filtering.
class PlatformUserProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
    Q_PROPERTY(QString filterString READ filterString WRITE setFilterString NOTIFY filterStringChanged)
    Q_PROPERTY(QString filterRoomId READ filterRoomId WRITE setFilterRoomId NOTIFY filterRoomIdChanged)
    Q_PROPERTY(
        QString filterSubroomId READ filterSubroomId WRITE setFilterSubroomId NOTIFY filterSubroomIdChanged)

public:
    explicit PlatformUserProxyModel(QObject* parent = nullptr);

    QString filterString() const { return _filterString; }
    QString filterRoomId() const { return _filterRoomId; }
    QString filterSubroomId() const { return _filterSubroomId; }
    void setFilterString(const QString& value);
    void setFilterRoomId(const QString& value);
    void setFilterSubroomId(const QString& value);

    // Only a PlatformUserModel (or none); anything else is refused with an error record.
    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void filterStringChanged(QString filterString);
    void filterRoomIdChanged(QString filterRoomId);
    void filterSubroomIdChanged(QString filterSubroomId);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // An empty filter lets everyone through, and those that are set must all match.
    QString _filterRoomId;
    QString _filterString;
    QString _filterSubroomId;
};

namespace platformUserOrder {
// Name (locale-aware), then city, then id (case-sensitive code units); shared by the user proxies.
bool lessThan(const PlatformUser* left, const PlatformUser* right);
} // namespace platformUserOrder
