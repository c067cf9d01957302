/*
 * Converts mouse input to and from its vandrel message, with buttons as bits and relative
 * coordinates as whole thousandths.
 */
#include "media/user_input_mouse_state.h"

#include "vandrel/vandrelMain.pb.h"

#include <cmath>
#include <cstdint>
#include <limits>

void UserInputMouseState::toMouseState(vandrel::MouseState& message) const
{
    // Left and other held together give 1 | 4 = 5.
    message.set_buttons((leftButton ? 1u : 0u) | (rightButton ? 2u : 0u) | (otherButton ? 4u : 0u));
    // Truncation towards zero; values far outside the region saturate instead of overflowing.
    auto scaled = [](double v) {
        const double t = std::trunc(v * 1000.0);
        // The negated test also catches NaN, which fails every comparison and would make the cast
        // undefined.
        if (!(t > -2147483648.0)) {
            return std::numeric_limits<std::int32_t>::min();
        }
        if (t > 2147483647.0) {
            return std::numeric_limits<std::int32_t>::max();
        }
        return static_cast<std::int32_t>(t);
    };
    message.set_relativex(scaled(relativePosition.x()));
    message.set_relativey(scaled(relativePosition.y()));
}

UserInputMouseState UserInputMouseState::fromMouseState(const vandrel::MouseState& message)
{
    // The message has no counterpart for position here, so it keeps its default. Thousandths lose
    // detail too: 0.12345 is sent as 123 and returns as 0.123, so a round trip need not compare
    // equal.
    UserInputMouseState state;
    state.leftButton = (message.buttons() & 1u) != 0;
    state.rightButton = (message.buttons() & 2u) != 0;
    state.otherButton = (message.buttons() & 4u) != 0;
    state.relativePosition = QPointF(message.relativex() / 1000.0, message.relativey() / 1000.0);
    return state;
}

bool UserInputMouseState::operator==(const UserInputMouseState& other) const
{
    return leftButton == other.leftButton && rightButton == other.rightButton && otherButton == other.otherButton
        && position == other.position && relativePosition == other.relativePosition;
}
