#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>

// The rows of a flat source list in the source's order, under the source's roles; a re-sort of the
// source (a layout change or a move) reaches the views as the fewest single-row moves, so that a
// view keeps the delegate of every row and moves only the rows that changed places. A sorting proxy
// reports any re-sort as a whole new layout, and a Repeater then hands every row the data of the
// row that took its place.
class MovingRowsModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(
        QAbstractItemModel* sourceModel READ sourceModel WRITE setSourceModel NOTIFY sourceModelChanged)

public:
    explicit MovingRowsModel(QObject* parent = nullptr);
    ~MovingRowsModel() override;

    QAbstractItemModel* sourceModel() const { return _source; }
    void setSourceModel(QAbstractItemModel* source);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void sourceModelChanged();

private:
    struct Row {
        QPersistentModelIndex source;
        bool placed = true;
    };

    void resetRows();
    void reconcile();

    QPointer<QAbstractItemModel> _source;
    QList<Row> _rows;
    QList<QMetaObject::Connection> _connections;
};
