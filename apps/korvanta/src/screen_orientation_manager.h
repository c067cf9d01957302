#pragma once

// The orientations QML allows for the window. Only stored and announced: no window system here
// acts on them.

#include <QObject>

class ScreenOrientationManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(Qt::ScreenOrientations allowedOrientations READ allowedOrientations WRITE lockOrientations NOTIFY
            allowedOrientationsChanged)

public:
    using QObject::QObject;

    Qt::ScreenOrientations allowedOrientations() const { return _allowedOrientations; }

public slots:
    void lockOrientations(Qt::ScreenOrientations orientations);
    void unlockOrientations();

signals:
    void allowedOrientationsChanged();

private:
    Qt::ScreenOrientations _allowedOrientations {};
};
