#pragma once

// The QML element of the system sound share: starts and stops the capture of one application's
// sound or of every application but the client, and hands the blocks to the audio back end's
// media input. Each start makes a new worker (SystemAudioCapturePulse) on a thread of its own;
// every start and stop ends the previous one first.
//
// A shared window is resolved to its process by the window system (WindowSystemInterface); a
// window whose process is unknown cannot be captured and reports hasError. On X11 no window is a
// frame hosting another process's window, so every window stands for itself, and no window class
// marks a window that plays other processes' sound.

#include <QObject>

class SystemAudioCapturePulse;

class SystemAudioCapture : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isFeatureAvailable READ isFeatureAvailable CONSTANT)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY hasErrorChanged)
    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
public:
    enum Type {
        NoApplication = 0,
        SingleApplication = 1,
        AllApplications = 2,
    };
    Q_ENUM(Type)

    // A window handle as the video devices name it (0 = none).
    using WindowId = qint64;

    explicit SystemAudioCapture(QObject* parent = nullptr);
    ~SystemAudioCapture() override;

    bool isFeatureAvailable() const { return _featureAvailable; }
    bool running() const { return _running; }
    bool hasError() const { return _hasError; }
    bool paused() const { return _paused; }
    void setPaused(bool paused);
    Type type() const { return _type; }

    // The worker of the current start (null when none); for tests and tools.
    SystemAudioCapturePulse* worker() const { return _worker; }

    Q_INVOKABLE bool processHasMultipleTopLevelWindows(qint64 windowId) const;
    Q_INVOKABLE bool processMayIncludeSoundFromOtherProcesses(qint64 windowId) const;
    Q_INVOKABLE bool processIsAllowedToShareAudio(qint64 windowId) const;

public slots:
    void startApplicationCapture(qint64 windowId);
    void startSystemCapture();
    void stopCapture();

signals:
    void runningChanged(bool running);
    void hasErrorChanged(bool hasError);
    void pausedChanged(bool paused);

private:
    void releaseWorker();
    void start();
    void setRunning(bool running);
    void setHasError(bool hasError);

    bool _featureAvailable = false;
    WindowId _windowId = 0;
    Type _type = NoApplication;
    bool _running = false;
    bool _hasError = false;
    bool _paused = false;
    SystemAudioCapturePulse* _worker = nullptr;
};
