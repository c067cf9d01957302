#pragma once
// The one list of everything the client can capture video from: the cameras, the screens, the
// screen region and (on request) the shareable application windows. Rows are VideoDeviceInfo
// objects that keep their row for as long as a device of the same unique name is present; the
// list refreshes every 2500 ms, when screens come or go and when a switch changes.
#include <functional>

#include <QCameraDevice>
#include <QList>
#include <QPointer>
#include <QTimer>

#include "roomstate/item_model_base.h"
#include "video/video_device_info.h"

class QMediaDevices;
template <typename T> class QFutureWatcher;

class VideoDeviceManager : public ItemModelBase {
    Q_OBJECT
    Q_PROPERTY(bool empty READ empty NOTIFY emptyChanged)
    Q_PROPERTY(bool enableSystemVideoDevices READ enableSystemVideoDevices WRITE setEnableSystemVideoDevices
            NOTIFY enableSystemVideoDevicesChanged)
    Q_PROPERTY(bool enableScreenCaptureDevices READ enableScreenCaptureDevices WRITE
            setEnableScreenCaptureDevices NOTIFY enableScreenCaptureDevicesChanged)
    Q_PROPERTY(bool enableDebugCaptureDevices READ enableDebugCaptureDevices WRITE
            setEnableDebugCaptureDevices NOTIFY enableDebugCaptureDevicesChanged)
    Q_PROPERTY(bool enableApplicationCaptureDevices READ enableApplicationCaptureDevices WRITE
            setEnableApplicationCaptureDevices NOTIFY enableApplicationCaptureDevicesChanged)
    Q_PROPERTY(bool applicationCaptureSupported READ applicationCaptureSupported CONSTANT)
    Q_PROPERTY(bool isMediaShareSupported READ isMediaShareSupported CONSTANT)
    Q_PROPERTY(QString debugRGBFlagGeneratorImageFormat READ debugRGBFlagGeneratorImageFormat WRITE
            setDebugRGBFlagGeneratorImageFormat NOTIFY debugRGBFlagGeneratorImageFormatChanged)
    Q_PROPERTY(
        bool enableLegacyMode READ enableLegacyMode WRITE setEnableLegacyMode NOTIFY enableLegacyModeChanged)

public:
    static constexpr int refreshIntervalMs = 2500;

    explicit VideoDeviceManager(QObject* parent = nullptr);
    ~VideoDeviceManager() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    bool empty() const { return _rows.isEmpty(); }
    bool enableSystemVideoDevices() const { return _enableSystemVideoDevices; }
    bool enableScreenCaptureDevices() const { return _enableScreenCaptureDevices; }
    bool enableDebugCaptureDevices() const { return _enableDebugCaptureDevices; }
    bool enableApplicationCaptureDevices() const { return _enableApplicationCaptureDevices; }
    bool applicationCaptureSupported() const { return true; }
    bool isMediaShareSupported() const { return true; }
    QString debugRGBFlagGeneratorImageFormat() const;
    bool enableLegacyMode() const { return _enableLegacyMode; }

    void setEnableSystemVideoDevices(bool enable);
    void setEnableScreenCaptureDevices(bool enable);
    void setEnableDebugCaptureDevices(bool enable);
    void setEnableApplicationCaptureDevices(bool enable);
    void setDebugRGBFlagGeneratorImageFormat(const QString& format);
    void setEnableLegacyMode(bool enable);

    Q_INVOKABLE VideoDeviceInfo* getDeviceById(const QString& id) const;

    const QList<VideoDeviceInfo*>& devices() const { return _rows; }
    const QTimer& refreshTimer() const { return _timer; }
    bool isDiscoveryRunning() const { return _discoveryRunning; }

    // The camera entries of a Qt camera list: position n in the list, cameras with at least one
    // format the frame conversion takes.
    static QList<VideoDeviceInfo::Data> cameraEntries(const QList<QCameraDevice>& cameras);
    // The screen entries of the application's screens and the region entry.
    static QList<VideoDeviceInfo::Data> screenEntries();

    // Test seams: the Qt camera entries and the window discovery (run on the thread pool). Empty
    // functions restore the real sources.
    static void setCameraEntriesForTesting(std::function<QList<VideoDeviceInfo::Data>()> entries);
    static void setWindowDiscoveryForTesting(std::function<QList<VideoDeviceInfo::Data>()> discovery);

signals:
    void deviceAdded(VideoDeviceInfo* device);
    void deviceRemoved(VideoDeviceInfo* device);
    void emptyChanged();
    void enableSystemVideoDevicesChanged();
    void enableScreenCaptureDevicesChanged();
    void enableApplicationCaptureDevicesChanged();
    void enableDebugCaptureDevicesChanged();
    void debugRGBFlagGeneratorImageFormatChanged();
    void enableLegacyModeChanged();

public slots:
    void updateDeviceList();
    void updateDeviceList(QList<VideoDeviceInfo*> customDeviceList);

private:
    void startApplicationDiscovery();
    void publishDeviceList();
    void mergeDeviceList(QList<VideoDeviceInfo*> list);
    void insertDevice(VideoDeviceInfo* device);
    void removeDevice(VideoDeviceInfo* device);
    QList<VideoDeviceInfo::Data> currentCameraEntries() const;

    QList<VideoDeviceInfo*> _rows;
    QList<VideoDeviceInfo::Data> _sourceEntries;
    QList<VideoDeviceInfo::Data> _applicationEntries;
    QList<QCameraDevice> _cameras;
    QMediaDevices* _mediaDevices;
    QTimer _timer;
    bool _enableSystemVideoDevices = true;
    bool _enableScreenCaptureDevices = true;
    bool _enableApplicationCaptureDevices = false;
    bool _enableDebugCaptureDevices = false;
    bool _enableLegacyMode = false;
    bool _discoveryRunning = false;
};
