#pragma once

#include <string>

#include "core/flog.h"

// A log field holding the printed form of a value through its own stream operator, also for
// QObject subclasses that have a printer of their own ("User[...]", "Room{...}").
template <typename T> flog::field printedField(const char* key, const T& value)
{
    return flog::field(std::string(key), flog::detail::formatValue(value));
}
