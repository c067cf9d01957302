/*
 * Builds mouse events for a window from global positions and sends them synchronously, so the
 * window's handlers have finished when a helper returns; the display's real pointer is not moved.
 */
#pragma once

// Small helpers for the window tests: mouse events sent straight to a window, signal counts.

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWindow>

namespace quinteltest {

inline void sendMouse(QWindow* window, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons,
    Qt::MouseButton button = Qt::NoButton)
{
    // Uses the window's geometry at the time of the call, so local positions stay right when a
    // drag has moved the window since the last event.
    const QPointF local = QPointF(global - window->geometry().topLeft());
    QMouseEvent event(type, local, local, QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &event);
}

inline void press(QWindow* window, const QPoint& global)
{
    sendMouse(window, QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
}

inline void moveHeld(QWindow* window, const QPoint& global)
{
    sendMouse(window, QEvent::MouseMove, global, Qt::LeftButton);
}

inline void moveFree(QWindow* window, const QPoint& global)
{
    sendMouse(window, QEvent::MouseMove, global, Qt::NoButton);
}

} // namespace quinteltest
