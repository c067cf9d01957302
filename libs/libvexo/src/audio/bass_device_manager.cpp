/*
 * Keeps lists of the usable capture and playback devices by polling the engine on a timer, and
 * signals when a scan differs from the stored list. Scans can be held back and caught up on later.
 * One lock covers a whole scan, a second only the exchange of the lists, so readers do not wait
 * for the engine. Looking up a device number asks the engine afresh, since list positions are not
 * engine numbers.
 */
#include "audio/bass_device_manager.h"

#include <mutex>
#include <utility>

#include <QTimer>

#include "audioengine/engine.h"
#include "core/flog.h"

namespace {

// One lock for the lists of every instance.
std::mutex& listMutex()
{
    static std::mutex mutex;
    return mutex;
}

constexpr const char* upmixPluginName = "Plugin for channel upmix (4,6,8)";

bool usable(const audioengine::DeviceInfo& info)
{
    return (info.flags & audioengine::deviceEnabled) && !(info.flags & audioengine::deviceNotListed) &&
           info.name != upmixPluginName;
}

bool queryDevice(bool output, int number, audioengine::DeviceInfo* info)
{
    return output ? audioengine::getDeviceInfo(number, info) : audioengine::recordGetDeviceInfo(number, info);
}

void setEngineOptions()
{
    audioengine::setConfig(audioengine::optionDefaultPlaybackDevice, 1);
    audioengine::setConfig(audioengine::optionDefaultCaptureDevice, 1);
    audioengine::setConfig(audioengine::optionUnicodeDeviceInfo, 1);
}

QList<BassDeviceManager::Device> scan(bool output)
{
    QList<BassDeviceManager::Device> list;
    int systemDefault = -1;
    const int first = output ? audioengine::playbackDeviceDefault : audioengine::captureDeviceDefault;
    // Playback device 0 ("No sound") is never listed; the query starts at 0 all the same, since
    // that query is what makes the engine look at the sound system again.
    audioengine::DeviceInfo info;
    if (output && !queryDevice(true, 0, &info)) {
        return list;
    }
    for (int number = first; queryDevice(output, number, &info); ++number) {
        if (!usable(info)) {
            continue;
        }
        BassDeviceManager::Device d;
        d.id = QString::fromStdString(info.driver);
        d.name = QString::fromStdString(info.name);
        const bool flaggedDefault = (info.flags & audioengine::deviceDefault) != 0;
        // The flag alone is not enough, as a real device can carry it too; the entry must also
        // come first and bear the engine's default name.
        d.isDefault = number == first && flaggedDefault && d.name == QLatin1String(audioengine::defaultDeviceName);
        const std::uint32_t type = info.flags & audioengine::deviceTypeMask;
        d.isHeadset = type == audioengine::deviceTypeHeadphones || type == audioengine::deviceTypeHeadset;
        // Remembers the position the entry is about to get in the list, and the last flagged one
        // wins: with the "Default" entry at 0 and a real device at 2 both flagged, the mark goes
        // to 2.
        if (flaggedDefault) {
            systemDefault = static_cast<int>(list.size());
        }
        list.append(d);
    }
    if (systemDefault >= 0) {
        list[systemDefault].isSystemDefault = true;
    }
    // The "Default" entry alone does not count as a playback device.
    if (output && list.size() == 1 && list.front().isDefault) {
        list.clear();
    }
    return list;
}

} // namespace

// Rescans compare whole lists with this, so a moved default or a changed headset type counts as a
// change even when the same devices are present.
bool BassDeviceManager::Device::operator==(const Device& other) const
{
    return id == other.id && name == other.name && isSystemDefault == other.isSystemDefault &&
           isDefault == other.isDefault && isHeadset == other.isHeadset && isLikelyHeadset == other.isLikelyHeadset;
}

BassDeviceManager::BassDeviceManager(QObject* parent) : QObject(parent), _timer(new QTimer(this))
{
    setEngineOptions();
    // Nothing can be connected to this object's signal yet, so users have to read the first lists
    // through devices().
    rescan();
    connect(_timer, &QTimer::timeout, this, &BassDeviceManager::rescan);
    _timer->start(rescanIntervalMs);
}

// Waits for a running scan to finish, because rescan() keeps this mutex while it queries the
// engine. The hold is a flag, not a count: one release ends any number of holds.
void BassDeviceManager::holdRescans()
{
    std::lock_guard<std::mutex> lock(_rescanMutex);
    _rescansHeld = true;
}

void BassDeviceManager::releaseRescans()
{
    bool pending = false;
    {
        std::lock_guard<std::mutex> lock(_rescanMutex);
        _rescansHeld = false;
        pending = std::exchange(_rescanPending, false);
    }
    // Runs after the lock is gone, since rescan() takes the same non-recursive mutex. Several
    // skipped scans are made up for by one.
    if (pending) {
        rescan();
    }
}

void BassDeviceManager::rescan()
{
    std::unique_lock<std::mutex> rescanLock(_rescanMutex);
    if (_rescansHeld) {
        _rescanPending = true;
        return;
    }
    QList<Device> inputs = scan(false);
    QList<Device> outputs = scan(true);
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(listMutex());
        if (inputs != _inputs) {
            _inputs = std::move(inputs);
            changed = true;
        }
        if (outputs != _outputs) {
            _outputs = std::move(outputs);
            changed = true;
        }
    }
    // Released before the signal, so that a directly connected slot can call back into
    // holdRescans() or rescan() without deadlock.
    rescanLock.unlock();
    if (changed) {
        emit deviceListChanged();
    }
}

QList<BassDeviceManager::Device> BassDeviceManager::devices(bool output) const
{
    std::lock_guard<std::mutex> lock(listMutex());
    return output ? _outputs : _inputs;
}

// Returns an engine number, or -1 without a match. An exact match wins at once, then the last
// device with the same driver, then the first with the same name. For driver a and name X, the
// devices (b, X), (a, Y), (a, Z) move the candidate from the first to the second to the third.
int BassDeviceManager::findDeviceIndex(bool output, const QString& id, const QString& name)
{
    audioengine::DeviceInfo info;
    const std::string driver = id.toStdString();
    const std::string wantedName = name.toStdString();
    int candidate = -1;
    for (int number = 0; queryDevice(output, number, &info); ++number) {
        if (!usable(info)) {
            continue;
        }
        const bool driverMatch = info.driver == driver;
        const bool nameMatch = info.name == wantedName;
        if (driverMatch && nameMatch) {
            return number;
        }
        if (driverMatch) {
            candidate = number;
        } else if (nameMatch && candidate < 0) {
            candidate = number;
        }
    }
    return candidate;
}

void BassDeviceManager::logDevices()
{
    setEngineOptions();
    for (const bool output : {true, false}) {
        const char* kind = output ? "audio output device" : "audio input device";
        audioengine::DeviceInfo info;
        for (int number = 0; queryDevice(output, number, &info); ++number) {
            FLOG_INFO << kind << flog::field("name", info.name) << flog::field("driver", info.driver)
                      << flog::field("flags", std::to_string(info.flags))
                      << flog::field("can_use", usable(info) ? "yes" : "no");
        }
    }
}
