/*
 * Lets several captures share one camera. A CameraCapture registers itself while it is being
 * constructed; the manager looks up the agent for its device, and the agent creates a handler when
 * a request needs one. From then on wishes travel from capture to agent to handler as signals, and
 * frames come back from the handler straight to the captures. The handler is kept only while a
 * picture size is requested, whereas the agent stays and can open the camera again. A manager must
 * exist before the first capture is constructed.
 */
#include "video/camera_capture.h"

#include <sstream>

#include "base/utils_base.h"
#include "core/flog.h"
#include "shutdown/shutdown_handler.h"
#include "video/camera_handler.h"

namespace {

CameraAccessManager* managerInstance = nullptr;

CameraAgent::HandlerFactory& handlerFactory()
{
    static CameraAgent::HandlerFactory factory;
    return factory;
}

std::string printed(const VideoDeviceInfo::Data& data)
{
    std::ostringstream out;
    out << data;
    return out.str();
}

std::string sizeText(QSize size)
{
    return "QSize[" + std::to_string(size.width()) + "x" + std::to_string(size.height()) + "]";
}

bool isRequest(QSize size)
{
    return size.width() >= 1 && size.height() >= 1;
}

flog::field agentObj(const CameraAgent* agent)
{
    if (!agent) {
        return flog::field("obj", "CameraAgent{nullptr}");
    }
    std::ostringstream out;
    out << "CameraAgent{" << static_cast<const void*>(agent) << ",device=" << agent->device()
        << ",cameraHandler=" << static_cast<const void*>(agent->cameraHandler()) << "}";
    return flog::field("obj", out.str());
}

} // namespace

void CameraAgent::setHandlerFactoryForTesting(HandlerFactory factory)
{
    handlerFactory() = std::move(factory);
}

CameraAgent::CameraAgent(const VideoDeviceInfo::Data& device, QObject* parent)
    : QObject(parent)
    , _device(device)
{
    if (device.uniqueName.isEmpty()) {
        throw FLOG_EXCEPTION("invalid uniqueName given to CameraAgent") << agentObj(this);
    }
}

CameraAgent::~CameraAgent()
{
    FLOG_DEBUG << "destroying CameraAgent" << agentObj(this);
}

// Makes the handler and wires it to the agent. firstResolution is only logged: the handler learns
// its size from preferredResolutionChanged, which the callers trigger afterwards through
// addPreferredResolution. If a handler's constructor throws, _cameraHandler is still null and
// nothing has been connected.
void CameraAgent::createHandler(QSize firstResolution)
{
    FLOG_DEBUG << "creating CameraHandler" << agentObj(this) << flog::field("device", printed(_device))
               << flog::field("preferredResolution", sizeText(firstResolution));
    CameraHandlerBase* handler = nullptr;
    if (handlerFactory()) {
        handler = handlerFactory()(_device);
    } else if (_device.api == VideoDeviceInfo::Api::V4L2) {
        // No parent is given because Qt refuses to move an object with a parent to another thread.
        handler = new CameraHandlerOpenCV(_device, nullptr);
    } else {
        handler = new CameraHandlerQt(_device, nullptr);
    }
    _cameraHandler = handler;
    // The blur may have been chosen before this handler existed, and the signal connected below
    // reports later changes only.
    handler->setBackgroundBlurSettingsInfo(_bestBlurSettings);
    connect(this, &CameraAgent::mlBlurRequestsChanged, handler,
        [handler](int count) { handler->setMlBlurRequired(count > 0); });
    connect(this, &CameraAgent::bestBackgroundBlurSettingsInfoChanged, handler,
        &CameraHandlerBase::setBackgroundBlurSettingsInfo);
    connect(this, &CameraAgent::preferredResolutionChanged, handler,
        &CameraHandlerBase::onPreferredResolutionChanged);
    if (CameraAccessManager* manager = CameraAccessManager::instance()) {
        manager->monitor()->add(handler);
    }
    // Captures registered earlier are attached to a replacement handler here. A capture that is
    // just being registered is not in the set yet and is connected in registerCapture, so it does
    // not get each frame twice.
    for (CameraCapture* capture : _captures) {
        connect(handler, &CameraHandlerBase::videoFrameOut, capture, &CameraCapture::receiveVideoFrame);
    }
    // The connections above are of the automatic type, which picks direct or queued delivery at
    // each emission, so they remain right when the handler runs on another thread.
    if (handler->usesOpenCV()) {
        utils::runOnNewThread(handler, QStringLiteral("CameraHandlerThread"), QThread::InheritPriority);
    }
}

// Order matters: the handler has to exist and be connected before addPreferredResolution emits the
// size that lets it set up the camera. An empty size throws before anything is changed.
void CameraAgent::registerCapture(CameraCapture* capture)
{
    const QSize resolution = capture->preferredResolution();
    if (!isRequest(resolution)) {
        throw FLOG_EXCEPTION("preferred resolution is empty")
            << agentObj(this) << flog::field("device", printed(_device))
            << flog::field("preferredResolution", sizeText(resolution));
    }
    if (!_cameraHandler) {
        createHandler(resolution);
    }
    _captures.insert(capture);
    connect(capture, &CameraCapture::backgroundBlurSettingsInfoChanged, this,
        [this, capture](BackgroundBlurSettingsInfo settings) { updateBlurSetting(capture, settings); });
    connect(capture, &CameraCapture::mlBackgroundFilterRequiredChanged, this,
        [this, capture](bool required) { updateMlBlurRequest(capture, required); });
    // By the time destroyed is emitted the CameraCapture part is gone, so the pointer serves only
    // as a key. The size request was withdrawn earlier, in the capture's destructor.
    connect(capture, &QObject::destroyed, this, [this, capture] {
        updateBlurSetting(capture, BackgroundBlurSettingsInfo {});
        updateMlBlurRequest(capture, false);
        _captures.erase(static_cast<CameraCapture*>(capture));
    });
    connect(capture, &CameraCapture::preferredResolutionChanged, this,
        &CameraAgent::handleCapturePreferredResolutionChange);
    connect(_cameraHandler, &CameraHandlerBase::videoFrameOut, capture, &CameraCapture::receiveVideoFrame);
    addPreferredResolution(resolution);
}

void CameraAgent::addPreferredResolution(QSize resolution)
{
    FLOG_DEBUG << "addPreferredResolution" << agentObj(this)
               << flog::field("resolution", sizeText(resolution));
    ++_preferredResolutions[resolution];
    // Emitted even when the largest size stays the same, because a handler just created has not
    // heard of a size yet.
    emit preferredResolutionChanged(preferredResolution());
}

// A size without an entry changes no count, yet the signal is still emitted. After the last
// request has gone it carries QSize(-1, -1).
void CameraAgent::removePreferredResolution(QSize resolution)
{
    auto it = _preferredResolutions.find(resolution);
    if (it != _preferredResolutions.end() && --it->second <= 0) {
        _preferredResolutions.erase(it);
    }
    emit preferredResolutionChanged(preferredResolution());
}

// deleteLater leaves the destruction to the event loop of the handler's own thread instead of
// doing it in the middle of a call. Clearing the pointer makes the next request create a new
// handler.
void CameraAgent::releaseHandler()
{
    if (_cameraHandler) {
        _cameraHandler->deleteLater();
        _cameraHandler = nullptr;
    }
}

QSize CameraAgent::preferredResolution() const
{
    // Keys are ordered by area, so the last one is the largest: with 640x480 (307200) and 1280x720
    // (921600) requested, 1280x720 wins.
    return _preferredResolutions.empty() ? QSize(-1, -1) : _preferredResolutions.rbegin()->first;
}

int CameraAgent::requestCount(QSize resolution) const
{
    const auto it = _preferredResolutions.find(resolution);
    return it == _preferredResolutions.end() ? 0 : it->second;
}

// The new request is added before the old one is withdrawn. If the only capture goes from 640x480
// to 1280x720, the map holds two entries for a moment and does not become empty, so the camera is
// not closed and reopened.
void CameraAgent::handleCapturePreferredResolutionChange(QSize oldPreferred, QSize newPreferred)
{
    // A request counts, and is withdrawn, only when it is a picture (both sides at least 1), so
    // that an empty size can neither hold the camera open nor withdraw a request it never made.
    if (isRequest(newPreferred)) {
        if (!_cameraHandler) {
            // The last request went earlier: the camera opens again for this one.
            createHandler(newPreferred);
        }
        addPreferredResolution(newPreferred);
    }
    if (!isRequest(oldPreferred)) {
        return;
    }
    removePreferredResolution(oldPreferred);
    if (_cameraHandler && _preferredResolutions.empty()) {
        FLOG_DEBUG << "preferred resolutions reached zero; scheduling destruction of CameraHandler"
                   << agentObj(this) << flog::field("device", printed(_device));
        releaseHandler();
    }
}

// Keeps one entry per capture with blur enabled and picks the winner anew. Disabling a capture
// that had no entry returns early, as the winner cannot have changed. When the last entry goes,
// best is a default value with enabled false, which turns the handler's blur off.
void CameraAgent::updateBlurSetting(QObject* capture, BackgroundBlurSettingsInfo settings)
{
    FLOG_INFO << "updateBlurSetting" << agentObj(this)
              << flog::field("ptr", static_cast<const void*>(capture))
              << flog::field("settings", settings.toString());
    if (settings.enabled) {
        _blurSettings[capture] = settings;
    } else if (_blurSettings.erase(capture) == 0) {
        return;
    }
    // The greatest radius; among equal radii the first in address order.
    BackgroundBlurSettingsInfo best;
    bool found = false;
    for (const auto& [owner, entry] : _blurSettings) {
        if (!found || entry.radius > best.radius) {
            best = entry;
            found = true;
        }
    }
    if (best != _bestBlurSettings) {
        _bestBlurSettings = best;
        emit bestBackgroundBlurSettingsInfoChanged(best);
    }
}

// Comparing the set's size before and after reveals a real change, so a repeated request or
// withdrawal by the same capture emits nothing.
void CameraAgent::updateMlBlurRequest(QObject* capture, bool required)
{
    const size_t before = _mlBlurRequests.size();
    if (required) {
        _mlBlurRequests.insert(capture);
    } else {
        _mlBlurRequests.erase(capture);
    }
    if (_mlBlurRequests.size() != before) {
        emit mlBlurRequestsChanged(static_cast<int>(_mlBlurRequests.size()));
    }
}

CameraAccessManager::CameraAccessManager(ShutdownRegistry& registry, QObject* parent)
    : QObject(parent)
    , _monitor(new ShutdownMonitor(registry, this))
{
    if (managerInstance) {
        throw FLOG_EXCEPTION("there's already an instance of CameraAccessManager");
    }
    managerInstance = this;
    connect(_monitor, &ShutdownMonitor::shutdownRequested, this, &CameraAccessManager::onShutdownRequested);
}

CameraAccessManager::~CameraAccessManager()
{
    if (managerInstance == this) {
        managerInstance = nullptr;
    }
}

CameraAccessManager* CameraAccessManager::instance()
{
    return managerInstance;
}

// Drops the handlers, then the lookup entries. The agents themselves are children of the manager
// and live until it is deleted, so captures still connected to them keep a valid receiver.
void CameraAccessManager::onShutdownRequested()
{
    for (auto& [name, agent] : _agents) {
        agent->releaseHandler();
    }
    _agents.clear();
}

CameraAgent* CameraAccessManager::getCameraAgent(const VideoDeviceInfo::Data& device)
{
    if (device.uniqueName.isEmpty()) {
        throw FLOG_EXCEPTION("invalid uniqueName given to CameraAccessManager")
            << flog::objField(this) << flog::field("device", printed(device));
    }
    CameraAgent*& agent = _agents[device.uniqueName];
    if (!agent) {
        agent = new CameraAgent(device, this);
    }
    return agent;
}

void CameraAccessManager::registerCapture(const VideoDeviceInfo::Data& device, CameraCapture* capture)
{
    CameraAccessManager* manager = instance();
    if (!manager) {
        throw FLOG_EXCEPTION("no CameraAccessManager singleton instance found");
    }
    // During shutdown the capture is left without an agent and gets no frames, but its
    // construction goes on.
    if (manager->_monitor->isShuttingDown()) {
        return;
    }
    manager->getCameraAgent(device)->registerCapture(capture);
}

CameraCapture::CameraCapture(VideoDeviceInfo::Data device, const QSize& preferredResolution)
    : _device(std::move(device))
    , _preferredResolution(preferredResolution)
{
    if (_device.type != VideoDeviceInfo::Camera || _device.uniqueName.isEmpty()) {
        throw FLOG_EXCEPTION("invalid VideoDeviceInfo")
            << flog::objField(this) << flog::field("device", printed(_device));
    }
    if (!isRequest(_preferredResolution)) {
        throw FLOG_EXCEPTION("invalid preferredResolution given to CameraCapture")
            << flog::objField(this) << flog::field("device", printed(_device));
    }
    // The agent reads preferredResolution() and connects to this object at once, so the members
    // must already be set and checked.
    CameraAccessManager::registerCapture(_device, this);
    startCapture();
    FLOG_DEBUG << "new camera capture created" << flog::objField(this)
               << flog::field("device", printed(_device))
               << flog::field("preferredResolution", sizeText(_preferredResolution));
}

// Withdraws the size request while the object is still a CameraCapture; in a base class destructor
// it would be too late to emit this signal. A request already withdrawn with QSize(-1, -1) is not
// withdrawn twice.
CameraCapture::~CameraCapture()
{
    if (_preferredResolution != QSize(-1, -1)) {
        const QSize old = _preferredResolution;
        _preferredResolution = QSize(-1, -1);
        emit preferredResolutionChanged(old, _preferredResolution);
    }
    FLOG_DEBUG << "camera capture destroyed" << flog::objField(this);
}

void CameraCapture::receiveVideoFrame(QVideoFrame vf, VideoFrameTransforms frameTransforms)
{
    _lastFrame = vf;
    _lastTransforms = frameTransforms;
    emit capturedRawFrame(vf, frameTransforms);
}

void CameraCapture::setPreferredResolution(QSize resolution)
{
    if (resolution == _preferredResolution) {
        return;
    }
    // The agent counts sizes without noting who asked, so it needs the old size to take the right
    // request back.
    const QSize old = _preferredResolution;
    _preferredResolution = resolution;
    emit preferredResolutionChanged(old, resolution);
}

void CameraCapture::setBackgroundBlurSettings(BackgroundBlurSettingsInfo settings)
{
    if (settings == _backgroundBlurSettingsInfo) {
        return;
    }
    _backgroundBlurSettingsInfo = settings;
    emit backgroundBlurSettingsInfoChanged(settings);
    FLOG_DEBUG << "blur settings changed" << flog::objField(this)
               << flog::field("blurSettings", settings.toString());
}

void CameraCapture::setMlBackgroundFilterRequired(bool required)
{
    if (required != _mlBackgroundFilterRequired) {
        _mlBackgroundFilterRequired = required;
        emit mlBackgroundFilterRequiredChanged(required);
    }
}

// Converts the last received frame on demand; the same frame is converted again if no newer one
// has come. Returns false before the first valid frame and when the conversion throws, in which
// case error is emitted as well.
bool CameraCapture::captureFrame(VideoDataConverter& converter)
{
    if (!_lastFrame.isValid()) {
        return false;
    }
    try {
        converter.convert(_lastFrame, _lastTransforms);
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e) << flog::objField(this);
        emit error(ErrorType::CapturingFailed);
        return false;
    }
    return true;
}
