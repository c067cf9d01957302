/*
 * Holds the data of one notification, fixed at construction except for the link to its context.
 * When the context is destroyed, the link is cleared, contextChanged is emitted and the object
 * schedules its own deletion, so a view may briefly see it without a context.
 */
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>

#include "appmodels/notification_context.h"
#include "appmodels/notification_type.h"

// One in-app notification. It lives until its context goes (a deferred delete) or its manager does.
class NotificationInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString id READ id CONSTANT)
    Q_PROPERTY(NotificationContext* context READ context NOTIFY contextChanged)
    Q_PROPERTY(NotificationType::Type type READ type CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QDateTime createdAt READ createdAt CONSTANT)
    Q_PROPERTY(Priority priority READ priority CONSTANT)
public:
    // Values rise with urgency. The priority is kept for the views: notifications are ordered by
    // creation time, not by it.
    enum class Priority {
        Priority_Min = 0,
        Priority_Low = 1,
        Priority_Default = 2,
        Priority_High = 3,
        Priority_Max = 4
    };
    Q_ENUM(Priority)

    NotificationInfo(NotificationContext* context, NotificationType::Type type, Priority priority,
        const QString& title, const QString& message, QObject* parent);
    ~NotificationInfo() override;

    QString id() const { return _id; }
    NotificationContext* context() const { return _context; }
    NotificationType::Type type() const { return _type; }
    QString title() const { return _title; }
    QString message() const { return _message; }
    QDateTime createdAt() const { return _createdAt; }
    Priority priority() const { return _priority; }

signals:
    // Emitted when the context is destroyed; context() is already null by then.
    void contextChanged();

private slots:
    void onContextDestroyed();

private:
    const QString _id;
    // A guarded pointer, as the context is not owned here and may go first.
    QPointer<NotificationContext> _context;
    const NotificationType::Type _type;
    const QString _title;
    const QString _message;
    const Priority _priority;
    const QDateTime _createdAt;
};
