/*
 * Keeps the option and card objects that QML holds in step with arriving records. A record with a
 * known id updates the existing object in place, a new id makes a new object, and new objects join
 * their model in one batch. A changed field returns to the model through itemDataChanged, which
 * finds the sender's row and reports it. Cards have an option model of their own, so a card update
 * runs a second, smaller round of the same steps. The proxies at the end order and filter the
 * rows.
 */
#include "directory/toolbox_models.h"

#include "core/flog.h"
#include "directory/value_change.h"

namespace {

using directoryHelpers::assignAndNotify;

// Takes the items with these ids out of the store; disconnects them from the model and deletes
// them later. True when anything was removed.
template <typename T> bool removeItems(ModelItemList<T*>& store, QObject* model, const QSet<QString>& ids)
{
    if (store.size() == 0) {
        return false;
    }
    const QList<T*> removed = store.takeItems(QStringList(ids.cbegin(), ids.cend()));
    for (T* item : removed) {
        // Cut off first, so an item waiting for deletion can no longer reach itemDataChanged;
        // deleteLater keeps the pointer usable for code still running in this event.
        QObject::disconnect(item, nullptr, model, nullptr);
        item->deleteLater();
    }
    return !removed.isEmpty();
}

// Ascending sort key, then id by code units.
template <typename T> bool sortLess(const QModelIndex& left, const QModelIndex& right)
{
    const T* a = left.data(Qt::DisplayRole).value<T*>();
    const T* b = right.data(Qt::DisplayRole).value<T*>();
    // A null item sorts before a real one and two nulls count as equal, which keeps the order
    // strict, as sorting requires.
    if (!a || !b) {
        return a == nullptr && b != nullptr;
    }
    if (a->sort() != b->sort()) {
        return a->sort() < b->sort();
    }
    // The id settles equal sort keys, so the order does not depend on arrival. Code units decide:
    // `B` (0x42) comes before `a` (0x61).
    return QString::compare(a->id(), b->id(), Qt::CaseSensitive) < 0;
}

template <typename T> QVariant itemAt(const ModelItemList<T*>& store, const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= store.size()) {
        return {};
    }
    return QVariant::fromValue(store.items().at(index.row()));
}

} // namespace

// --- ToolboxOption ---

ToolboxOption::ToolboxOption(const ToolboxOptionInfo& info, QObject* parent)
    : QObject(parent)
    , _info(info)
{
}

void ToolboxOption::update(const ToolboxOptionInfo& info)
{
    // The id is a CONSTANT property and the key in the model's store, so a record for another id
    // is refused whole, before a field is touched.
    if (info.id != _info.id) {
        FLOG_ERROR << "ids don't match" << flog::objField(this) << flog::field("newOptionInfo", info)
                   << flog::field("optionId", _info.id);
        return;
    }
    // A field added to the record needs its line here and its signal in the list in
    // ToolboxOptionModel::updateOptions, or its changes are not reported as row changes.
    assignAndNotify(this, _info.icon, info.icon, &ToolboxOption::iconChanged);
    assignAndNotify(this, _info.text, info.text, &ToolboxOption::textChanged);
    assignAndNotify(this, _info.url, info.url, &ToolboxOption::urlChanged);
    assignAndNotify(this, _info.style, info.style, &ToolboxOption::styleChanged);
    assignAndNotify(this, _info.enabled, info.enabled, &ToolboxOption::enabledChanged);
    assignAndNotify(this, _info.external, info.external, &ToolboxOption::externalChanged);
    assignAndNotify(this, _info.checked, info.checked, &ToolboxOption::checkedChanged);
    assignAndNotify(this, _info.type, info.type, &ToolboxOption::typeChanged);
    assignAndNotify(this, _info.sort, info.sort, &ToolboxOption::sortChanged);
}

// --- ToolboxOptionModel ---

ToolboxOptionModel::ToolboxOptionModel(QObject* parent)
    : ItemModelBase(QStringLiteral("option"), parent)
    , _options(this)
{
}

ToolboxOptionModel::~ToolboxOptionModel() = default;

int ToolboxOptionModel::rowCount(const QModelIndex& parent) const
{
    return _options.rowCount(parent);
}

QVariant ToolboxOptionModel::data(const QModelIndex& index, int /*role*/) const
{
    return itemAt(_options, index);
}

// Known ids are updated in place, so pointers held by QML stay good; new options are collected and
// added together. For records a (known) and b (new), a is updated where it is and b alone reaches
// addItems, with one sizeChanged at the end.
void ToolboxOptionModel::updateOptions(QList<ToolboxOptionInfo> options)
{
    QList<ToolboxOption*> created;
    for (const ToolboxOptionInfo& info : options) {
        // An option without an id could not be looked up again for a later update or removal.
        if (info.id.isEmpty()) {
            FLOG_ERROR << "ToolboxOptionInfo id is empty" << flog::objField(this)
                       << flog::field("info", info);
            continue;
        }
        if (ToolboxOption* known = _options.getItemById(info.id)) {
            known->update(info);
            continue;
        }
        auto* option = new ToolboxOption(info, this);
        for (auto signal :
            { &ToolboxOption::iconChanged, &ToolboxOption::textChanged, &ToolboxOption::urlChanged,
                &ToolboxOption::styleChanged, &ToolboxOption::enabledChanged, &ToolboxOption::externalChanged,
                &ToolboxOption::checkedChanged, &ToolboxOption::typeChanged, &ToolboxOption::sortChanged }) {
            connect(option, signal, this, &ToolboxOptionModel::itemDataChanged);
        }
        created.append(option);
    }
    if (created.isEmpty()) {
        return;
    }
    // The count is compared with what was offered, and a shortfall is logged; sizeChanged still
    // follows if at least one row came in.
    const int added = _options.addItems(created, [](ToolboxOption* option) { return option->id(); });
    if (added != created.size()) {
        FLOG_ERROR << "addItems failed" << flog::objField(this) << flog::field("options", created.size())
                   << flog::field("optionsAdded", added);
    }
    if (added > 0) {
        emit sizeChanged();
    }
}

void ToolboxOptionModel::removeOptions(QSet<QString> optionIds)
{
    if (removeItems(_options, this, optionIds)) {
        emit sizeChanged();
    }
}

void ToolboxOptionModel::itemDataChanged()
{
    auto* option = qobject_cast<ToolboxOption*>(sender());
    // The stored object must be the sender itself, as an option that is not in the store has no
    // row to report.
    if (option && _options.getItemById(option->id()) == option) {
        emitRowChanged(int(_options.items().indexOf(option)));
    }
}

// --- ToolboxCard ---

ToolboxCard::ToolboxCard(const ToolboxCardInfo& info, QObject* parent)
    : QObject(parent)
    , _info(info)
{
    _optionModel.updateOptions(_info.options.values());
    updateFirstButton();
}

void ToolboxCard::update(const ToolboxCardInfo& info)
{
    if (info.id != _info.id) {
        FLOG_ERROR << "ids don't match" << flog::objField(this) << flog::field("newCardInfo", info)
                   << flog::field("cardId", _info.id);
        return;
    }
    assignAndNotify(this, _info.type, info.type, &ToolboxCard::typeChanged);
    assignAndNotify(this, _info.icon, info.icon, &ToolboxCard::iconChanged);
    assignAndNotify(this, _info.title, info.title, &ToolboxCard::titleChanged);
    assignAndNotify(this, _info.description, info.description, &ToolboxCard::descriptionChanged);
    assignAndNotify(this, _info.sort, info.sort, &ToolboxCard::sortChanged);
    // updateCache brings _info.options up to date and returns the difference, so the option model
    // gets just what changed. With a and b held, and an unchanged b plus c arriving, c is updated
    // and a is removed.
    const auto changes = toolboxServiceHelpers::updateCache(_info.options, info.options);
    _optionModel.updateOptions(changes.updatedItems);
    _optionModel.removeOptions(changes.removedIds);
    if (!changes.updatedItems.isEmpty() || !changes.removedIds.isEmpty()) {
        // Runs after both model calls: a removed option is still waiting for deletion at this
        // point, and _firstButton must let go of it before control returns to the event loop.
        updateFirstButton();
    }
}

// Picks the Button option with the lowest sort key. Ids come in ascending order and the test is
// strictly less, so a tie stays with the smaller id, as in sortLess. For a (Button, 2), b (Text,
// 0) and c (Button, 1) the choice is c; without a Button it is null.
void ToolboxCard::updateFirstButton()
{
    ToolboxOption* chosen = nullptr;
    for (const QString& id : _info.options.keys()) {
        ToolboxOption* option = _optionModel.getOption(id);
        if (option && option->type() == ToolboxOptionType::Type::Button
            && (!chosen || option->sort() < chosen->sort())) {
            chosen = option;
        }
    }
    if (chosen != _firstButton) {
        _firstButton = chosen;
        emit firstButtonChanged();
    }
}

// --- ToolboxCardModel ---

ToolboxCardModel::ToolboxCardModel(QObject* parent)
    : ItemModelBase(QStringLiteral("card"), parent)
    , _cards(this)
{
}

ToolboxCardModel::~ToolboxCardModel() = default;

int ToolboxCardModel::rowCount(const QModelIndex& parent) const
{
    return _cards.rowCount(parent);
}

QVariant ToolboxCardModel::data(const QModelIndex& index, int /*role*/) const
{
    return itemAt(_cards, index);
}

// Works like ToolboxOptionModel::updateOptions, except that a known card also passes changes on to
// its own option model.
void ToolboxCardModel::updateCards(QList<ToolboxCardInfo> cards)
{
    QList<ToolboxCard*> created;
    for (const ToolboxCardInfo& info : cards) {
        if (info.id.isEmpty()) {
            FLOG_ERROR << "ToolboxCardInfo id is empty" << flog::objField(this) << flog::field("info", info);
            continue;
        }
        if (ToolboxCard* known = _cards.getItemById(info.id)) {
            known->update(info);
            continue;
        }
        auto* card = new ToolboxCard(info, this);
        // firstButtonChanged is not in the list: option changes reach views through the card's own
        // property and option model, not as a changed card row.
        for (auto signal : { &ToolboxCard::typeChanged, &ToolboxCard::iconChanged, &ToolboxCard::titleChanged,
                 &ToolboxCard::descriptionChanged, &ToolboxCard::sortChanged }) {
            connect(card, signal, this, &ToolboxCardModel::itemDataChanged);
        }
        created.append(card);
    }
    if (created.isEmpty()) {
        return;
    }
    const int added = _cards.addItems(created, [](ToolboxCard* card) { return card->id(); });
    if (added != created.size()) {
        FLOG_ERROR << "addItems failed" << flog::objField(this) << flog::field("cards", created.size())
                   << flog::field("cardsAdded", added);
    }
    if (added > 0) {
        emit sizeChanged();
    }
}

void ToolboxCardModel::removeCards(QSet<QString> cardIds)
{
    if (removeItems(_cards, this, cardIds)) {
        emit sizeChanged();
    }
}

void ToolboxCardModel::itemDataChanged()
{
    auto* card = qobject_cast<ToolboxCard*>(sender());
    if (card && _cards.getItemById(card->id()) == card) {
        emitRowChanged(int(_cards.items().indexOf(card)));
    }
}

// --- proxies ---

ToolboxCardProxyModel::ToolboxCardProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
}

void ToolboxCardProxyModel::setSourceModel(QAbstractItemModel* model)
{
    // Null is let through, which detaches the source. Another model type is refused and the
    // earlier source stays, because lessThan expects ToolboxCard pointers in the rows.
    if (model && !qobject_cast<ToolboxCardModel*>(model)) {
        FLOG_ERROR << "ToolboxCardProxyModel only accepts ToolboxCardModel as source" << flog::objField(this);
        return;
    }
    QSortFilterProxyModel::setSourceModel(model);
}

bool ToolboxCardProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return sortLess<ToolboxCard>(left, right);
}

ToolboxOptionProxyModel::ToolboxOptionProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
    // Qt keeps the result of earlier filtering, so a new type takes effect once the filter is
    // invalidated.
    connect(
        this, &ToolboxOptionProxyModel::filterTypeChanged, this, &ToolboxOptionProxyModel::invalidateFilter);
}

void ToolboxOptionProxyModel::setSourceModel(QAbstractItemModel* model)
{
    if (model && !qobject_cast<ToolboxOptionModel*>(model)) {
        FLOG_ERROR << "ToolboxOptionProxyModel only accepts ToolboxOptionModel as source"
                   << flog::objField(this);
        return;
    }
    QSortFilterProxyModel::setSourceModel(model);
}

void ToolboxOptionProxyModel::setFilterType(ToolboxOptionType::Type type)
{
    if (type != _filterType) {
        _filterType = type;
        emit filterTypeChanged();
    }
}

bool ToolboxOptionProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Undefined stands for no filter and lets rows through before their data is read.
    if (_filterType == ToolboxOptionType::Type::Undefined) {
        return true;
    }
    if (!sourceModel()) {
        return false;
    }
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    const ToolboxOption* option = index.isValid() ? index.data().value<ToolboxOption*>() : nullptr;
    return option && option->type() == _filterType;
}

bool ToolboxOptionProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    return sortLess<ToolboxOption>(left, right);
}
