#pragma once

// Every live in-app notification, oldest first; each new one is announced with
// notificationReceived (the snackbar shows it). Notifications come from QML only.

#include "appmodels/notification_info.h"
#include "roomstate/item_model_base.h"
#include "roomstate/model_item_list.h"

class NotificationManager : public ItemModelBase {
    Q_OBJECT
public:
    explicit NotificationManager(QObject* parent = nullptr);
    ~NotificationManager() override;

    Q_INVOKABLE void notify(NotificationContext* context, NotificationInfo::Priority priority,
        const QString& title, const QString& message);
    Q_INVOKABLE void notify(NotificationContext* context, NotificationType::Type type,
        NotificationInfo::Priority priority, const QString& title, const QString& message);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

signals:
    void notificationReceived(NotificationInfo* notification);

private slots:
    void onNotificationInfoDestroyed(QObject* notification);

private:
    ModelItemList<NotificationInfo*> _items;
};
