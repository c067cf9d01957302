#pragma once

#include <QObject>

// How prominent a notification is for the views.
namespace NotificationType {
Q_NAMESPACE
enum Type { Discreet = 0, Info = 1, Warning = 2, Error = 3 };
Q_ENUM_NS(Type)
} // namespace NotificationType
