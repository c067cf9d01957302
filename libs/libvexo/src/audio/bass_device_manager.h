#pragma once

// The usable capture and playback devices of the audio engine, rescanned every 2000 ms; finds
// the device number of a stored device and logs every device at start.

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

public slots:
    void rescan();

signals:
    void deviceListChanged();

private:
    QTimer* _timer;
    QList<Device> _inputs;
    QList<Device> _outputs;
};

Q_DECLARE_METATYPE(BassDeviceManager::Device)
