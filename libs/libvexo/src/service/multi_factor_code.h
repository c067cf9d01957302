#pragma once

// The kind of second-factor code a user types: a time-based one-time password or one of the
// user's recovery codes.

#include <QObject>

namespace MultiFactorCode {
Q_NAMESPACE
enum Type : int { Totp = 0, Recovery = 1 }; // any other number (no code) stays a valid value
Q_ENUM_NS(Type)
} // namespace MultiFactorCode
