/*
 * Chooses a window for a screen-reader message and, once the delay is over, raises an alert event
 * on it from the event loop.
 */
#include "accessibility_manager.h"

#include <QAccessible>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include "core/flog.h"

void AccessibilityManager::accessibilityAnnouncement(const QString& message, int delayMs) const
{
    const QWindowList all = QGuiApplication::allWindows();
    if (all.isEmpty())
        return;
    QWindow* target = QGuiApplication::focusWindow();
    if (!target) {
        const QWindowList topLevel = QGuiApplication::topLevelWindows();
        target = topLevel.isEmpty() ? all.first() : topLevel.first();
    }
    // The target is chosen now but used later, so the guarded pointer turns null if the window is
    // destroyed during the delay.
    QPointer<QWindow> window(target);
    QTimer::singleShot(delayMs, this, [window, message] {
        if (!window)
            return;
        // Announcements carry chat texts: their contents reach the log only with verbose logging.
        FLOG_DEBUG << "accessibility announcement" << flog::field("message", message);
        QAccessibleEvent event(window.data(), QAccessible::Alert);
        QAccessible::updateAccessibility(&event);
    });
}
