/*
 * Merges incoming meeting records into a list of Meeting objects keyed by id, and links each to
 * the room with the same id. Records arrive through updateMeetings() and removeMeetings(), rooms
 * through the room model's signals, so the link is made whichever comes first. A meeting's own
 * change signals are turned into row changes. The proxy reads the objects through the display
 * role, hides those not worth showing and sorts the rest by start.
 */
#include "directory/meeting_model.h"

#include "core/flog.h"
#include "roomstate/room.h"
#include "roomstate/room_model.h"

MeetingModel::MeetingModel(RoomModel* roomModel, QObject* parent)
    : ItemModelBase(QStringLiteral("meeting"), parent)
    , _roomModel(roomModel)
    , _meetings(this)
{
    if (_roomModel) {
        connect(_roomModel, &RoomModel::roomsAdded, this, &MeetingModel::onRoomsAdded);
        connect(_roomModel, &RoomModel::roomsRemoved, this, &MeetingModel::onRoomsRemoved);
    }
}

MeetingModel::~MeetingModel() = default;

int MeetingModel::rowCount(const QModelIndex& parent) const
{
    return _meetings.rowCount(parent);
}

QVariant MeetingModel::data(const QModelIndex& index, int /*role*/) const
{
    if (index.row() < 0 || index.column() < 0 || !index.model()) {
        return {};
    }
    // The same object is returned for every role, and value() yields a null pointer for a row past
    // the end.
    return QVariant::fromValue(_meetings.items().value(index.row(), nullptr));
}

void MeetingModel::updateMeetings(QList<MeetingInfo> meetingInfos)
{
    for (const MeetingInfo& info : meetingInfos) {
        if (info.id.isEmpty()) {
            FLOG_ERROR << "MeetingInfo id is empty" << flog::objField(this) << flog::field("info", info);
            continue;
        }
        // A known meeting is updated in place, so pointers to it stay valid and its own signals
        // report what changed. A second record with the same id in one list also ends up here.
        if (Meeting* known = _meetings.getItemById(info.id)) {
            known->update(info);
            continue;
        }
        auto* meeting = new Meeting(info, this);
        // The room is set before roomChanged is connected, so no row change is attempted for a
        // meeting not yet in the list.
        meeting->setRoom(_roomModel ? _roomModel->getRoom(info.id) : nullptr);
        connect(this, &MeetingModel::stateTimerEnabledChanged, meeting, &Meeting::setTimerEnabled);
        connect(meeting, &Meeting::startTimeChanged, this, &MeetingModel::onItemDataChanged);
        connect(meeting, &Meeting::roomChanged, this, &MeetingModel::onItemDataChanged);
        connect(meeting, &Meeting::stateChanged, this, &MeetingModel::onItemDataChanged);
        _meetings.addItem(meeting, info.id);
        // Sent once per new meeting: a list with two new and one known meeting sends it twice.
        emit sizeChanged();
    }
}

void MeetingModel::removeMeetings(QStringList meetingIds)
{
    const QList<Meeting*> removed = _meetings.takeItems(meetingIds);
    for (Meeting* meeting : removed) {
        // deleteLater() leaves the object alive until the event loop runs; without this, its
        // signals could still reach the model in the meantime.
        disconnect(meeting, nullptr, this, nullptr);
        meeting->deleteLater();
    }
    if (!removed.isEmpty()) {
        emit sizeChanged();
    }
}

void MeetingModel::clear()
{
    // keys() builds a separate list, so the index can shrink while the ids are being worked
    // through.
    removeMeetings(_meetings.index().keys());
}

void MeetingModel::setTimerEnabled(bool enabled)
{
    if (enabled != _timerEnabled) {
        _timerEnabled = enabled;
        emit stateTimerEnabledChanged(enabled);
    }
}

void MeetingModel::onItemDataChanged()
{
    // sender() is set only while a signal is being delivered, so a direct call of this slot does
    // nothing. The lookup by id then confirms that the sender is still the listed object.
    auto* meeting = qobject_cast<Meeting*>(sender());
    if (!meeting || _meetings.getItemById(meeting->id()) != meeting) {
        return;
    }
    emitRowChanged(int(_meetings.items().indexOf(meeting)));
}

void MeetingModel::onRoomsAdded(QList<Room*> rooms)
{
    for (Room* room : rooms) {
        // Meeting::setRoom() would refuse other room types with an error record, so they are
        // skipped quietly here.
        if (!room || room->type() != RoomType::Meeting) {
            continue;
        }
        if (Meeting* meeting = _meetings.getItemById(room->id())) {
            meeting->setRoom(room);
        }
    }
}

void MeetingModel::onRoomsRemoved(QStringList roomIds)
{
    for (const QString& id : roomIds) {
        // The meeting holds a plain pointer to its room, so the link is dropped when the room
        // leaves the model.
        if (Meeting* meeting = _meetings.getItemById(id)) {
            meeting->setRoom(nullptr);
        }
    }
}

// --- MeetingProxyModel ---

namespace {
Meeting* meetingAt(const QModelIndex& index)
{
    return index.data(Qt::DisplayRole).value<Meeting*>();
}
} // namespace

MeetingProxyModel::MeetingProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
}

void MeetingProxyModel::setSourceModel(QAbstractItemModel* model)
{
    if (model && !qobject_cast<MeetingModel*>(model)) {
        FLOG_ERROR << "MeetingProxyModel only accepts MeetingModel as source" << flog::objField(this);
        return;
    }
    QSortFilterProxyModel::setSourceModel(model);
}

bool MeetingProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!sourceModel()) {
        return false;
    }
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (!index.isValid()) {
        return false;
    }
    const Meeting* meeting = meetingAt(index);
    if (!meeting) {
        return false;
    }
    switch (meeting->state()) {
    case MeetingState::Scheduled:
    case MeetingState::Ongoing:
        return true;
    // An ended meeting stays visible while the caller can still join it; canceled and unknown ones
    // are hidden.
    case MeetingState::Ended:
        return meeting->callerCanJoinNow();
    default:
        return false;
    }
}

bool MeetingProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const Meeting* a = meetingAt(left);
    const Meeting* b = meetingAt(right);
    if (!a || !b) {
        // Null entries sort first, and two nulls compare as equal, which keeps the ordering
        // consistent.
        return a == nullptr && b != nullptr;
    }
    if (a->startTime() != b->startTime()) {
        return a->startTime() < b->startTime();
    }
    if (const int byName = QString::localeAwareCompare(a->name(), b->name())) {
        return byName < 0;
    }
    // The id settles the remaining ties: two meetings named "Daily" at 09:00 with ids a1 and b2
    // always appear in that order.
    return QString::compare(a->id(), b->id(), Qt::CaseSensitive) < 0;
}
