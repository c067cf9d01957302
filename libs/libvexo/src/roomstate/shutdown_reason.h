#pragma once

#include <ostream>

#include <QMetaType>

// Why the user-stream service ends; sent to the platform in the goodbye message.
enum class ShutdownReason { None = 0, Quitting = 1, Updating = 2, ChangingRoom = 3 };

std::ostream& operator<<(std::ostream& out, ShutdownReason reason);

Q_DECLARE_METATYPE(ShutdownReason)
