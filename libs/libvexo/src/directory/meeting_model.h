#pragma once

// The meetings of the user's company as a list model, merged from the meeting service's updates
// and linked to their rooms in the directory; and the view of the meetings worth showing, by start.

#include <QList>
#include <QStringList>

#include "directory/meeting.h"
#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

class Room;
class RoomModel;

class MeetingModel : public ItemModelBase {
    Q_OBJECT

public:
    MeetingModel(RoomModel* roomModel, QObject* parent);
    ~MeetingModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    Meeting* getMeeting(const QString& id) const { return _meetings.getItemById(id); }
    const QList<Meeting*>& meetings() const { return _meetings.items(); }

signals:
    void stateTimerEnabledChanged(bool enabled);

public slots:
    void clear();
    void updateMeetings(QList<MeetingInfo> meetingInfos);
    void removeMeetings(QStringList meetingIds);
    void setTimerEnabled(bool enabled);

private slots:
    void onItemDataChanged();
    void onRoomsAdded(QList<Room*> rooms);
    void onRoomsRemoved(QStringList roomIds);

private:
    RoomModel* _roomModel;
    ModelItemList<Meeting*> _meetings;
    bool _timerEnabled = false;
};

class MeetingProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT

public:
    explicit MeetingProxyModel(QObject* parent = nullptr);

    // Only a MeetingModel (or none); anything else is refused with an error record.
    void setSourceModel(QAbstractItemModel* model) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
