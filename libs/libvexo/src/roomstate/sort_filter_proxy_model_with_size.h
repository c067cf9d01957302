#pragma once

#include <QSortFilterProxyModel>

// Base of the client's sorting and filtering proxies: a `size` property that follows the rows the
// proxy shows, and a bindable `sortOrder`. Sorting on column 0 is on from construction.
class SortFilterProxyModelWithSize : public QSortFilterProxyModel {
    Q_OBJECT
    Q_PROPERTY(int size READ size NOTIFY sizeChanged)
    Q_PROPERTY(Qt::SortOrder sortOrder READ sortOrder WRITE setSortOrder)

public:
    explicit SortFilterProxyModelWithSize(QObject* parent = nullptr);
    ~SortFilterProxyModelWithSize() override;

    int size() const { return rowCount(); }
    void setSortOrder(Qt::SortOrder order);

signals:
    void sizeChanged(int size);
    void sortOrderChanged(Qt::SortOrder order);

private:
    void updateSize();

    int _lastSize = 0;
};
