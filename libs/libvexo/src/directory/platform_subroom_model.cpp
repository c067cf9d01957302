/*
 * Turns successive full sets of subroom records into a lasting list of Subroom objects and offers
 * a filtered, sorted view of it. updateSubrooms matches each set against the rows by id. A later
 * name or sort change of a Subroom comes back through itemDataChanged, which reports its row as
 * changed. The proxy reads the objects back through data() and filters again when one of its two
 * settings changes.
 */
#include "directory/platform_subroom_model.h"

#include "base/utils_base.h"
#include "core/flog.h"
#include "roomstate/log_fields.h"

PlatformSubroomModel::PlatformSubroomModel(QObject* parent)
    : ItemModelBase(QStringLiteral("subroom"), parent)
    , _subrooms(this)
{
}

PlatformSubroomModel::~PlatformSubroomModel() = default;

int PlatformSubroomModel::rowCount(const QModelIndex& parent) const
{
    return _subrooms.rowCount(parent);
}

// The role is ignored, so each role yields the same value; the proxy reads it as a QObject* under
// Qt::DisplayRole.
QVariant PlatformSubroomModel::data(const QModelIndex& index, int) const
{
    return _subrooms.itemData(index);
}

Subroom* PlatformSubroomModel::getSubroom(QString subroomId)
{
    return _subrooms.getItemById(subroomId);
}

// With rows a and b and a set of b and c, b is updated in place, c is added, a is taken out, and
// sizeChanged is emitted once for the whole step.
void PlatformSubroomModel::updateSubrooms(QMap<QString, SubroomInfo> subroomInfos)
{
    QList<Subroom*> created;
    for (auto it = subroomInfos.cbegin(); it != subroomInfos.cend(); ++it) {
        const SubroomInfo& info = it.value();
        if (info.id.isEmpty()) {
            FLOG_ERROR << "PlatformSubroomInfo id is empty" << flog::objField(this)
                       << printedField("info", info);
            continue;
        }
        if (Subroom* known = _subrooms.getItemById(info.id)) {
            known->update(info);
            continue;
        }
        auto* subroom = new Subroom(info, this);
        connect(subroom, &Subroom::nameChanged, this, &PlatformSubroomModel::itemDataChanged);
        connect(subroom, &Subroom::sortChanged, this, &PlatformSubroomModel::itemDataChanged);
        created.append(subroom);
    }
    const int added = _subrooms.addItems(created, [](Subroom* s) { return s->id(); });
    if (added != created.size()) {
        FLOG_ERROR << "addItems failed" << flog::objField(this)
                   << flog::field("subrooms", int(created.size())) << flog::field("subroomsAdded", added);
    }
    // The ids are collected first because takeItems changes the index this loop walks over.
    QStringList stale;
    for (auto it = _subrooms.index().cbegin(); it != _subrooms.index().cend(); ++it) {
        if (!subroomInfos.contains(it.key())) {
            stale.append(it.key());
        }
    }
    if (!stale.isEmpty()) {
        const QList<Subroom*> removed = _subrooms.takeItems(stale);
        for (Subroom* subroom : removed) {
            // A removed subroom lives on until the event loop deletes it; without the disconnect
            // its signals would still reach this model.
            disconnect(subroom, nullptr, this, nullptr);
            subroom->deleteLater();
        }
        if (!removed.isEmpty()) {
            emit sizeChanged();
        }
    } else if (added > 0) {
        emit sizeChanged();
    }
    // Runs last so that the suffixes are worked out over the final rows, after both additions and
    // removals.
    subroomHelpers::assignSubroomSuffixes(_subrooms.items());
}

void PlatformSubroomModel::itemDataChanged()
{
    auto* subroom = qobject_cast<Subroom*>(sender());
    // The lookup by id must give back the sender itself, so an object that has left the list, or
    // was never added, causes no row change.
    if (!subroom || _subrooms.getItemById(subroom->id()) != subroom) {
        return;
    }
    _subrooms.notifyItemChanged(subroom->id());
}

PlatformSubroomProxyModel::PlatformSubroomProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    connect(this, &PlatformSubroomProxyModel::filterNameChanged, this,
        &PlatformSubroomProxyModel::invalidateFilter);
    connect(this, &PlatformSubroomProxyModel::showResultsOnEmptyFilterNameChanged, this,
        &PlatformSubroomProxyModel::invalidateFilter);
}

void PlatformSubroomProxyModel::setFilterName(const QString& name)
{
    if (name == _filterName) {
        return;
    }
    _filterName = name;
    emit filterNameChanged();
}

void PlatformSubroomProxyModel::setShowResultsOnEmptyFilterName(bool value)
{
    if (value == _showResultsOnEmptyFilterName) {
        return;
    }
    _showResultsOnEmptyFilterName = value;
    emit showResultsOnEmptyFilterNameChanged();
}

void PlatformSubroomProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // A null model passes and detaches the proxy; a refused model leaves the previous source in
    // place.
    if (model && !qobject_cast<PlatformSubroomModel*>(model)) {
        FLOG_ERROR << "PlatformSubroomProxyModel only accepts PlatformSubroomModel as source"
                   << flog::field("obj", static_cast<const void*>(this));
        return;
    }
    SortFilterProxyModelWithSize::setSourceModel(model);
}

bool PlatformSubroomProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const QModelIndex index
        = sourceModel() ? sourceModel()->index(sourceRow, 0, sourceParent) : QModelIndex();
    if (!index.isValid() || !index.model()) {
        return false;
    }
    // Without a search text the flag alone decides, for the lobby as for the others. With a text
    // the lobby is left out whatever its name.
    if (_filterName.isEmpty()) {
        return _showResultsOnEmptyFilterName;
    }
    const auto* subroom = qobject_cast<const Subroom*>(index.data(Qt::DisplayRole).value<QObject*>());
    if (!subroom || subroom->isLobby()) {
        return false;
    }
    return utils::matchesSearchString(subroomHelpers::resolveSubroomName(subroom, QString()), _filterName);
}

bool PlatformSubroomProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    const auto* l = qobject_cast<const Subroom*>(left.data(Qt::DisplayRole).value<QObject*>());
    const auto* r = qobject_cast<const Subroom*>(right.data(Qt::DisplayRole).value<QObject*>());
    // With either object missing the answer is false both ways round, so neither sorts before the
    // other.
    if (!l || !r) {
        return false;
    }
    return l->lessThan(r);
}
