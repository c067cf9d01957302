#pragma once

#include "appmodels/notification_info.h"
#include "roomstate/sort_filter_proxy_model_with_size.h"

// The notifications sorted by creation time; only a NotificationManager is taken as source.
class NotificationProxyModel : public SortFilterProxyModelWithSize {
    Q_OBJECT
public:
    explicit NotificationProxyModel(QObject* parent = nullptr);
    ~NotificationProxyModel() override;

    void setSourceModel(QAbstractItemModel* model) override;

signals:
    void notificationReceived(NotificationInfo* notification);

protected:
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;
};
