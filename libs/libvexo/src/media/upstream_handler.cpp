/*
 * Runs one upstream as a small state machine. The setters store a changed value and emit a signal,
 * and the constructor routes those signals to updateUpstream, which alone decides whether to open
 * or drop a stream. Dropping is only a request: the state returns to NoStream when the stream
 * object is destroyed, and that same moment runs updateUpstream again to open a successor.
 */
#include "media/upstream_handler.h"

#include "core/flog.h"
#include "media/media_stream_info.h"
#include "media/network_stream.h"
#include "roomstate/log_fields.h"
#include "roomstate/media_server_list_handler.h"

namespace {
Media::Type mediaTypeOf(StreamContent::Type content)
{
    // Content other than Audio asks for a video server; Unknown never gets here, as the
    // constructor rejects it.
    return content == StreamContent::Audio ? Media::Type::Audio : Media::Type::Video;
}
} // namespace

UpstreamHandler::UpstreamHandler(ShutdownRegistry* registry, StreamContent::Type contentType,
    MediaServerListHandler* serverList, Handoff handoff, QObject* parent)
    : QObject(parent)
    , _monitor(*registry, this)
    , _contentType(contentType)
    , _serverList(serverList)
    , _handoff(std::move(handoff))
{
    // updateUpstream calls the function unchecked, so an empty one is refused before any stream
    // exists.
    if (!_handoff) {
        throw FLOG_EXCEPTION("handoff function cannot be empty");
    }
    if (contentType == StreamContent::Unknown) {
        throw FLOG_EXCEPTION("invalid content type");
    }
    connect(&_monitor, &ShutdownMonitor::shutdownRequested, this, &UpstreamHandler::updateUpstream);
    // Slots run in the order they were connected, so dropStream must come before updateUpstream
    // for both ids. The other way round, a change made with no stream would open one and drop it
    // at once.
    connect(this, &UpstreamHandler::roomIdChanged, this, &UpstreamHandler::dropStream);
    connect(this, &UpstreamHandler::subroomIdChanged, this, &UpstreamHandler::dropStream);
    if (_serverList) {
        connect(_serverList, &MediaServerListHandler::listsReceived, this, &UpstreamHandler::updateUpstream);
    }
    connect(this, &UpstreamHandler::enabledChanged, this, &UpstreamHandler::updateUpstream);
    connect(this, &UpstreamHandler::joinTokenChanged, this, &UpstreamHandler::updateUpstream);
    connect(this, &UpstreamHandler::roomIdChanged, this, &UpstreamHandler::updateUpstream);
    connect(this, &UpstreamHandler::subroomIdChanged, this, &UpstreamHandler::updateUpstream);
}

void UpstreamHandler::setEnabled(bool enabled)
{
    if (enabled == _enabled) {
        return;
    }
    _enabled = enabled;
    FLOG_INFO << "enable upstream changed" << printedField("obj", this) << flog::field("enabled", enabled)
              << printedField("contentType", _contentType);
    emit enabledChanged();
    // Errors are ignored while disabled, so the flag stays false until the handler is enabled
    // again.
    if (!_enabled && _hasConnectionError) {
        _hasConnectionError = false;
        emit hasConnectionErrorChanged(false);
    }
}

void UpstreamHandler::setJoinToken(QByteArray token)
{
    if (token == _joinToken) {
        return;
    }
    _joinToken = token;
    // A running stream receives the new token through setToken and stays open; an empty token
    // makes updateUpstream drop it.
    emit joinTokenChanged(token);
}

void UpstreamHandler::setRoomId(QString roomId)
{
    if (roomId == _roomId) {
        return;
    }
    _roomId = std::move(roomId);
    emit roomIdChanged();
}

void UpstreamHandler::setSubroomId(QString subroomId)
{
    if (subroomId == _subroomId) {
        return;
    }
    _subroomId = std::move(subroomId);
    emit subroomIdChanged();
}

void UpstreamHandler::setVideoEncoder(VideoEncoder* videoEncoder)
{
    if (videoEncoder == _videoEncoder) {
        return;
    }
    if (_videoEncoder) {
        // Removes only what this handler connected to itself; the old encoder keeps feeding the
        // running stream until that stream goes.
        disconnect(_videoEncoder, nullptr, this, nullptr);
    }
    _videoEncoder = videoEncoder;
    if (videoEncoder) {
        // The QPointer clears itself; the running stream keeps what it was wired to.
        connect(videoEncoder, &QObject::destroyed, this, [this] { _videoEncoder = nullptr; });
    }
    // The encoder is wired in only when a stream is created, so a change, even to null, needs a
    // new stream.
    emit requestDestruction();
}

void UpstreamHandler::dropStream()
{
    if (_state != StreamState::NoStream) {
        emit requestDestruction();
    }
}

void UpstreamHandler::updateUpstream()
{
    if (_monitor.isShuttingDown() || !_enabled || _joinToken.isEmpty() || _roomId.isEmpty()
        || _subroomId.isEmpty()) {
        dropStream();
        return;
    }
    // Also true while an old stream is still closing, which keeps two streams from overlapping.
    if (_state != StreamState::NoStream) {
        return;
    }
    MediaStreamInfo info;
    info.url = _serverList ? _serverList->getBestServer(mediaTypeOf(_contentType)) : QUrl();
    info.content = _contentType;
    info.dir = StreamDir::Upstream;
    info.createdAt = 0;
    // Without a server the state stays NoStream, and the next listsReceived tries again.
    if (info.url.isEmpty()) {
        return;
    }

    // Created without a parent, since Qt refuses to move an object that has one to another thread.
    auto* stream = new NetworkStream(std::move(info), _joinToken, _roomId, _subroomId);
    connect(this, &UpstreamHandler::requestDestruction, stream, &NetworkStream::shutdownAndDestroy);
    // Having this handler as context runs the lambda on the handler's thread and cancels it if the
    // handler dies first.
    connect(stream, &QObject::destroyed, this, [this] {
        setState(StreamState::NoStream);
        updateUpstream();
    });
    connect(this, &UpstreamHandler::joinTokenChanged, stream, &NetworkStream::setToken);
    connect(
        this, &UpstreamHandler::requestAccessKeyChange, stream, &NetworkStream::requestStreamAccessKeyChange);
    connect(this, &UpstreamHandler::upstreamIdVerified, stream, &NetworkStream::setVerifiedUpstreamId);
    connect(stream, &NetworkStream::statusChanged, this, [this](NetworkStream::StreamStatus status) {
        if (status == NetworkStream::StreamStatus::Live) {
            setState(StreamState::Live);
        }
    });
    connect(stream, &NetworkStream::serviceError, this, &UpstreamHandler::onStreamServiceError);
    if (_videoEncoder) {
        connect(_videoEncoder, &VideoEncoder::outVideoFrameData, stream, &NetworkStream::videoDataIn);
    }
    // The state is set before the handoff so that a nested updateUpstream cannot open a second
    // stream. The handoff comes last because the stream may belong to another thread afterwards.
    setState(StreamState::Starting);
    _monitor.add(stream);
    _handoff(stream);
}

void UpstreamHandler::onStreamServiceError()
{
    // Repeated errors are reported once, until Live or disabling clears the flag.
    if (_hasConnectionError || !_enabled) {
        return;
    }
    _hasConnectionError = true;
    emit hasConnectionErrorChanged(true);
}

void UpstreamHandler::setState(StreamState::Type state)
{
    if (state == _state) {
        return;
    }
    FLOG_DEBUG << "upstream state changed" << printedField("obj", this) << printedField("previous", _state)
               << printedField("new", state) << printedField("contentType", _contentType);
    _state = state;
    emit stateChanged(state);
    if (state == StreamState::Live && _hasConnectionError) {
        _hasConnectionError = false;
        emit hasConnectionErrorChanged(false);
    }
}

std::ostream& operator<<(std::ostream& out, const UpstreamHandler* handler)
{
    if (!handler) {
        return out << "UpstreamHandler{nullptr}";
    }
    return out << "UpstreamHandler{contentType=" << handler->_contentType << ",state=" << handler->_state
               << ",enabled=" << (handler->_enabled ? "true" : "false") << "}";
}
