/*
 * Keeps the settings and the last known state of one capture as plain members, so that QML can
 * bind to them and read them without reaching into the device's thread. Settings come in through
 * the setters; frames, status changes and timeouts come in through private slots, and changes go
 * out as signals. The timeout interval has no member of its own, since the timer stores it. No
 * lock guards the members, so the object has to be used on the thread it lives on.
 */
#pragma once
// The QML front end of capturing: given a listed device it creates the matching capture device,
// runs it on a "CaptureThread" of its own, forwards the settings there and republishes its
// frames, status and measured frame rate on the main thread. A watchdog reports a capture that
// stops delivering; raw frames go to a recorder on request; for shared screens, regions and
// windows the sharer's pointer is sampled and passed on to the mouse state receiver.
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QTimer>
#include <QVideoFrame>

#include "media/user_input_mouse_state.h"
#include "media/vandrel_stream.h"
#include "video/background_blur_settings.h"
#include "video/capture_device_base.h"
#include "video/video_device_info.h"
#include "video/video_frame_source.h"

class CaptureRecorder;
class UserInputCapture;

// Every property except the constant isAudioCaptureAvailable names a NOTIFY signal, and QML
// re-evaluates a binding only when that signal fires. Code that changes a member behind a property
// therefore has to emit the matching signal, or bindings keep showing the old value.
class VideoCapture : public VideoFrameSource {
    Q_OBJECT
    Q_PROPERTY(VideoDeviceInfo* device READ device WRITE setDevice NOTIFY deviceChanged)
    Q_PROPERTY(int fps READ fps WRITE setFps NOTIFY fpsChanged)
    Q_PROPERTY(int actualFps READ actualFps NOTIFY actualFpsChanged)
    Q_PROPERTY(QSize preferredResolution READ preferredResolution WRITE setPreferredResolution NOTIFY
            preferredResolutionChanged)
    Q_PROPERTY(QSize frameSize READ frameSize WRITE setFrameSize NOTIFY frameSizeChanged)
    Q_PROPERTY(QSize maxFrameSize READ maxFrameSize WRITE setMaxFrameSize NOTIFY maxFrameSizeChanged)
    Q_PROPERTY(int wasmMaxCanvasWidth READ wasmMaxCanvasWidth WRITE setWasmMaxCanvasWidth NOTIFY
            wasmMaxCanvasWidthChanged)
    Q_PROPERTY(BackgroundBlurSettings* backgroundBlurSettings READ backgroundBlurSettings WRITE
            setBackgroundBlurSettings NOTIFY backgroundBlurSettingsChanged)
    Q_PROPERTY(bool mlBackgroundFilterRequired READ mlBackgroundFilterRequired WRITE
            setMlBackgroundFilterRequired NOTIFY mlBackgroundFilterRequiredChanged)
    Q_PROPERTY(CaptureDeviceBase::Status status READ status NOTIFY statusChanged)
    Q_PROPERTY(VandrelStream* mouseStateReceiver READ mouseStateReceiver WRITE setMouseStateReceiver NOTIFY
            mouseStateReceiverChanged)
    Q_PROPERTY(QRect captureRegion READ captureRegion WRITE setCaptureRegion NOTIFY captureRegionChanged)
    Q_PROPERTY(int captureRegionScreen READ captureRegionScreen WRITE setCaptureRegionScreen NOTIFY
            captureRegionScreenChanged)
    Q_PROPERTY(
        int screenFrameWidth READ screenFrameWidth WRITE setScreenFrameWidth NOTIFY screenFrameWidthChanged)
    Q_PROPERTY(bool drawCursor READ drawCursor WRITE setDrawCursor NOTIFY drawCursorChanged)
    Q_PROPERTY(bool freezeCapture READ freezeCapture WRITE setFreezeCapture NOTIFY freezeCaptureChanged)
    Q_PROPERTY(bool pauseCapture READ pauseCapture WRITE setPauseCapture NOTIFY pauseCaptureChanged)
    Q_PROPERTY(
        int timeoutInterval READ timeoutInterval WRITE setTimeoutInterval NOTIFY timeoutIntervalChanged)
    Q_PROPERTY(bool captureTimedOut READ captureTimedOut NOTIFY captureTimedOutChanged)
    Q_PROPERTY(
        bool recordRawFrames READ recordRawFrames WRITE setRecordRawFrames NOTIFY recordRawFramesChanged)
    Q_PROPERTY(int framesInRecordBuffer READ framesInRecordBuffer NOTIFY framesInRecordBufferChanged)
    Q_PROPERTY(int captureId READ captureId NOTIFY captureIdChanged)
    Q_PROPERTY(qulonglong fileSourceCaptureBufferSize READ fileSourceCaptureBufferSize WRITE
            setFileSourceCaptureBufferSize NOTIFY fileSourceCaptureBufferSizeChanged)
    Q_PROPERTY(bool isAudioCaptureAvailable READ isAudioCaptureAvailable CONSTANT)
    Q_PROPERTY(bool captureAudio READ captureAudio WRITE setCaptureAudioEnabled NOTIFY captureAudioChanged)
    Q_PROPERTY(bool audioCapturePaused READ audioCapturePaused WRITE setAudioCapturePausedState NOTIFY
            audioCapturePausedChanged)

public:
    // In milliseconds, the unit of the QTimer behind timeoutInterval(), so this is ten seconds.
    static constexpr int maxTimeoutInterval = 10000;
    // 16 GiB (16 * 2^30 bytes), four times the default of _fileSourceCaptureBufferSize; too large
    // for 32 bits, hence the qulonglong.
    static constexpr qulonglong maxFileSourceCaptureBufferSize = 17179869184ULL;

    // The parent has no default here, so a lone timeout such as 5000 does not compile, while a
    // lone literal 0 is a null pointer constant and selects the overload below.
    VideoCapture(int captureTimeoutMs, QObject* parent);
    explicit VideoCapture(QObject* parent = nullptr);
    ~VideoCapture() override;

    VideoDeviceInfo* device() const { return _device; }
    int fps() const { return _fps; }
    int actualFps() const { return _actualFps; }
    QSize preferredResolution() const { return _preferredResolution; }
    QSize frameSize() const { return _frameSize; }
    QSize maxFrameSize() const { return _maxFrameSize; }
    int wasmMaxCanvasWidth() const { return _wasmMaxCanvasWidth; }
    // Converts the QPointer to a plain pointer, null when unset or after the object is destroyed,
    // so test it on each read rather than keeping it.
    BackgroundBlurSettings* backgroundBlurSettings() const { return _backgroundBlurSettings; }
    bool mlBackgroundFilterRequired() const { return _mlBackgroundFilterRequired; }
    // Returns the copy kept on this side, so a read does not touch the device on its thread and
    // can lag briefly behind it.
    CaptureDeviceBase::Status status() const { return _status; }
    VandrelStream* mouseStateReceiver() const { return _mouseStateReceiver; }
    QRect captureRegion() const { return _captureRegion; }
    int captureRegionScreen() const { return _captureRegionScreen; }
    int screenFrameWidth() const { return _screenFrameWidth; }
    bool drawCursor() const { return _drawCursor; }
    bool freezeCapture() const { return _freezeCapture; }
    bool pauseCapture() const { return _pauseCapture; }
    int timeoutInterval() const { return _captureTimeoutTimer.interval(); }
    bool captureTimedOut() const { return _captureTimedOut; }
    bool recordRawFrames() const { return _recordRawFrames; }
    int framesInRecordBuffer() const;
    int captureId() const;
    qulonglong fileSourceCaptureBufferSize() const { return _fileSourceCaptureBufferSize; }
    // Fixed for every instance, which is what CONSTANT demands of the property; captureAudio and
    // audioCapturePaused are separate flags that can still be read.
    bool isAudioCaptureAvailable() const { return false; }
    bool captureAudio() const { return _captureAudio; }
    bool audioCapturePaused() const { return _audioCapturePaused; }

    // The current capture device (it lives on its own thread) and the pointer sampler of a share.
    CaptureDeviceBase* captureDevice() const { return _capture; }
    UserInputCapture* userInputCapture() const { return _userInputCapture; }
    // The const reference allows reading, as videoclock::remainingTime() does, but not start() or
    // stop(), which are not const.
    const QTimer& captureTimeoutTimer() const { return _captureTimeoutTimer; }

    void setDevice(VideoDeviceInfo* device);
    void setFps(int fps);
    void setPreferredResolution(QSize resolution);
    void setFrameSize(QSize size);
    void setMaxFrameSize(QSize size);
    void setWasmMaxCanvasWidth(int width);
    void setBackgroundBlurSettings(BackgroundBlurSettings* settings);
    void setMlBackgroundFilterRequired(bool required);
    void setMouseStateReceiver(VandrelStream* receiver);
    void setCaptureRegion(QRect region);
    void setCaptureRegionScreen(int screen);
    void setScreenFrameWidth(int width);
    void setDrawCursor(bool draw);
    void setFreezeCapture(bool freeze);
    void setPauseCapture(bool pause);
    void setTimeoutInterval(int interval);
    void setRecordRawFrames(bool record);
    void setFileSourceCaptureBufferSize(qulonglong size);
    void setCaptureAudioEnabled(bool enabled);
    void setAudioCapturePausedState(bool paused);

    Q_INVOKABLE void markNextFrameAsDebug();
    Q_INVOKABLE void resetRecorder();

signals:
    void deviceChanged(VideoDeviceInfo* newDevice);
    void fpsChanged(int fps);
    void actualFpsChanged();
    void frameSizeChanged(QSize size);
    void maxFrameSizeChanged(QSize size);
    void wasmMaxCanvasWidthChanged(int maxCanvasWidth);
    void backgroundBlurSettingsChanged(BackgroundBlurSettings* backgroundBlurSettings);
    // Passes the settings info by value, so a receiver on another thread gets its own object
    // instead of reading the live BackgroundBlurSettings.
    void backgroundBlurSettingsInfoChanged(BackgroundBlurSettingsInfo backgroundBlurSettingsInfo);
    void statusChanged(CaptureDeviceBase::Status status);
    void activeChanged(bool active);
    void error(CaptureDeviceBase::ErrorType errorType);
    void mouseStateOut(UserInputMouseState mouseState);
    void mouseStateReceiverChanged();
    void captureRegionChanged(QRect captureRegion);
    void captureRegionScreenChanged(int captureRegionScreen);
    void drawCursorChanged(bool drawCursor);
    void screenFrameWidthChanged(int width);
    void freezeCaptureChanged(bool freeze);
    void pauseCaptureChanged(bool pause);
    void timeoutIntervalChanged();
    void captureTimedOutChanged(bool didTimeOut);
    void recordRawFramesChanged(bool recordRawFrames);
    void framesInRecordBufferChanged(int framesInRecordBuffer);
    void captureIdChanged(int captureId);
    void fileSourceCaptureBufferSizeChanged(qulonglong newSize);
    void preferredResolutionChanged(QSize preferredResolution);
    void mlBackgroundFilterRequiredChanged(bool required);
    void wasmBitrateChanged(int wasmBitrate);
    void wasmEncoderEnabledChanged(bool enabled);
    void captureAudioChanged(bool captureAudio);
    void audioCapturePausedChanged(bool paused);

private slots:
    // QObject emits destroyed() from its own destructor, when the VideoDeviceInfo part is already
    // gone, so the argument serves for comparing addresses and must not be cast and used.
    void deviceDestroyed(QObject* device);
    // By value: a QVideoFrame copy shares the pixel buffer, so a queued call between threads
    // carries a reference and not the picture.
    void capturedFrame(QVideoFrame frame);
    void updateStatus(CaptureDeviceBase::Status status);
    void mouseStateReceiverDestroyed(QObject* object);
    void frameRecorded(QString path);
    void onCaptureTimedOut();
    void updateCaptureTimeoutTimer();
    void captureStatusChanged(CaptureDeviceBase::Status status);

private:
    void createNewCapture();
    void destroyCapture();
    void setCaptureTimedOut(bool value);
    // Private, as actualFps has no WRITE accessor: the rate is measured, not chosen.
    void setActualFps(int fps);
    void createRecorder();
    void startUserInputCapture(CaptureDeviceBase* capture, VideoDeviceInfo::Type type);

    // Unlike the QPointer below, a plain pointer does not turn null when its object dies, so it
    // has to be reset at that moment; the same holds for _mouseStateReceiver.
    VideoDeviceInfo* _device = nullptr;
    // -1 x -1 is Qt's invalid size, the value of a default QSize, so isValid() tells it apart from
    // a real size.
    QSize _frameSize { -1, -1 };
    QSize _maxFrameSize { -1, -1 };
    int _wasmMaxCanvasWidth = 0;
    int _fps = 30;
    int _actualFps = 0;
    CaptureDeviceBase::Status _status = CaptureDeviceBase::Status::Stopped;
    // A direct call through this pointer runs on the caller's thread, not on the device's; queued
    // signals or invokeMethod() get over to it.
    CaptureDeviceBase* _capture = nullptr;
    VandrelStream* _mouseStateReceiver = nullptr;
    // Not owned; a settings object destroyed while set reads as none.
    QPointer<BackgroundBlurSettings> _backgroundBlurSettings;
    // A handle that disconnects exactly this one connection; a default one is invalid, and
    // disconnecting it does nothing but return false.
    QMetaObject::Connection _blurSettingsDestroyed;
    bool _mlBackgroundFilterRequired = false;
    // Left, top, width, height: it spans x 100 to 699 and y 100 to 499.
    QRect _captureRegion { 100, 100, 600, 400 };
    int _captureRegionScreen = 0;
    int _screenFrameWidth = 0;
    bool _drawCursor = false;
    bool _freezeCapture = false;
    bool _pauseCapture = false;
    bool _recordRawFrames = false;
    CaptureRecorder* _recorder = nullptr;
    QMetaObject::Connection _recordConnection;
    // A QTimer must be started and stopped on the thread it lives on, so calls from the capture
    // thread have to be passed over first.
    QTimer _captureTimeoutTimer;
    bool _captureTimedOut = false;
    qulonglong _fileSourceCaptureBufferSize = 4294967296ULL;
    QSize _preferredResolution { 640, 480 };
    bool _captureAudio = false;
    bool _audioCapturePaused = false;
    UserInputCapture* _userInputCapture = nullptr;
};
