#pragma once

// The QML element that registers one window (the main window) for session lock notifications:
// while some helper holds a window, SystemUtilities.systemLocked follows the session's lock state.

#include <QObject>
#include <QWindow>

class SystemSessionRegistrationHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(QWindow* window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit SystemSessionRegistrationHelper(QObject* parent = nullptr);
    ~SystemSessionRegistrationHelper() override;

    QWindow* window() const { return _window; }
    // No comparison with the old window: setting the same one again registers it anew.
    void setWindow(QWindow* window);

signals:
    void windowChanged();

private:
    void onWindowDestroyed();

    QWindow* _window = nullptr;
};
