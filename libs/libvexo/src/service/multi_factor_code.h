#pragma once

// The kind of second-factor code a user types: a time-based one-time password or one of the
// user's recovery codes.

#include <QObject>

namespace MultiFactorCode {
Q_NAMESPACE
enum Type { Totp = 0, Recovery = 1 };
Q_ENUM_NS(Type)
} // namespace MultiFactorCode
