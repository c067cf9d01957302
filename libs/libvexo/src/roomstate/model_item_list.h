#pragma once

// The item store of the list models: the rows in arrival order plus an index from id to item. It
// wraps every change in the owning model's row notifications. It never creates, parents or deletes
// items; the owning model does.

#include <functional>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "roomstate/item_model_base.h"

template <typename T> class ModelItemList {
public:
    explicit ModelItemList(ItemModelBase* owner)
        : _owner(owner)
    {
    }

    const QList<T>& items() const { return _items; }
    const QMap<QString, T>& index() const { return _index; }
    int size() const { return int(_items.size()); }
    bool contains(const QString& id) const { return _index.contains(id); }

    // Appends the items whose id is not in the index yet, in one insert notification; returns the
    // number appended. Ids within one batch must be distinct.
    int addItems(QList<T> items, const std::function<QString(T)>& idOf)
    {
        QList<T> fresh;
        for (const T& item : items) {
            if (!_index.contains(idOf(item))) {
                fresh.append(item);
            }
        }
        if (fresh.isEmpty()) {
            return 0;
        }
        const int first = size();
        const int n = int(fresh.size());
        _owner->beginRowsChange(false, first, first + n - 1);
        for (const T& item : fresh) {
            _items.append(item);
            _index.insert(idOf(item), item);
        }
        _owner->endRowsChange(false);
        return n;
    }

    void addItem(T item, const QString& id)
    {
        if (_index.contains(id)) {
            return;
        }
        const int row = size();
        _owner->beginRowsChange(false, row, row);
        _items.append(item);
        _index.insert(id, item);
        _owner->endRowsChange(false);
    }

    // Removes the items with these ids, one row notification each, in the order of the ids.
    QList<T> takeItems(const QStringList& ids)
    {
        QList<T> taken;
        if (_items.isEmpty()) {
            return taken;
        }
        for (const QString& id : ids) {
            auto found = _index.find(id);
            if (found == _index.end()) {
                continue;
            }
            taken.append(takeFound(found));
        }
        return taken;
    }

    T takeItem(const QString& id)
    {
        auto found = _index.find(id);
        if (found == _index.end()) {
            return T();
        }
        return takeFound(found);
    }

    QList<T> takeAllItems()
    {
        if (_items.isEmpty()) {
            return {};
        }
        _owner->beginRowsChange(true, 0, size() - 1);
        _index.clear();
        QList<T> all = std::move(_items);
        _items = QList<T>();
        _owner->endRowsChange(true);
        return all;
    }

    T getItemById(const QString& id) const { return _index.value(id, T()); }

    // The owning model's rowCount and data of an object item store: the item for every role, a
    // null pointer past the end, nothing for an invalid index.
    int rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }
    QVariant itemData(const QModelIndex& index) const
    {
        if (!index.isValid()) {
            return {};
        }
        return QVariant::fromValue(_items.value(index.row(), T()));
    }

    // Tells the owner's views that the item with this id changed (nothing for an unknown id).
    void notifyItemChanged(const QString& id) { _owner->emitRowChanged(rowOf(id)); }

    // The row of the item with this id, -1 when absent.
    int rowOf(const QString& id) const
    {
        auto found = _index.constFind(id);
        return found == _index.constEnd() ? -1 : int(_items.indexOf(*found));
    }

private:
    T takeFound(typename QMap<QString, T>::iterator found)
    {
        const T item = *found;
        const int row = int(_items.indexOf(item));
        _owner->beginRowsChange(true, row, row);
        _items.removeAt(row);
        _index.erase(found);
        _owner->endRowsChange(true);
        return item;
    }

    QList<T> _items;
    QMap<QString, T> _index;
    ItemModelBase* _owner;
};
