/*
 * Holds the properties of one device and tells listeners when one really changes. Each setter
 * compares first, then stores, then emits, so a list update can write all values again without
 * signals for those that stayed the same, and a slot that reads the property already sees the new
 * value. A device starts out mapped to itself, and setMappedDevice keeps that pointer from
 * becoming null.
 */
#include "audio/audio_device.h"

#include <utility>

AudioDevice::AudioDevice(
    QString id, QString name, bool isDefault, bool isHeadset, bool isLikelyHeadset, QObject* parent)
    : QObject(parent)
    , _id(std::move(id))
    , _name(std::move(name))
    , _isDefault(isDefault)
    , _isHeadset(isHeadset)
    , _isLikelyHeadset(isLikelyHeadset)
    , _mappedDevice(this)
{
}

void AudioDevice::setName(const QString& name)
{
    if (name != _name) {
        _name = name;
        emit nameChanged(name);
    }
}

void AudioDevice::setId(const QString& id)
{
    if (id != _id) {
        _id = id;
        emit idChanged(id);
    }
}

void AudioDevice::setFallbackId(const QString& fallbackId)
{
    if (fallbackId != _fallbackId) {
        _fallbackId = fallbackId;
        emit fallbackIdChanged(fallbackId);
    }
}

void AudioDevice::setIsDefault(bool isDefault)
{
    if (isDefault != _isDefault) {
        _isDefault = isDefault;
        emit isDefaultChanged();
    }
}

void AudioDevice::setIsHeadset(bool isHeadset)
{
    if (isHeadset != _isHeadset) {
        _isHeadset = isHeadset;
        emit isHeadsetChanged(isHeadset);
    }
}

void AudioDevice::setIsLikelyHeadset(bool isLikelyHeadset)
{
    if (isLikelyHeadset != _isLikelyHeadset) {
        _isLikelyHeadset = isLikelyHeadset;
        emit isLikelyHeadsetChanged(isLikelyHeadset);
    }
}

void AudioDevice::setMappedDevice(AudioDevice* device)
{
    // Null is replaced before the comparison, so clearing a device that is already mapped to
    // itself emits nothing.
    AudioDevice* mapped = device ? device : this;
    if (mapped != _mappedDevice) {
        _mappedDevice = mapped;
        emit mappedDeviceChanged();
    }
}

QString AudioDevice::toString(const AudioDevice* device)
{
    if (!device) {
        return QStringLiteral("nullptr");
    }
    QString text = QStringLiteral("[id=") + device->_id;
    // The fallback id appears only when it is set, as in [id=a,name=Mic] against
    // [id=a,fallbackId=b,name=Mic].
    if (!device->_fallbackId.isEmpty()) {
        text += QStringLiteral(",fallbackId=") + device->_fallbackId;
    }
    return text + QStringLiteral(",name=") + device->_name + QLatin1Char(']');
}
