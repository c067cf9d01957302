/*
 * Keeps one capture object for the chosen video device and passes its frames, status and frame
 * rate on. Changing the device tears the old capture down and builds a new one, which runs on a
 * thread of its own. Setters store a value and announce it; a live capture is connected to the
 * signals it needs, and a later one is given the stored values when it is built. Status, pause and
 * arriving frames drive a timer that flags a capture delivering nothing. A pointer sampler for
 * shares and a recorder for raw frames hang on the current capture.
 */
#include "video/video_capture.h"

#include <algorithm>
#include <sstream>

#include <QGuiApplication>
#include <QMetaEnum>
#include <QScreen>

#include "base/utils_base.h"
#include "core/flog.h"
#include "media/vandrel_stream.h"
#include "video/application_capture_x11.h"
#include "video/camera_capture.h"
#include "video/capture_recorder.h"
#include "video/file_source_capture.h"
#include "video/qt_screen_capture.h"
#include "video/rgb_flag_generator.h"
#include "video/user_input_capture.h"

namespace {

// The lookup gives null for a value the enum doesn't declare. Empty text replaces it, so a log
// field never receives a null string.
const char* typeKey(VideoDeviceInfo::Type type)
{
    const char* key = QMetaEnum::fromType<VideoDeviceInfo::Type>().valueToKey(type);
    return key ? key : "";
}

const char* statusKey(CaptureDeviceBase::Status status)
{
    const char* key = QMetaEnum::fromType<CaptureDeviceBase::Status>().valueToKey(static_cast<int>(status));
    return key ? key : "";
}

std::string printed(const VideoDeviceInfo* device)
{
    std::ostringstream out;
    out << device;
    return out.str();
}

std::string sizeText(QSize size)
{
    return std::to_string(size.width()) + "x" + std::to_string(size.height());
}

} // namespace

// "VideoCapture{address,size=WxH,fps=N}", the object field of this class's records.
static flog::field captureObjField(const VideoCapture* capture)
{
    if (!capture) {
        return flog::field("obj", "VideoCapture{nullptr}");
    }
    std::ostringstream out;
    out << "VideoCapture{" << static_cast<const void*>(capture) << ",size=" << sizeText(capture->frameSize())
        << ",fps=" << capture->fps() << "}";
    return flog::field("obj", out.str());
}

VideoCapture::VideoCapture(int captureTimeoutMs, QObject* parent)
    : VideoFrameSource(parent)
    , _captureTimeoutTimer(this)
{
    _captureTimeoutTimer.setInterval(captureTimeoutMs);
    connect(&_captureTimeoutTimer, &QTimer::timeout, this, &VideoCapture::onCaptureTimedOut);
    // The object listens to its own signals, so a status or pause change also updates the timer
    // without the setters having to call it.
    connect(this, &VideoCapture::statusChanged, this, &VideoCapture::updateCaptureTimeoutTimer);
    connect(this, &VideoCapture::pauseCaptureChanged, this, &VideoCapture::updateCaptureTimeoutTimer);
}

VideoCapture::VideoCapture(QObject* parent)
    : VideoCapture(maxTimeoutInterval, parent)
{
}

VideoCapture::~VideoCapture()
{
    // destroyCapture() below emits status and other signals. Cutting the object's connections to
    // itself first keeps its own slots from running during destruction, while outside listeners
    // are still told.
    disconnect(this, nullptr, this, nullptr);
    destroyCapture();
    // destroyCapture() returns early when there is no capture, so a recorder made by
    // resetRecorder() alone is still to be deleted here.
    delete _recorder;
    _recorder = nullptr;
}

int VideoCapture::framesInRecordBuffer() const
{
    return _recorder ? _recorder->framesInBuffer() : 0;
}

int VideoCapture::captureId() const
{
    return _capture ? _capture->captureId() : -1;
}

void VideoCapture::setDevice(VideoDeviceInfo* device)
{
    if (device == _device) {
        return;
    }
    FLOG_DEBUG << "set device" << captureObjField(this) << flog::field("newDevice", printed(device))
               << flog::field("oldDevice", printed(_device));
    if (_device) {
        disconnect(_device, &QObject::destroyed, this, &VideoCapture::deviceDestroyed);
    }
    // Replaced before the teardown, so slots reached by the teardown's signals already find the
    // new device here.
    _device = device;
    destroyCapture();
    if (_device) {
        createNewCapture();
        connect(_device, &QObject::destroyed, this, &VideoCapture::deviceDestroyed);
    }
    emit deviceChanged(device);
    // A timeout flagged for the previous device must not carry over to the new one.
    setCaptureTimedOut(false);
}

// Needs _device set and the previous capture gone. It builds the object for the device type,
// connects it, gives it the stored settings and starts its thread. A flog::exception ends here as
// a log record; thrown before _capture is assigned, it leaves the object without a capture.
void VideoCapture::createNewCapture()
{
    CaptureDeviceBase* capture = nullptr;
    const VideoDeviceInfo::Type type = _device->type();
    try {
        switch (type) {
        case VideoDeviceInfo::Invalid:
            throw FLOG_EXCEPTION("invalid device type given") << captureObjField(this);
        case VideoDeviceInfo::Screen:
            capture = new QtScreenCapture(static_cast<int>(_device->index()), _drawCursor, _screenFrameWidth);
            break;
        case VideoDeviceInfo::Region: {
            auto* region = new QtRegionCapture(_captureRegionScreen, _drawCursor, _captureRegion);
            // The constructor gets the present region and screen; these connections bring later
            // changes to the running capture.
            connect(this, &VideoCapture::captureRegionChanged, region, &QtRegionCapture::setCaptureRegion);
            connect(this, &VideoCapture::captureRegionScreenChanged, region, &QtRegionCapture::setScreen);
            capture = region;
            break;
        }
        case VideoDeviceInfo::Application: {
            // The index is the window's id here, while for a screen device it is the screen
            // number.
            auto* window = new ApplicationCaptureX11(static_cast<WId>(_device->index()), _drawCursor);
            connect(this, &VideoCapture::drawCursorChanged, window, &ApplicationCapture::setDrawCursor);
            capture = window;
            break;
        }
        case VideoDeviceInfo::FileSource: {
            auto* files = new FileSourceCapture(_device->uniqueName(), _fileSourceCaptureBufferSize);
            connect(this, &VideoCapture::fileSourceCaptureBufferSizeChanged, files,
                &FileSourceCapture::resizeBuffer);
            capture = files;
            break;
        }
        case VideoDeviceInfo::BrokenDummy:
            capture = new BrokenDummyCapture();
            break;
        case VideoDeviceInfo::RGBFlagGenerator:
            capture = new RGBFlagGenerator();
            break;
        case VideoDeviceInfo::Camera: {
            const BackgroundBlurSettingsInfo blur
                = _backgroundBlurSettings ? _backgroundBlurSettings->info() : BackgroundBlurSettingsInfo {};
            auto* camera = new CameraCapture(_device->data(), _preferredResolution);
            // The signals connected below report only changes, so the present filter and blur
            // settings are handed over directly.
            camera->setMlBackgroundFilterRequired(_mlBackgroundFilterRequired);
            camera->setBackgroundBlurSettings(blur);
            connect(this, &VideoCapture::preferredResolutionChanged, camera,
                &CameraCapture::setPreferredResolution);
            connect(this, &VideoCapture::backgroundBlurSettingsInfoChanged, camera,
                &CameraCapture::setBackgroundBlurSettings);
            connect(this, &VideoCapture::mlBackgroundFilterRequiredChanged, camera,
                &CameraCapture::setMlBackgroundFilterRequired);
            capture = camera;
            break;
        }
        case VideoDeviceInfo::Extension:
        default:
            throw FLOG_EXCEPTION("device type 'Extension' not supported on this platform")
                << flog::field("type", typeKey(type));
        }

        // Qt chooses direct or queued delivery at each emission, so these connections can be made
        // before the object gets its thread.
        connect(capture, &CaptureDeviceBase::capturedFrame, this, &VideoCapture::capturedFrame);
        connect(capture, &CaptureDeviceBase::statusChanged, this, &VideoCapture::captureStatusChanged);
        connect(capture, &CaptureDeviceBase::actualFpsChanged, this, &VideoCapture::setActualFps);
        connect(this, &VideoCapture::frameSizeChanged, capture, &CaptureDeviceBase::setFrameSize);
        connect(this, &VideoCapture::maxFrameSizeChanged, capture, &CaptureDeviceBase::setMaxFrameSize);
        connect(this, &VideoCapture::fpsChanged, capture, &CaptureDeviceBase::setFps);
        connect(this, &VideoCapture::freezeCaptureChanged, capture, &CaptureDeviceBase::setFreezeCapture);
        connect(this, &VideoCapture::pauseCaptureChanged, capture, &CaptureDeviceBase::setPauseCapture);
        // A region capture passes this cast too, so both kinds follow the cursor setting from
        // here. The window capture was connected in its own case.
        if (auto* screen = qobject_cast<QtScreenCapture*>(capture)) {
            connect(this, &VideoCapture::drawCursorChanged, screen, &QtScreenCapture::setDrawCursor);
        }
        // Must be set before the signals below: captureId() reads it, and from here on the catch
        // block leaves the object to destroyCapture().
        _capture = capture;
        startUserInputCapture(capture, type);

        FLOG_DEBUG << "capture object created" << captureObjField(this) << flog::field("capture", capture);
        updateStatus(CaptureDeviceBase::Status::Starting);
        emit captureIdChanged(captureId());

        // Applied directly while the object isn't running on its own thread yet. From then on,
        // changes reach it through the connections above.
        capture->setFrameSize(_frameSize);
        capture->setMaxFrameSize(_maxFrameSize);
        capture->setPauseCapture(_pauseCapture);
        capture->setFreezeCapture(_freezeCapture);
        capture->setFps(_fps);

        utils::runOnNewThread(capture, QStringLiteral("CaptureThread"), QThread::InheritPriority);
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e) << captureObjField(this);
        // An object that never reached _capture has no other owner, so it is deleted here.
        if (capture && capture != _capture) {
            delete capture;
        }
    }
}

void VideoCapture::startUserInputCapture(CaptureDeviceBase* capture, VideoDeviceInfo::Type type)
{
    // The pointer sampler of a share lives here on the main thread; the device switches it on
    // while it captures without painting the pointer in.
    QRect shared;
    if (type == VideoDeviceInfo::Screen || type == VideoDeviceInfo::Region) {
        auto* screenCapture = static_cast<QtScreenCapture*>(capture);
        if (QScreen* screen = screenCapture->screen()) {
            const QRect rect = screenCapture->captureRect();
            // The capture's rectangle is relative to its screen, while the sampler works in
            // desktop coordinates: a region at (100, 50) on a screen at (1920, 0) becomes (2020,
            // 50). Without a screen the region stays null and the sampler's ticks send nothing.
            shared = rect.translated(screen->geometry().topLeft());
        }
    } else if (type != VideoDeviceInfo::Application) {
        return;
    }
    _userInputCapture = new UserInputCapture(this);
    _userInputCapture->setCaptureRegion(shared);
    connect(_userInputCapture, &UserInputCapture::newMouseState, this, &VideoCapture::mouseStateOut);
    if (auto* screenCapture = qobject_cast<QtScreenCapture*>(capture)) {
        connect(screenCapture, &QtScreenCapture::enableUserInputCapture, _userInputCapture,
            &UserInputCapture::enable);
    }
    if (auto* region = qobject_cast<QtRegionCapture*>(capture)) {
        QScreen* screen = region->screen();
        const QPoint origin = screen ? screen->geometry().topLeft() : QPoint();
        // With the sampler as context, the lambda runs in the sampler's thread and its connection
        // ends when the sampler is deleted.
        connect(region, &QtRegionCapture::captureRegionChanged, _userInputCapture,
            [sampler = _userInputCapture, origin](
                QRect applied) { sampler->setCaptureRegion(applied.translated(origin)); });
    }
    if (auto* window = qobject_cast<ApplicationCapture*>(capture)) {
        connect(window, &ApplicationCapture::enableUserInputCapture, _userInputCapture,
            &UserInputCapture::enable);
        // A window share begins with a null region, so the sampler stays silent until the window
        // reports its place. That region is passed on without a shift.
        connect(window, &ApplicationCapture::captureRegionChanged, _userInputCapture,
            &UserInputCapture::setCaptureRegion);
    }
}

// Releases the capture and returns everything derived from it to the idle state. Calling it
// without a capture does nothing, so callers needn't check first.
void VideoCapture::destroyCapture()
{
    if (!_capture) {
        return;
    }
    FLOG_DEBUG << "destroying capture object" << captureObjField(this);
    // Both directions are cut before the release: the old capture's later signals no longer arrive
    // here, and the signals emitted below don't reach it. Events already queued are handled by the
    // sender checks in the slots.
    disconnect(_capture, nullptr, this, nullptr);
    disconnect(this, nullptr, _capture, nullptr);
    _capture->aboutToBeDestroyed();
    // Deletion is left to the event loop of the thread the object lives in, since it may still be
    // at work there.
    _capture->deleteLater();
    _capture = nullptr;
    if (_userInputCapture) {
        // Switching off emits a default mouse state, which still travels through mouseStateOut. It
        // has to come before the delete, or receivers would keep showing the last pointer.
        _userInputCapture->enable(false);
        delete _userInputCapture;
        _userInputCapture = nullptr;
    }
    emit captureIdChanged(-1);

    // The empty frame replaces the last picture. The Stopped status then stops the timeout timer
    // through statusChanged.
    setVideoFrame(QVideoFrame());
    updateStatus(CaptureDeviceBase::Status::Stopped);
    setActualFps(0);

    if (_recorder) {
        delete _recorder;
        _recorder = nullptr;
        // Recording doesn't carry over to the next capture; it has to be switched on again, and
        // the held frames go with the recorder.
        _recordRawFrames = false;
        emit recordRawFramesChanged(false);
        emit framesInRecordBufferChanged(0);
    }
}

void VideoCapture::setActualFps(int fps)
{
    if (fps != _actualFps) {
        _actualFps = fps;
        emit actualFpsChanged();
    }
}

// Like the other setters, it emits only on a real change. The signal brings the value to a live
// capture; without one, the stored value is applied when the next capture is created.
void VideoCapture::setFps(int fps)
{
    if (fps == _fps) {
        return;
    }
    FLOG_DEBUG << "setting capture fps" << captureObjField(this) << flog::field("fps", fps)
               << flog::field("prevFps", _fps);
    _fps = fps;
    emit fpsChanged(fps);
}

void VideoCapture::setFreezeCapture(bool freeze)
{
    if (freeze == _freezeCapture) {
        return;
    }
    _freezeCapture = freeze;
    FLOG_DEBUG << "video capture freeze changed" << captureObjField(this)
               << flog::field("freezeCapture", freeze)
               << flog::field("captureObj", static_cast<const QObject*>(_capture));
    emit freezeCaptureChanged(freeze);
}

void VideoCapture::setPauseCapture(bool pause)
{
    if (pause == _pauseCapture) {
        return;
    }
    // Stored before the signal, because updateCaptureTimeoutTimer() runs on that signal and reads
    // this field.
    _pauseCapture = pause;
    FLOG_DEBUG << "video capture pause changed" << captureObjField(this) << flog::field("pauseCapture", pause)
               << flog::field("captureObj", static_cast<const QObject*>(_capture));
    emit pauseCaptureChanged(pause);
}

void VideoCapture::setPreferredResolution(QSize resolution)
{
    if (resolution == _preferredResolution) {
        return;
    }
    _preferredResolution = resolution;
    FLOG_DEBUG << "set preferred resolution" << captureObjField(this)
               << flog::field("preferredResolution", sizeText(resolution));
    // Of the captures built here, only the camera is connected to this signal.
    emit preferredResolutionChanged(resolution);
}

void VideoCapture::setFrameSize(QSize size)
{
    if (size != _frameSize) {
        _frameSize = size;
        emit frameSizeChanged(size);
    }
}

void VideoCapture::setMaxFrameSize(QSize size)
{
    if (size != _maxFrameSize) {
        _maxFrameSize = size;
        emit maxFrameSizeChanged(size);
    }
}

void VideoCapture::setWasmMaxCanvasWidth(int width)
{
    if (width != _wasmMaxCanvasWidth) {
        _wasmMaxCanvasWidth = width;
        emit wasmMaxCanvasWidthChanged(width);
    }
}

void VideoCapture::setBackgroundBlurSettings(BackgroundBlurSettings* settings)
{
    if (settings == _backgroundBlurSettings) {
        return;
    }
    // The old object is cut off first, so neither its later changes nor its destruction can
    // disturb the new choice.
    if (_backgroundBlurSettings) {
        disconnect(_backgroundBlurSettings, nullptr, this, nullptr);
    }
    disconnect(_blurSettingsDestroyed);
    _backgroundBlurSettings = settings;
    if (settings) {
        connect(settings, &BackgroundBlurSettings::backgroundBlurSettingsInfoChanged, this,
            &VideoCapture::backgroundBlurSettingsInfoChanged);
        // A settings object that goes while set leaves the capture without blur, as no settings
        // object would.
        _blurSettingsDestroyed = connect(settings, &QObject::destroyed, this, [this] {
            // Cleared before the signals, so a slot asking for the settings doesn't get an object
            // that is being destroyed.
            _backgroundBlurSettings = nullptr;
            emit backgroundBlurSettingsChanged(nullptr);
            emit backgroundBlurSettingsInfoChanged(BackgroundBlurSettingsInfo {});
        });
    }
    emit backgroundBlurSettingsChanged(settings);
    // Sent on a swap too, since the new object may hold other values than the old one. Null
    // settings are sent as the default info.
    emit backgroundBlurSettingsInfoChanged(settings ? settings->info() : BackgroundBlurSettingsInfo {});
}

void VideoCapture::setMlBackgroundFilterRequired(bool required)
{
    if (required != _mlBackgroundFilterRequired) {
        _mlBackgroundFilterRequired = required;
        emit mlBackgroundFilterRequiredChanged(required);
    }
}

void VideoCapture::setCaptureRegion(QRect region)
{
    if (region != _captureRegion) {
        _captureRegion = region;
        emit captureRegionChanged(region);
    }
}

void VideoCapture::setCaptureRegionScreen(int screen)
{
    if (screen != _captureRegionScreen) {
        _captureRegionScreen = screen;
        emit captureRegionScreenChanged(screen);
    }
}

void VideoCapture::setScreenFrameWidth(int width)
{
    if (width != _screenFrameWidth) {
        // Passed to the screen capture as a constructor argument, so a new width counts when
        // createNewCapture() builds the next one.
        _screenFrameWidth = width;
        emit screenFrameWidthChanged(width);
    }
}

void VideoCapture::setDrawCursor(bool draw)
{
    if (draw != _drawCursor) {
        _drawCursor = draw;
        emit drawCursorChanged(draw);
    }
}

void VideoCapture::setCaptureAudioEnabled(bool enabled)
{
    if (enabled != _captureAudio) {
        _captureAudio = enabled;
        emit captureAudioChanged(enabled);
    }
}

void VideoCapture::setAudioCapturePausedState(bool paused)
{
    if (paused != _audioCapturePaused) {
        _audioCapturePaused = paused;
        emit audioCapturePausedChanged(paused);
    }
}

void VideoCapture::setTimeoutInterval(int interval)
{
    // The lower bound of 1 keeps out a zero interval, with which a QTimer fires on each pass of
    // the event loop. An interval of 0 becomes 1, and one above the maximum becomes the maximum.
    const int clamped = std::clamp(interval, 1, maxTimeoutInterval);
    if (clamped != _captureTimeoutTimer.interval()) {
        // On a running timer this starts the wait over with the new interval.
        _captureTimeoutTimer.setInterval(clamped);
        emit timeoutIntervalChanged();
    }
}

void VideoCapture::setFileSourceCaptureBufferSize(qulonglong size)
{
    // Limited before the comparison, so two different sizes above the maximum cause at most one
    // change signal.
    const qulonglong limited = std::min(size, maxFileSourceCaptureBufferSize);
    if (limited != _fileSourceCaptureBufferSize) {
        _fileSourceCaptureBufferSize = limited;
        emit fileSourceCaptureBufferSizeChanged(limited);
    }
}

void VideoCapture::setMouseStateReceiver(VandrelStream* receiver)
{
    if (receiver == _mouseStateReceiver) {
        return;
    }
    // The old receiver loses both links before the pointer moves on; otherwise it would go on
    // receiving this capture's mouse states.
    if (_mouseStateReceiver) {
        disconnect(this, &VideoCapture::mouseStateOut, _mouseStateReceiver, &VandrelStream::mouseStateIn);
        disconnect(
            _mouseStateReceiver, &QObject::destroyed, this, &VideoCapture::mouseStateReceiverDestroyed);
    }
    _mouseStateReceiver = receiver;
    if (receiver) {
        connect(receiver, &QObject::destroyed, this, &VideoCapture::mouseStateReceiverDestroyed);
        connect(this, &VideoCapture::mouseStateOut, receiver, &VandrelStream::mouseStateIn);
    }
    emit mouseStateReceiverChanged();
}

void VideoCapture::mouseStateReceiverDestroyed(QObject* object)
{
    // Only the address is compared, as the receiver is already being destroyed. Qt removes its
    // connections itself.
    if (object == _mouseStateReceiver) {
        _mouseStateReceiver = nullptr;
        emit mouseStateReceiverChanged();
    }
}

// Overwrites _recorder, so the caller must have deleted the old one or never have had one.
void VideoCapture::createRecorder()
{
    _recorder = new CaptureRecorder(QString());
    connect(
        _recorder, &CaptureRecorder::framesInBufferChanged, this, &VideoCapture::framesInRecordBufferChanged);
    connect(_recorder, &CaptureRecorder::frameRecorded, this, &VideoCapture::frameRecorded);
}

void VideoCapture::setRecordRawFrames(bool record)
{
    // Without a capture there is nothing to record from, so the request is dropped and the flag
    // stays as it was.
    if (record == _recordRawFrames || !_capture) {
        return;
    }
    if (record) {
        if (!_recorder) {
            createRecorder();
        }
        // The handle is kept so that stopping cuts just this link. The recorder and the frames it
        // holds outlive the stop.
        _recordConnection = connect(
            _capture, &CaptureDeviceBase::capturedRawFrame, _recorder, &CaptureRecorder::recordFrame);
    } else if (_recorder) {
        disconnect(_recordConnection);
    }
    _recordRawFrames = record;
    emit recordRawFramesChanged(record);
}

// Replaces the recorder with an empty one and leaves recording off, so the caller has to switch it
// on again. It also works without a capture.
void VideoCapture::resetRecorder()
{
    if (_recordRawFrames) {
        if (_recordConnection) {
            disconnect(_recordConnection);
        }
        _recordRawFrames = false;
        emit recordRawFramesChanged(false);
    }
    // Read before the delete, since the count comes from the recorder itself. Listeners hear of a
    // zero only if frames were dropped.
    const int heldFrames = framesInRecordBuffer();
    delete _recorder;
    createRecorder();
    if (heldFrames > 0) {
        emit framesInRecordBufferChanged(0);
    }
}

void VideoCapture::frameRecorded(QString)
{
    // Reads the count afresh from the recorder; the text passed with the signal isn't used.
    emit framesInRecordBufferChanged(framesInRecordBuffer());
}

void VideoCapture::markNextFrameAsDebug()
{
    if (_capture) {
        // No device offers it; asking is harmless.
        QMetaObject::invokeMethod(_capture, "markNextFrameAsDebug", Qt::AutoConnection);
    }
}

void VideoCapture::capturedFrame(QVideoFrame frame)
{
    // A frame the old device queued before it was released must not follow the empty frame.
    if (sender() != _capture) {
        return;
    }
    // Only a valid frame counts as a sign of life: it clears the timeout and starts the wait over.
    // With an interval of 5000 ms, a frame after 3000 ms moves the timeout to 8000 ms. An invalid
    // frame is still passed on but leaves the timer running.
    if (frame.isValid()) {
        setCaptureTimedOut(false);
        updateCaptureTimeoutTimer();
    }
    setVideoFrame(frame);
}

void VideoCapture::captureStatusChanged(CaptureDeviceBase::Status status)
{
    QObject* from = sender();
    FLOG_DEBUG << "capture object status update" << captureObjField(this)
               << flog::field("capture", static_cast<const void*>(_capture))
               << flog::field("sender", static_cast<const void*>(from))
               << flog::field("status", statusKey(status));
    // A status that an earlier capture queued before its release is logged but not applied, so it
    // can't overwrite the state of the present one.
    if (from && from == _capture) {
        updateStatus(status);
    }
}

void VideoCapture::updateStatus(CaptureDeviceBase::Status status)
{
    if (status == _status) {
        return;
    }
    FLOG_DEBUG << "capture status changed" << captureObjField(this)
               << flog::field("status", statusKey(status));
    // Changed here alone and stored before the signal, because the timer slot connected to it
    // reads this field.
    _status = status;
    emit statusChanged(status);
}

void VideoCapture::deviceDestroyed(QObject* device)
{
    if (device != _device || !device) {
        return;
    }
    // Cleared before the teardown, so nothing that runs on its signals reaches for the device
    // being destroyed. From here on only the address is used, for the log.
    _device = nullptr;
    destroyCapture();
    FLOG_DEBUG << "current device destroyed" << captureObjField(this)
               << flog::field("captureDevice", static_cast<const void*>(device));
    emit deviceChanged(nullptr);
}

// Brings the timer in line with status and pause. The wait runs only while a capture is starting
// or capturing and isn't paused, as no frames are expected otherwise.
void VideoCapture::updateCaptureTimeoutTimer()
{
    const bool run = !_pauseCapture
        && (_status == CaptureDeviceBase::Status::Starting
            || _status == CaptureDeviceBase::Status::Capturing);
    if (!run) {
        if (_captureTimeoutTimer.isActive()) {
            FLOG_DEBUG << "stopping capture timeout timer" << captureObjField(this);
            _captureTimeoutTimer.stop();
        }
        return;
    }
    if (!_captureTimeoutTimer.isActive()) {
        FLOG_DEBUG << "starting capture timeout timer" << captureObjField(this);
    }
    // Starting a running timer begins its wait anew, which is how each valid frame pushes the
    // timeout back.
    _captureTimeoutTimer.start();
}

void VideoCapture::onCaptureTimedOut()
{
    if (!_device) {
        FLOG_ERROR << "device is null so not setting capture timeout" << captureObjField(this)
                   << flog::field("capture", static_cast<const QObject*>(_capture));
        return;
    }
    // Only the flag changes: the capture goes on running, and its next valid frame clears the flag
    // again.
    setCaptureTimedOut(true);
}

void VideoCapture::setCaptureTimedOut(bool value)
{
    // The timer can fire again while frames stay away. Repeated timeouts end here, so listeners
    // hear of one only once until it is cleared.
    if (value == _captureTimedOut) {
        return;
    }
    _captureTimedOut = value;
    if (value) {
        FLOG_DEBUG << "capture timeout occured" << captureObjField(this)
                   << flog::field("timeout", std::to_string(_captureTimeoutTimer.interval()) + " ms");
    } else {
        FLOG_DEBUG << "clearing capture timeout" << captureObjField(this);
    }
    emit captureTimedOutChanged(value);
}
