/*
 * Writes a shutdown reason to a stream by its enumerator name.
 */
#include "roomstate/shutdown_reason.h"

std::ostream& operator<<(std::ostream& out, ShutdownReason reason)
{
    switch (reason) {
    case ShutdownReason::None:
        return out << "None";
    case ShutdownReason::Quitting:
        return out << "Quitting";
    case ShutdownReason::Updating:
        return out << "Updating";
    case ShutdownReason::ChangingRoom:
        return out << "ChangingRoom";
    }
    // Reached by a value cast from outside the enum, such as 7.
    return out << "unknown reason";
}
