#pragma once

// One input or output device as the user interface holds it. The same object survives list
// updates for as long as its device is found again, so a selection stays valid across rescans.

#include <QObject>
#include <QString>

class AudioDevice : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(QString id READ id NOTIFY idChanged)
    Q_PROPERTY(QString fallbackId READ fallbackId NOTIFY fallbackIdChanged)
    Q_PROPERTY(bool isDefault READ isDefault NOTIFY isDefaultChanged)
    Q_PROPERTY(bool isHeadset READ isHeadset NOTIFY isHeadsetChanged)
    Q_PROPERTY(bool isLikelyHeadset READ isLikelyHeadset NOTIFY isLikelyHeadsetChanged)
    Q_PROPERTY(AudioDevice* mappedDevice READ mappedDevice NOTIFY mappedDeviceChanged)
public:
    AudioDevice(QString id, QString name, bool isDefault, bool isHeadset, bool isLikelyHeadset,
        QObject* parent = nullptr);

    QString id() const { return _id; }
    QString fallbackId() const { return _fallbackId; }
    QString name() const { return _name; }
    bool isDefault() const { return _isDefault; }
    bool isHeadset() const { return _isHeadset; }
    bool isLikelyHeadset() const { return _isLikelyHeadset; }
    AudioDevice* mappedDevice() const { return _mappedDevice; }

    void setName(const QString& name);
    void setId(const QString& id);
    void setFallbackId(const QString& fallbackId);
    void setIsDefault(bool isDefault);
    void setIsHeadset(bool isHeadset);
    void setIsLikelyHeadset(bool isLikelyHeadset);
    // Null means the device itself.
    void setMappedDevice(AudioDevice* device);

    // The form used in log fields: "nullptr" or "[id=...,fallbackId=...,name=...]".
    static QString toString(const AudioDevice* device);

signals:
    void nameChanged(QString newName);
    void idChanged(QString newId);
    void fallbackIdChanged(QString newFallbackId);
    void isDefaultChanged();
    void isHeadsetChanged(bool isHeadset);
    void isLikelyHeadsetChanged(bool isLikelyHeadset);
    void mappedDeviceChanged();

private:
    QString _id;
    QString _fallbackId;
    QString _name;
    bool _isDefault;
    bool _isHeadset;
    bool _isLikelyHeadset;
    AudioDevice* _mappedDevice;
};
