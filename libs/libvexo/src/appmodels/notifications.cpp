/*
 * Implements notifications from their source to the sorted view. A view's context is passed to
 * notify, which creates a notification owned by the manager, lists it under its id and announces
 * it. Destroying the context makes its notifications delete themselves later, and their destroyed
 * signal takes them out of the list. The proxy sorts by creation time and passes the manager's
 * announcement on, so views can work with the proxy alone.
 */
#include "appmodels/notification_context.h"
#include "appmodels/notification_info.h"
#include "appmodels/notification_manager.h"
#include "appmodels/notification_proxy_model.h"

#include <QUuid>

#include "core/flog.h"

NotificationContext::NotificationContext(QObject* parent)
    : QObject(parent)
{
}

NotificationContext::~NotificationContext() = default;

void NotificationContext::setName(const QString& name)
{
    if (name == _name) {
        return;
    }
    _name = name;
    emit nameChanged();
}

void NotificationContext::setDisplay(bool display)
{
    if (display == _display) {
        return;
    }
    _display = display;
    emit displayChanged();
}

NotificationInfo::NotificationInfo(NotificationContext* context, NotificationType::Type type,
    Priority priority, const QString& title, const QString& message, QObject* parent)
    : QObject(parent)
    , _id(QUuid::createUuid().toString(QUuid::WithBraces))
    , _context(context)
    , _type(type)
    , _title(title)
    , _message(message)
    , _priority(priority)
    , _createdAt(QDateTime::currentDateTime())
{
    if (context) {
        connect(context, &QObject::destroyed, this, &NotificationInfo::onContextDestroyed);
    }
}

NotificationInfo::~NotificationInfo() = default;

// Deletion is deferred so that receivers of contextChanged can still use the object. It stays
// listed in the manager until the event loop deletes it.
void NotificationInfo::onContextDestroyed()
{
    _context = nullptr;
    emit contextChanged();
    deleteLater();
}

NotificationManager::NotificationManager(QObject* parent)
    : ItemModelBase(QStringLiteral("notification"), parent)
    , _items(this)
{
}

// The notifications are children of the manager, but ~QObject would delete them only after _items
// is gone. They are deleted here instead, each disconnected first so that its destroyed signal
// does not search the emptied list and log a warning.
NotificationManager::~NotificationManager()
{
    const QList<NotificationInfo*> all = _items.takeAllItems();
    for (NotificationInfo* info : all) {
        disconnect(info, nullptr, this, nullptr);
        delete info;
    }
}

void NotificationManager::notify(NotificationContext* context, NotificationInfo::Priority priority,
    const QString& title, const QString& message)
{
    notify(context, NotificationType::Discreet, priority, title, message);
}

void NotificationManager::notify(NotificationContext* context, NotificationType::Type type,
    NotificationInfo::Priority priority, const QString& title, const QString& message)
{
    // A notification without a context would have nothing to end its life before the manager's, so
    // none is made.
    if (!context) {
        return;
    }
    auto* info = new NotificationInfo(context, type, priority, title, message, this);
    connect(info, &QObject::destroyed, this, &NotificationManager::onNotificationInfoDestroyed);
    _items.addItem(info, info->id());
    // Announced after it is listed, so a receiver already finds it in the model.
    emit notificationReceived(info);
}

int NotificationManager::rowCount(const QModelIndex& parent) const
{
    return _items.rowCount(parent);
}

QVariant NotificationManager::data(const QModelIndex& index, int /*role*/) const
{
    return _items.itemData(index);
}

// Finds the entry by address in a linear search, because id() belongs to the part of the object
// that is already destroyed.
void NotificationManager::onNotificationInfoDestroyed(QObject* notification)
{
    // The object is half destroyed: only its address is compared.
    const auto& index = _items.index();
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        if (static_cast<QObject*>(it.value()) == notification) {
            // Copied, since taking the item removes the entry the iterator points to.
            const QString id = it.key();
            if (static_cast<QObject*>(_items.takeItem(id)) == notification) {
                return;
            }
            break;
        }
    }
    FLOG_WARNING << "destroyed notification is missing from the model" << flog::field("obj", this);
}

NotificationProxyModel::NotificationProxyModel(QObject* parent)
    : SortFilterProxyModelWithSize(parent)
{
}

NotificationProxyModel::~NotificationProxyModel() = default;

// Anything but a NotificationManager, null included, is refused and the old source stays.
void NotificationProxyModel::setSourceModel(QAbstractItemModel* model)
{
    auto* manager = qobject_cast<NotificationManager*>(model);
    if (!manager) {
        FLOG_ERROR << "NotificationProxyModel only accepts NotificationsManager as source"
                   << flog::field("obj", this);
        return;
    }
    // Without this the old manager's announcements would still come through, and setting the same
    // manager twice would forward each one twice.
    if (auto* previous = qobject_cast<NotificationManager*>(sourceModel())) {
        disconnect(previous, &NotificationManager::notificationReceived, this,
            &NotificationProxyModel::notificationReceived);
    }
    SortFilterProxyModelWithSize::setSourceModel(manager);
    connect(manager, &NotificationManager::notificationReceived, this,
        &NotificationProxyModel::notificationReceived);
}

bool NotificationProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    // The manager returns the notification object itself for any role, so the display role serves
    // to fetch it.
    auto* leftObject = sourceModel()->data(left, Qt::DisplayRole).value<QObject*>();
    auto* rightObject = sourceModel()->data(right, Qt::DisplayRole).value<QObject*>();
    if (!leftObject || !rightObject) {
        FLOG_ERROR << "casting NotificationManager data to QObject failed" << flog::field("obj", this);
        return false;
    }
    auto* leftInfo = qobject_cast<NotificationInfo*>(leftObject);
    auto* rightInfo = qobject_cast<NotificationInfo*>(rightObject);
    if (!leftInfo || !rightInfo) {
        FLOG_ERROR << "casting QObject to NotificationInfo failed" << flog::field("obj", this);
        return false;
    }
    return leftInfo->createdAt() < rightInfo->createdAt();
}
