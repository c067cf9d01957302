#pragma once

// The sharer's mouse pointer as it travels beside the shared screen: the three buttons and the
// position inside the shared region (0.0 to just below 1.0; -1.0 outside or unknown).

#include <QMetaType>
#include <QPoint>
#include <QPointF>

namespace vandrel {
class MouseState;
}

struct UserInputMouseState {
    bool leftButton = false;
    bool rightButton = false;
    bool otherButton = false;
    QPoint position { -1, -1 }; // global desktop coordinates, sampling side only
    QPointF relativePosition { -1.0, -1.0 };

    // Buttons as bits 0 (left), 1 (right), 2 (other); positions times 1000, truncated.
    void toMouseState(vandrel::MouseState& message) const;
    static UserInputMouseState fromMouseState(const vandrel::MouseState& message);

    bool operator==(const UserInputMouseState& other) const;
    bool operator!=(const UserInputMouseState& other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(UserInputMouseState)
