/*
 * Presents audio devices as a flat Qt list and merges each full scan into it. Records are matched
 * to existing objects first, so pointers held elsewhere survive a rescan; then new devices are
 * appended, vanished ones removed, and the defaults settled.
 */
#include "audio/audio_device_model.h"

#include "core/flog.h"

namespace {

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

} // namespace

AudioDeviceModel::AudioDeviceModel(AudioDeviceType type, QObject* parent)
    : ItemModelBase(QStringLiteral("device"), parent)
    , _type(type)
{
}

AudioDeviceModel::~AudioDeviceModel() = default;

// Items have no children, so a valid parent yields 0.
int AudioDeviceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(_devices.size());
}

// The role is ignored: every role yields the device pointer.
QVariant AudioDeviceModel::data(const QModelIndex& index, int) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _devices.size()) {
        return QVariant();
    }
    return QVariant::fromValue(_devices.at(index.row()));
}

// An exact match wins at once. Otherwise a non-empty id beats a name, even if the name matched
// earlier: with ("1", "Mic") and ("2", "USB Mic"), asking for ("2", "Mic") gives the second.
// Asking for ("3", "Mic") gives the first and records "3" as its fallback id.
AudioDevice* AudioDeviceModel::findDevice(QString id, QString name)
{
    AudioDevice* candidate = nullptr;
    for (AudioDevice* device : qAsConst(_devices)) {
        if (device->id() == id && device->name() == name) {
            return device;
        }
        if (!id.isEmpty() && device->id() == id) {
            candidate = device;
        } else if (device->name() == name && !candidate) {
            candidate = device;
        }
    }
    if (candidate && candidate->id() != id) {
        candidate->setFallbackId(id);
        FLOG_INFO << "setting device fallback id" << flog::objField(this)
                  << flog::field("device", AudioDevice::toString(candidate));
    }
    return candidate;
}

void AudioDeviceModel::updateDeviceList(const QList<BassDeviceManager::Device>& records)
{
    QSet<AudioDevice*> remaining(_devices.begin(), _devices.end());
    const bool wasEmpty = _devices.isEmpty();
    // Cleared first, since the old pointer may belong to a device removed below.
    _preferredDefault = nullptr;
    AudioDevice* systemDefault = nullptr;
    QList<AudioDevice*> added;
    for (const BassDeviceManager::Device& record : records) {
        AudioDevice* device = findDevice(record.id, record.name);
        if (device) {
            // Must precede setIsDefault, which overwrites the old flag tested here.
            if (device->isDefault() && !record.isDefault) {
                device->setMappedDevice(nullptr);
            }
            if (record.isDefault) {
                _preferredDefault = device;
            }
            device->setId(record.id);
            device->setName(record.name);
            device->setIsDefault(record.isDefault);
            device->setIsHeadset(record.isHeadset);
            device->setIsLikelyHeadset(record.isLikelyHeadset);
            remaining.remove(device);
        } else {
            FLOG_INFO << "creating new audio device" << flog::objField(this)
                      << flog::field("name", record.name) << flog::field("id", record.id)
                      << flog::field("default", yesNo(record.isDefault))
                      << flog::field("type", audioDeviceTypeName(_type))
                      << flog::field("isHeadset", yesNo(record.isHeadset));
            device = new AudioDevice(
                record.id, record.name, record.isDefault, record.isHeadset, record.isLikelyHeadset, this);
            // Kept out of _devices until the loop ends, so later records cannot match a device
            // created in this scan.
            added.append(device);
            if (record.isDefault) {
                _preferredDefault = device;
            }
        }
        if (record.isSystemDefault) {
            systemDefault = device;
        }
    }
    if (_preferredDefault) {
        _preferredDefault->setMappedDevice(systemDefault);
    }
    if (!added.isEmpty()) {
        const int first = static_cast<int>(_devices.size());
        // The range is inclusive: two additions to three devices take rows 3 to 4. Inserting
        // before removing keeps the list from passing through empty when every device is replaced.
        beginInsertRows(QModelIndex(), first, first + static_cast<int>(added.size()) - 1);
        _devices.append(added);
        endInsertRows();
        emit sizeChanged();
    }
    for (AudioDevice* device : qAsConst(remaining)) {
        // Looked up each time because earlier removals shift the rows.
        const int row = static_cast<int>(_devices.indexOf(device));
        beginRemoveRows(QModelIndex(), row, row);
        _devices.removeAt(row);
        endRemoveRows();
        emit sizeChanged();
        FLOG_INFO << "removing audio device" << flog::objField(this) << flog::field("name", device->name())
                  << flog::field("id", device->id()) << flog::field("type", audioDeviceTypeName(_type));
        // Deletion waits for the event loop, so directly connected deviceRemoved handlers can
        // still use the pointer; queued ones may run too late.
        device->deleteLater();
        emit deviceRemoved(device);
    }
    // Without a flagged record the first row stands in; null remains only for an empty list.
    if (!systemDefault && !_devices.isEmpty()) {
        systemDefault = _devices.front();
    }
    if (systemDefault != _defaultDevice) {
        _defaultDevice = systemDefault;
        emit defaultDeviceChanged(systemDefault);
    }
    if (!_preferredDefault) {
        _preferredDefault = systemDefault;
    }
    if (wasEmpty != _devices.isEmpty()) {
        emit emptyChanged();
    }
}
