#pragma once

// The kinds of device some platforms route call audio to, as the user interface lists them. This
// desktop client offers no such routing: the model is not supported and every device stays
// unavailable, but it names every kind and keeps the auto-connect switch the application stores.

#include <QList>
#include <QObject>
#include <QString>

#include "roomstate/item_model_base.h"

class CommunicationDevice : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool available READ available NOTIFY availableChanged)
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(CommunicationDevice::Type type READ type CONSTANT)
public:
    enum Type {
        DEFAULT = 0,
        BLUETOOTH = 1,
        EARPIECE = 2,
        SPEAKER = 3,
        USB_DEVICE = 4,
        USB_HEADSET = 5,
        WIRED_HEADSET = 6,
        UNKNOWN = 7
    };
    Q_ENUM(Type)

    CommunicationDevice(Type type, QObject* parent);

    bool available() const { return _available; }
    QString name() const { return _name; }
    Type type() const { return _type; }

    // The translation key of a kind's name, in the context "device".
    static const char* nameKey(Type type);

signals:
    void availableChanged(bool available);
    void nameChanged(QString name);

private:
    void updateName();

    Type _type;
    QString _name;
    bool _available = false;
};

class CommunicationDeviceModel : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(bool isSupported READ isSupported CONSTANT)
    Q_PROPERTY(bool autoConnectEnabled READ autoConnectEnabled WRITE setAutoConnectEnabled NOTIFY
            autoConnectEnabledChanged)
    Q_PROPERTY(CommunicationDevice* selectedDevice READ selectedDevice WRITE setSelectedDevice NOTIFY
            selectedDeviceChanged)
public:
    explicit CommunicationDeviceModel(QObject* parent = nullptr);
    ~CommunicationDeviceModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    bool isSupported() const { return false; }
    bool autoConnectEnabled() const { return _autoConnectEnabled; }
    void setAutoConnectEnabled(bool enable);
    CommunicationDevice* selectedDevice() const { return _selectedDevice; }
    void setSelectedDevice(CommunicationDevice* device);
    CommunicationDevice* deviceAt(int row) const
    {
        return row >= 0 && row < _devices.size() ? _devices.at(row) : nullptr;
    }

    // A null device does nothing.
    Q_INVOKABLE void switchToDevice(CommunicationDevice* device);

signals:
    void autoConnectEnabledChanged(bool enable);
    void requestEnableAutoConnect(bool enable);
    void requestSwitchToDeviceType(CommunicationDevice::Type type);
    void selectedDeviceChanged(CommunicationDevice* device);

private:
    QList<CommunicationDevice*> _devices;
    CommunicationDevice* _selectedDevice = nullptr;
    bool _autoConnectEnabled = false;
};
