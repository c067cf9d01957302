#pragma once

// Screen-reader announcements for QML. Qt 6.4 has no announcement event: the message goes out as
// an alert on the target window, and into the log.

#include <QObject>
#include <QString>

class AccessibilityManager : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

public slots:
    // After `delayMs`, for the focus window (else the first top-level window, else the first
    // window); a window destroyed in the meantime cancels it silently.
    void accessibilityAnnouncement(const QString& message, int delayMs = 0) const;
};
