#pragma once

// Applies the back end's device choices one at a time on its own thread: each request posts an
// apply that reads the latest wanted request, so a burst of requests ends in one open of the
// last one.

#include <QObject>
#include <QString>

class BassAudioBackend;

class BassAudioDeviceHandler : public QObject {
    Q_OBJECT
public:
    struct DeviceRequest {
        QString id;
        QString name;
        bool open = false;
        // What is left after the device was lost: equal to no request, so that whatever comes
        // next is applied, also the lost device itself again.
        bool lost = false;
        bool operator==(const DeviceRequest& other) const
        {
            return id == other.id && name == other.name && open == other.open && lost == other.lost;
        }
        bool operator!=(const DeviceRequest& other) const { return !(*this == other); }
    };

    explicit BassAudioDeviceHandler(BassAudioBackend* backend, QObject* parent = nullptr);

    // On the handler's thread: no apply reaches the back end afterwards.
    void detach() { _backend = nullptr; }

public slots:
    void setInputDevice(QString id, QString name, bool inputOpen);
    void setOutputDevice(QString id, QString name, bool outputOpen);
    // The device in use went away: the next request is applied even when it names that device.
    void forgetInputDevice();
    void forgetOutputDevice();

signals:
    void requestInputDeviceChange();
    void requestOutputDeviceChange();

private slots:
    void setInputDeviceInternal();
    void setOutputDeviceInternal();

private:
    BassAudioBackend* _backend;
    DeviceRequest _wantedInput;
    DeviceRequest _wantedOutput;
    DeviceRequest _appliedInput;
    DeviceRequest _appliedOutput;
};
