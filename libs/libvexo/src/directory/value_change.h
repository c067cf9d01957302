#pragma once

// Storing a new value and announcing it only when it differs: the step every record-backed object
// of the directory repeats per field.

namespace directoryHelpers {

// Stores `value` in `held` when it differs; true when it did.
template <typename Field, typename Value> bool assignChanged(Field& held, const Value& value)
{
    if (held == value) {
        return false;
    }
    held = value;
    return true;
}

// Stores `value` in `held` when it differs and then emits the owner's parameterless `signal`.
template <typename Owner, typename Field, typename Value>
void assignAndNotify(Owner* owner, Field& held, const Value& value, void (Owner::*signal)())
{
    if (assignChanged(held, value)) {
        emit(owner->*signal)();
    }
}

} // namespace directoryHelpers
