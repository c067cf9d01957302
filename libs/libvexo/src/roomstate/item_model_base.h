#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QString>

// Base of the client's flat list models: one column, one role (Qt::DisplayRole) whose value is the
// item object itself, reached by QML delegates under the name given at construction, and the
// read-only property `size` for bindings on the number of rows.
class ItemModelBase : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int size READ size NOTIFY sizeChanged)

public:
    ItemModelBase(const QString& itemRoleName, QObject* parent);
    ~ItemModelBase() override;

    QHash<int, QByteArray> roleNames() const override;

    // Computed through the derived model's rowCount, so it is right before sizeChanged is emitted.
    int size() const { return rowCount(QModelIndex()); }

    // Used by the item store around every insertion and removal.
    void beginRowsChange(bool remove, int first, int last);
    void endRowsChange(bool remove);
    // dataChanged for one row, all roles; nothing for a negative row.
    void emitRowChanged(int row);

signals:
    // Emitted by the derived model after each change of its row count.
    void sizeChanged();

private:
    QString _itemRoleName;
};
