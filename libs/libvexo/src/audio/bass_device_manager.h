#pragma once

// The usable capture and playback devices of the audio engine, rescanned every 2000 ms; finds
// the device number of a stored device and logs every device at start.

#include <mutex>

#include <QList>
#include <QObject>
#include <QString>

class QTimer;

class BassDeviceManager : public QObject {
    Q_OBJECT
public:
    struct Device {
        QString id;   // the engine's driver string
        QString name; // the engine's device name
        bool isSystemDefault = false;
        bool isDefault = false; // the "Default" entry that follows the system's default
        bool isHeadset = false;
        bool isLikelyHeadset = false;
        bool operator==(const Device& other) const;
        bool operator!=(const Device& other) const { return !(*this == other); }
    };

    static constexpr int rescanIntervalMs = 2000;

    explicit BassDeviceManager(QObject* parent = nullptr);

    QList<Device> devices(bool output) const;
    static int findDeviceIndex(bool output, const QString& id, const QString& name);
    static void logDevices();

    // Puts rescans off, the timer's and the direct ones alike, until releaseRescans: the lists
    // stay as they are while a test changes the devices under them. Returns once a rescan in
    // progress has finished. Any thread.
    void holdRescans();
    // Ends the hold; a rescan asked for meanwhile runs now, on the calling thread.
    void releaseRescans();

public slots:
    void rescan();

signals:
    void deviceListChanged();

private:
    QTimer* _timer;
    QList<Device> _inputs;
    QList<Device> _outputs;
    // Held for a whole rescan, so that two never overlap and a hold waits for the one running.
    std::mutex _rescanMutex;
    bool _rescansHeld = false;
    bool _rescanPending = false;
};

Q_DECLARE_METATYPE(BassDeviceManager::Device)
