/*
 * Keeps a list model of capture devices up to date. A timer, screen changes and the enable setters
 * call updateDeviceList, which gathers camera and screen records on the calling thread and, if
 * enabled, sends window discovery to the thread pool. publishDeviceList turns the records into
 * VideoDeviceInfo objects, and mergeDeviceList reconciles them with _rows by uniqueName, so a
 * device that stays keeps its object. While _discoveryRunning is set, both refreshing and
 * publishing return at once.
 */
#include "video/video_device_manager.h"

#include <sstream>

#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMediaDevices>
#include <QScreen>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include "core/flog.h"
#include "video/application_capture.h"
#include "video/rgb_flag_generator.h"
#include "video/v4l2_discovery_v4l2.h"

namespace {

// Holds the replacement for the Qt camera list, shared by every manager in the process. An empty
// function means the real cameras are used.
std::function<QList<VideoDeviceInfo::Data>()>& cameraEntriesSeam()
{
    static std::function<QList<VideoDeviceInfo::Data>()> seam;
    return seam;
}

std::function<QList<VideoDeviceInfo::Data>()>& windowDiscoverySeam()
{
    static std::function<QList<VideoDeviceInfo::Data>()> seam;
    return seam;
}

// Decides whether cameraEntries lists a camera. Formats outside this list, such as Format_Jpeg, do
// not count as usable.
bool isConvertible(QVideoFrameFormat::PixelFormat format)
{
    switch (format) {
    case QVideoFrameFormat::Format_ARGB8888:
    case QVideoFrameFormat::Format_ARGB8888_Premultiplied:
    case QVideoFrameFormat::Format_XRGB8888:
    case QVideoFrameFormat::Format_BGRA8888:
    case QVideoFrameFormat::Format_BGRA8888_Premultiplied:
    case QVideoFrameFormat::Format_BGRX8888:
    case QVideoFrameFormat::Format_ABGR8888:
    case QVideoFrameFormat::Format_XBGR8888:
    case QVideoFrameFormat::Format_RGBA8888:
    case QVideoFrameFormat::Format_RGBX8888:
    case QVideoFrameFormat::Format_YUV420P:
    case QVideoFrameFormat::Format_UYVY:
    case QVideoFrameFormat::Format_YUYV:
    case QVideoFrameFormat::Format_NV12:
    case QVideoFrameFormat::Format_NV21:
        return true;
    default:
        return false;
    }
}

std::string printed(const VideoDeviceInfo* device)
{
    std::ostringstream out;
    out << device;
    return out.str();
}

int indexOfUniqueName(const QList<VideoDeviceInfo*>& list, const QString& uniqueName)
{
    // An empty name never matches, so getDeviceById gives null for an empty id and mergeDeviceList
    // treats a device without a name as new.
    if (uniqueName.isEmpty()) {
        return -1;
    }
    for (int i = 0; i < list.size(); ++i) {
        if (list[i]->uniqueName() == uniqueName) {
            return i;
        }
    }
    return -1;
}

} // namespace

VideoDeviceManager::VideoDeviceManager(QObject* parent)
    : ItemModelBase(QStringLiteral("device"), parent)
    , _mediaDevices(new QMediaDevices(this))
    , _timer(this)
{
    // Only refreshes the cached camera list; the rows follow at the next updateDeviceList, which
    // reads _cameras instead of querying Qt again.
    connect(_mediaDevices, &QMediaDevices::videoInputsChanged, this,
        [this] { _cameras = QMediaDevices::videoInputs(); });
    _cameras = QMediaDevices::videoInputs();
    connect(&_timer, &QTimer::timeout, this, qOverload<>(&VideoDeviceManager::updateDeviceList));
    _timer.start(refreshIntervalMs);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(
            app, &QGuiApplication::screenRemoved, this, qOverload<>(&VideoDeviceManager::updateDeviceList));
        connect(app, &QGuiApplication::screenAdded, this, qOverload<>(&VideoDeviceManager::updateDeviceList));
    }
    // Must come before startApplicationDiscovery, which sets _discoveryRunning and would make this
    // call return without gathering anything.
    updateDeviceList();
    startApplicationDiscovery();
}

VideoDeviceManager::~VideoDeviceManager() = default;

void VideoDeviceManager::setCameraEntriesForTesting(std::function<QList<VideoDeviceInfo::Data>()> entries)
{
    cameraEntriesSeam() = std::move(entries);
}

void VideoDeviceManager::setWindowDiscoveryForTesting(std::function<QList<VideoDeviceInfo::Data>()> discovery)
{
    windowDiscoverySeam() = std::move(discovery);
}

int VideoDeviceManager::rowCount(const QModelIndex&) const
{
    return static_cast<int>(_rows.size());
}

// The role is ignored: each one yields the VideoDeviceInfo pointer, including DisplayRole, which
// the filter proxy reads.
QVariant VideoDeviceManager::data(const QModelIndex& index, int) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= _rows.size()) {
        return {};
    }
    return QVariant::fromValue(_rows[index.row()]);
}

QString VideoDeviceManager::debugRGBFlagGeneratorImageFormat() const
{
    return RGBFlagGenerator::imageFormatString();
}

void VideoDeviceManager::setDebugRGBFlagGeneratorImageFormat(const QString& format)
{
    if (RGBFlagGenerator::setImageFormatString(format)) {
        emit debugRGBFlagGeneratorImageFormatChanged();
    }
}

void VideoDeviceManager::setEnableSystemVideoDevices(bool enable)
{
    if (enable == _enableSystemVideoDevices) {
        return;
    }
    FLOG_DEBUG << flog::objField(this) << "enable system video devices changed"
               << flog::field("enable", enable);
    // Stored before updateDeviceList, which reads it. If a discovery is running, that call returns
    // early and a later refresh applies the new value.
    _enableSystemVideoDevices = enable;
    updateDeviceList();
    emit enableSystemVideoDevicesChanged();
}

void VideoDeviceManager::setEnableScreenCaptureDevices(bool enable)
{
    if (enable == _enableScreenCaptureDevices) {
        return;
    }
    FLOG_DEBUG << flog::objField(this) << "enable screen video devices changed"
               << flog::field("enable", enable);
    _enableScreenCaptureDevices = enable;
    updateDeviceList();
    emit enableScreenCaptureDevicesChanged();
}

void VideoDeviceManager::setEnableDebugCaptureDevices(bool enable)
{
    if (enable == _enableDebugCaptureDevices) {
        return;
    }
    FLOG_DEBUG << flog::objField(this) << "enable debug capture devices changed"
               << flog::field("enable", enable);
    _enableDebugCaptureDevices = enable;
    updateDeviceList();
    emit enableDebugCaptureDevicesChanged();
}

void VideoDeviceManager::setEnableApplicationCaptureDevices(bool enable)
{
    if (enable == _enableApplicationCaptureDevices) {
        return;
    }
    FLOG_DEBUG << flog::objField(this) << "enable application video devices changed"
               << flog::field("enable", enable);
    _enableApplicationCaptureDevices = enable;
    updateDeviceList();
    emit enableApplicationCaptureDevicesChanged();
}

void VideoDeviceManager::setEnableLegacyMode(bool enable)
{
    if (enable == _enableLegacyMode) {
        return;
    }
    FLOG_INFO << flog::objField(this) << "legacy video device access api changed (legacy mode)"
              << flog::field("enableLegacyMode", enable);
    _enableLegacyMode = enable;
    updateDeviceList();
    emit enableLegacyModeChanged();
}

// The device still belongs to the manager, which deletes it after deviceRemoved, so a caller must
// not keep the pointer beyond that signal.
VideoDeviceInfo* VideoDeviceManager::getDeviceById(const QString& id) const
{
    const int row = indexOfUniqueName(_rows, id);
    return row < 0 ? nullptr : _rows[row];
}

QList<VideoDeviceInfo::Data> VideoDeviceManager::cameraEntries(const QList<QCameraDevice>& cameras)
{
    QList<VideoDeviceInfo::Data> entries;
    for (int n = 0; n < cameras.size(); ++n) {
        const QCameraDevice& camera = cameras[n];
        bool usable = false;
        for (const QCameraFormat& format : camera.videoFormats()) {
            // One convertible format is enough to list the camera; a camera that reports no
            // formats is left out.
            usable = usable || isConvertible(format.pixelFormat());
        }
        if (!usable) {
            continue;
        }
        VideoDeviceInfo::Data data;
        // The index is the position in the full camera list, so skipped cameras leave gaps: if
        // camera 0 is unusable, the first entry has index 1.
        data.index = n;
        data.type = VideoDeviceInfo::Camera;
        data.name = camera.description();
        data.uniqueName = QString::fromUtf8(camera.id());
        switch (camera.position()) {
        case QCameraDevice::BackFace:
            data.position = CameraPosition::BackFace;
            break;
        case QCameraDevice::FrontFace:
            data.position = CameraPosition::FrontFace;
            break;
        default:
            data.position = CameraPosition::Unspecified;
            break;
        }
        data.api = VideoDeviceInfo::Api::Default;
        entries.append(data);
    }
    return entries;
}

QList<VideoDeviceInfo::Data> VideoDeviceManager::screenEntries()
{
    QList<VideoDeviceInfo::Data> entries;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        VideoDeviceInfo::Data data;
        data.index = i;
        data.type = VideoDeviceInfo::Screen;
        data.name = screens[i]->name();
        // The number keeps keys distinct when two screens share a name. It also ties the key to
        // the order: when screen 0 goes away, "#1 - X" becomes "#0 - X", and the merge replaces
        // that row with a new device.
        data.uniqueName = QStringLiteral("#%1 - %2").arg(i).arg(screens[i]->name());
        entries.append(data);
    }
    // Appended even when there are no screens. Its fixed key lets the same row survive each
    // refresh.
    VideoDeviceInfo::Data region;
    region.index = 0;
    region.type = VideoDeviceInfo::Region;
    region.name = QStringLiteral("Region");
    region.uniqueName = QStringLiteral("region");
    entries.append(region);
    return entries;
}

QList<VideoDeviceInfo::Data> VideoDeviceManager::currentCameraEntries() const
{
    // The test replacement stands in for the Qt cameras only; the V4L2 results are appended in
    // both cases.
    QList<VideoDeviceInfo::Data> entries
        = cameraEntriesSeam() ? cameraEntriesSeam()() : cameraEntries(_cameras);
    entries.append(v4l2Discovery::discoverVideoDevices(false));
    return entries;
}

void VideoDeviceManager::updateDeviceList()
{
    // Leaves _sourceEntries untouched for the running discovery to publish and keeps a second one
    // from overlapping it.
    if (_discoveryRunning) {
        return;
    }
    // Rebuilt from nothing, so a disabled group adds no entries here and the merge removes its
    // rows.
    _sourceEntries.clear();
    if (_enableSystemVideoDevices) {
        if (_enableLegacyMode) {
            _sourceEntries.append(v4l2Discovery::discoverVideoDevices(true));
        } else {
            _sourceEntries.append(currentCameraEntries());
        }
    }
    if (_enableScreenCaptureDevices) {
        _sourceEntries.append(screenEntries());
    }
    // Debug entries: none are listed.
    if (_enableApplicationCaptureDevices) {
        // Publishing waits for the finished handler, so screens, cameras and windows reach the
        // model in one merge.
        startApplicationDiscovery();
    } else {
        publishDeviceList();
    }
}

void VideoDeviceManager::startApplicationDiscovery()
{
    _discoveryRunning = true;
    auto* watcher = new QFutureWatcher<QList<VideoDeviceInfo::Data>>(this);
    // Using this as the context object means the handler cannot run once the manager is destroyed.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        // Cleared first because publishDeviceList returns without doing anything while the flag is
        // set.
        _discoveryRunning = false;
        _applicationEntries = watcher->result();
        publishDeviceList();
        watcher->deleteLater();
    });
    // Copied on the calling thread, so the pool works on its own function even if the replacement
    // is changed meanwhile.
    std::function<QList<VideoDeviceInfo::Data>()> discovery = windowDiscoverySeam();
    if (!discovery) {
        discovery = [] { return applicationCaptureDevices(); };
    }
    // Set only after finished is connected, so that even a discovery that ends at once is
    // reported.
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(discovery)));
}

void VideoDeviceManager::publishDeviceList()
{
    if (_discoveryRunning) {
        return;
    }
    QList<VideoDeviceInfo*> list;
    for (const VideoDeviceInfo::Data& data : std::as_const(_sourceEntries)) {
        list.append(new VideoDeviceInfo(data, this));
    }
    for (const VideoDeviceInfo::Data& data : std::as_const(_applicationEntries)) {
        list.append(new VideoDeviceInfo(data, this));
    }
    mergeDeviceList(std::move(list));
}

// Takes over the objects in the list: each is either inserted as a row or deleted. Rows whose
// uniqueName is absent from the list are removed.
void VideoDeviceManager::updateDeviceList(QList<VideoDeviceInfo*> customDeviceList)
{
    mergeDeviceList(std::move(customDeviceList));
}

// Sorts the differences into two lists before touching _rows, since insertDevice and removeDevice
// change it. With rows {a, b} and a new list {b, c}, a is removed, the existing b is updated, c is
// inserted and the new b is deleted.
void VideoDeviceManager::mergeDeviceList(QList<VideoDeviceInfo*> list)
{
    QList<VideoDeviceInfo*> toRemove;
    for (VideoDeviceInfo* row : std::as_const(_rows)) {
        if (indexOfUniqueName(list, row->uniqueName()) < 0) {
            toRemove.append(row);
        }
    }
    QList<VideoDeviceInfo*> toInsert;
    for (VideoDeviceInfo* device : std::as_const(list)) {
        const int row = indexOfUniqueName(_rows, device->uniqueName());
        if (row < 0) {
            toInsert.append(device);
            continue;
        }
        // The existing object stays, so pointers held by QML remain valid. Only the index, and for
        // windows the name, is refreshed; other fields keep the values from the first insertion.
        _rows[row]->setIndex(device->index());
        if (_rows[row]->type() == VideoDeviceInfo::Application) {
            _rows[row]->setName(device->name());
        }
    }
    for (VideoDeviceInfo* device : std::as_const(toRemove)) {
        removeDevice(device);
    }
    for (VideoDeviceInfo* device : std::as_const(toInsert)) {
        // Takes inserted devices out of the list, leaving just the duplicates of existing rows for
        // the loop below to delete.
        list.removeOne(device);
        insertDevice(device);
    }
    for (VideoDeviceInfo* device : std::as_const(list)) {
        device->deleteLater();
    }
}

void VideoDeviceManager::insertDevice(VideoDeviceInfo* device)
{
    const int row = static_cast<int>(_rows.size());
    FLOG_DEBUG << flog::objField(this) << "device added" << flog::field("index", row)
               << flog::field("device", printed(device));
    beginInsertRows(QModelIndex(), row, row);
    _rows.append(device);
    endInsertRows();
    // These signals follow endInsertRows, so handlers that query the model already see the new
    // row.
    emit sizeChanged();
    emit deviceAdded(device);
    // A size of 1 right after an append means the list was empty before.
    if (_rows.size() == 1) {
        emit emptyChanged();
    }
}

void VideoDeviceManager::removeDevice(VideoDeviceInfo* device)
{
    const int row = static_cast<int>(_rows.indexOf(device));
    if (row < 0) {
        FLOG_DEBUG << flog::objField(this) << "removed device not found in our device list"
                   << flog::field("device", printed(device));
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    _rows.removeAt(row);
    endRemoveRows();
    emit sizeChanged();
    FLOG_DEBUG << flog::objField(this) << "device removed" << flog::field("device", printed(device))
               << flog::field("index", row);
    emit deviceRemoved(device);
    if (_rows.isEmpty()) {
        emit emptyChanged();
    }
    // Deletion comes last and is deferred, so the log line and directly connected deviceRemoved
    // handlers can still use the device.
    device->deleteLater();
}
