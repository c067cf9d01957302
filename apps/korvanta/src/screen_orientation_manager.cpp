/*
 * Keeps the allowed orientations and signals only real changes; unlocking is a lock to the empty
 * set.
 */
#include "screen_orientation_manager.h"

void ScreenOrientationManager::lockOrientations(Qt::ScreenOrientations orientations)
{
    if (orientations == _allowedOrientations)
        return;
    _allowedOrientations = orientations;
    emit allowedOrientationsChanged();
}

void ScreenOrientationManager::unlockOrientations()
{
    lockOrientations({});
}
