/*
 * Turns subroom records and deletions into rows and keeps the current subroom pointer in step with
 * the current id. The id and the subrooms may arrive in either order, so evaluateCurrentSubroom
 * looks the id up again after additions, removals and id changes. Suffixes depend on the whole
 * list and are given out anew after a record or a single deletion.
 */
#include "roomstate/subroom_model.h"

#include "core/flog.h"
#include "roomstate/log_fields.h"

SubroomModel::SubroomModel(QObject* parent)
    : ItemModelBase(QStringLiteral("subroom"), parent)
    , _subrooms(this)
{
}

SubroomModel::~SubroomModel() = default;

int SubroomModel::rowCount(const QModelIndex& parent) const
{
    return _subrooms.rowCount(parent);
}

QVariant SubroomModel::data(const QModelIndex& index, int) const
{
    return _subrooms.itemData(index);
}

void SubroomModel::subroomUpdate(SubroomInfo info)
{
    Subroom* subroom = _subrooms.getItemById(info.id);
    if (subroom) {
        subroom->update(info);
        // Naming one group can shift the others: if the first of A, B and C gets a name, the
        // remaining two become A and B.
        subroomHelpers::assignSubroomSuffixes(_subrooms.items());
    } else {
        subroom = new Subroom(info, this);
        connect(subroom, &Subroom::nameChanged, this, &SubroomModel::itemDataChanged);
        connect(subroom, &Subroom::sortChanged, this, &SubroomModel::itemDataChanged);
        _subrooms.addItem(subroom, subroom->id());
        subroomHelpers::assignSubroomSuffixes(_subrooms.items());
        emit sizeChanged();
        // The current id may have been set before this subroom arrived.
        evaluateCurrentSubroom();
    }
    FLOG_DEBUG << "subroom update processed" << flog::objField(this) << printedField("subroom", subroom);
}

void SubroomModel::subroomDelete(QString id)
{
    Subroom* subroom = _subrooms.takeItem(id);
    if (!subroom) {
        return;
    }
    subroomHelpers::assignSubroomSuffixes(_subrooms.items());
    disconnect(subroom, nullptr, this, nullptr);
    // Deferred, because _currentSubroom may still point here until evaluateCurrentSubroom has run
    // below.
    subroom->deleteLater();
    emit sizeChanged();
    evaluateCurrentSubroom();
}

void SubroomModel::deleteAllSubrooms()
{
    const QList<Subroom*> taken = _subrooms.takeAllItems();
    for (Subroom* subroom : taken) {
        disconnect(subroom, nullptr, this, nullptr);
        subroom->deleteLater();
    }
    if (!taken.isEmpty()) {
        emit sizeChanged();
    }
    // The current id is kept, so a subroom that arrives later with that id becomes current again.
    evaluateCurrentSubroom();
}

void SubroomModel::initializeStaticSubrooms()
{
    subroomUpdate(SubroomInfo { Subroom::lobbyId(), QString(), 0 });
}

void SubroomModel::setCurrentSubroomId(QString subroomId)
{
    if (subroomId == _currentSubroomId) {
        return;
    }
    // Has to be read before the id is replaced, or the two lobby states could not be compared.
    const bool wasInLobby = isInLobby();
    _currentSubroomId = subroomId;
    emit currentSubroomIdChanged(subroomId);
    if (wasInLobby != isInLobby()) {
        emit isInLobbyChanged(isInLobby());
    }
    evaluateCurrentSubroom();
}

void SubroomModel::evaluateCurrentSubroom()
{
    Subroom* found = _subrooms.getItemById(_currentSubroomId);
    if (found == _currentSubroom) {
        return;
    }
    _currentSubroom = found;
    emit currentSubroomChanged(found);
    FLOG_DEBUG << "current subroom changed" << flog::objField(this) << printedField("currentSubroom", found);
}

void SubroomModel::itemDataChanged()
{
    // Relies on sender(), so it works as a slot of a Subroom signal and does nothing when called
    // directly.
    auto* subroom = qobject_cast<Subroom*>(sender());
    if (!subroom) {
        return;
    }
    _subrooms.notifyItemChanged(subroom->id());
}
