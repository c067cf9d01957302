#pragma once
// Cameras shown by several captures at once are opened once: every camera capture registers with
// the process-wide access manager, which keeps one agent per camera (by unique name). The agent
// owns the camera's one handler, merges its captures' wishes (the largest resolution, the
// strongest classic blur, the machine-learning filter while any capture asks for it) and fans each frame out to them.
#include <functional>
#include <map>
#include <set>

#include <QObject>
#include <QSize>
#include <QVideoFrame>

#include "video/background_blur_settings_info.h"
#include "video/capture_device_base.h"
#include "video/video_device_info.h"

class CameraCapture;
class CameraHandlerBase;
class ShutdownMonitor;
class ShutdownRegistry;

class CameraAgent : public QObject {
    Q_OBJECT
public:
    CameraAgent(const VideoDeviceInfo::Data& device, QObject* parent);
    ~CameraAgent() override;

    void registerCapture(CameraCapture* capture);
    void addPreferredResolution(QSize resolution);
    void removePreferredResolution(QSize resolution);
    void updateBlurSetting(QObject* capture, BackgroundBlurSettingsInfo settings);
    void updateMlBlurRequest(QObject* capture, bool required);
    QSize preferredResolution() const;

    const VideoDeviceInfo::Data& device() const { return _device; }
    CameraHandlerBase* cameraHandler() const { return _cameraHandler; }
    // The count of requests under the key of `resolution`'s area; 0 when none.
    int requestCount(QSize resolution) const;
    int mlBlurRequestCount() const { return static_cast<int>(_mlBlurRequests.size()); }
    const BackgroundBlurSettingsInfo& bestBackgroundBlurSettingsInfo() const { return _bestBlurSettings; }
    // Drops the handler (scheduled for deletion); the shutdown does this for every agent.
    void releaseHandler();

    // Test seam: makes the handlers; an empty function restores the real ones.
    using HandlerFactory = std::function<CameraHandlerBase*(const VideoDeviceInfo::Data& device)>;
    static void setHandlerFactoryForTesting(HandlerFactory factory);

signals:
    void preferredResolutionChanged(QSize preferredResolution);
    void bestBackgroundBlurSettingsInfoChanged(BackgroundBlurSettingsInfo blurSettingsInfo);
    void mlBlurRequestsChanged(int count);

public slots:
    void handleCapturePreferredResolutionChange(QSize oldPreferred, QSize newPreferred);

private:
    struct AreaLess {
        bool operator()(const QSize& a, const QSize& b) const
        {
            return a.width() * a.height() < b.width() * b.height();
        }
    };
    void createHandler(QSize firstResolution);
    void connectHandler(CameraCapture* capture);

    VideoDeviceInfo::Data _device;
    CameraHandlerBase* _cameraHandler = nullptr;
    std::map<QSize, int, AreaLess> _preferredResolutions;
    // Only enabled settings, by capture address.
    std::map<QObject*, BackgroundBlurSettingsInfo> _blurSettings;
    BackgroundBlurSettingsInfo _bestBlurSettings;
    std::set<QObject*> _mlBlurRequests;
    std::set<CameraCapture*> _captures;
};

class CameraAccessManager : public QObject {
    Q_OBJECT
public:
    // Throws "there's already an instance of CameraAccessManager" for a second one.
    CameraAccessManager(ShutdownRegistry& registry, QObject* parent);
    ~CameraAccessManager() override;

    static CameraAccessManager* instance();
    static void registerCapture(const VideoDeviceInfo::Data& device, CameraCapture* capture);
    CameraAgent* getCameraAgent(const VideoDeviceInfo::Data& device);
    ShutdownMonitor* monitor() const { return _monitor; }

private:
    void onShutdownRequested();

    ShutdownMonitor* _monitor;
    std::map<QString, CameraAgent*> _agents;
};

class CameraCapture : public CaptureDeviceBase {
    Q_OBJECT
public:
    // Throws "invalid VideoDeviceInfo" or "invalid preferredResolution given to CameraCapture".
    CameraCapture(VideoDeviceInfo::Data device, const QSize& preferredResolution);
    ~CameraCapture() override;

    const VideoDeviceInfo::Data& device() const { return _device; }
    QSize preferredResolution() const { return _preferredResolution; }
    bool mlBackgroundFilterRequired() const { return _mlBackgroundFilterRequired; }
    const BackgroundBlurSettingsInfo& backgroundBlurSettingsInfo() const { return _backgroundBlurSettingsInfo; }

signals:
    void preferredResolutionChanged(QSize oldPreferred, QSize newPreferred);
    void backgroundBlurSettingsInfoChanged(BackgroundBlurSettingsInfo blurSettings);
    void mlBackgroundFilterRequiredChanged(bool required);

public slots:
    void receiveVideoFrame(QVideoFrame vf, VideoFrameTransforms frameTransforms);
    void setPreferredResolution(QSize resolution);
    void setBackgroundBlurSettings(BackgroundBlurSettingsInfo settings);
    void setMlBackgroundFilterRequired(bool required);

protected:
    bool captureFrame(VideoDataConverter& converter) override;

private:
    VideoDeviceInfo::Data _device;
    QVideoFrame _lastFrame;
    VideoFrameTransforms _lastTransforms {};
    QSize _preferredResolution;
    BackgroundBlurSettingsInfo _backgroundBlurSettingsInfo;
    bool _mlBackgroundFilterRequired = false;
};
