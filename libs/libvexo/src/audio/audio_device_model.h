#pragma once

// The devices of one direction as long-lived objects: a list update keeps every device object
// whose device is found again (by id and name, or by one of them), adds new ones at the end and
// removes the rest. Also finds the device that best matches a stored id and name.

#include <QList>
#include <QSet>

#include "audio/audio_device.h"
#include "audio/audio_device_type.h"
#include "audio/bass_device_manager.h"
#include "roomstate/item_model_base.h"

class AudioDeviceModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(AudioDevice* defaultDevice READ defaultDevice NOTIFY defaultDeviceChanged)
public:
    explicit AudioDeviceModel(AudioDeviceType type, QObject* parent = nullptr);
    ~AudioDeviceModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    bool empty() const { return _devices.isEmpty(); }
    AudioDevice* defaultDevice() const { return _defaultDevice; }
    AudioDevice* preferredDefaultDevice() const { return _preferredDefault; }
    AudioDeviceType type() const { return _type; }
    AudioDevice* deviceAt(int row) const
    {
        return row >= 0 && row < _devices.size() ? _devices.at(row) : nullptr;
    }

    Q_INVOKABLE AudioDevice* findDevice(QString id, QString name);
    void updateDeviceList(const QList<BassDeviceManager::Device>& records);

signals:
    void emptyChanged();
    void defaultDeviceChanged(AudioDevice* device);
    void deviceRemoved(AudioDevice* device);

private:
    QList<AudioDevice*> _devices;
    AudioDevice* _defaultDevice = nullptr;
    AudioDevice* _preferredDefault = nullptr;
    AudioDeviceType _type;
};
