/*
 * Carries one source's encoded frames to a codec-specific decoder and its pictures back.
 * videoDataIn swaps the decoder when the codec changes, then emits videoDataOut, which feeds the
 * decoder's queueFrameData; decoded pictures return through decodedFrameIn to setVideoFrame.
 */
#include "video/video_decoder.h"

#include <ostream>

#include "core/flog.h"
#include "video/video_thread_manager.h"
#include "video/vpx_dec.h"

std::ostream& operator<<(std::ostream& out, const VideoDecoder* decoder)
{
    if (!decoder) {
        return out << "VideoDecoder[null]";
    }
    return out << "VideoDecoder[sourceId=" << decoder->sourceId().toStdString() << ']';
}

namespace {

flog::field decoderObj(const VideoDecoder* decoder)
{
    std::ostringstream text;
    text << decoder;
    return flog::field(std::string("obj"), text.str());
}

} // namespace

VideoDecoder::VideoDecoder(QString sourceId, QObject* parent)
    : VideoFrameSource(parent)
    , _sourceId(std::move(sourceId))
{
}

VideoDecoder::~VideoDecoder()
{
    // The decoder has no QObject parent, so it must be released here. deleteLater leaves the
    // destruction to the event loop of the thread the decoder lives in.
    if (_decoder) {
        _decoder->deleteLater();
    }
}

void VideoDecoder::videoDataIn(VideoFrameData videoData)
{
    if (videoData.codec != _codec) {
        _codec = videoData.codec;
        emit codecChanged();
        if (_decoder) {
            disconnect(_decoder, nullptr, this, nullptr);
            disconnect(this, nullptr, _decoder, nullptr);
            _decoder->disable();
            _decoder->deleteLater();
            _decoder = nullptr;
        }
        if (_codec != VideoCodec::None) {
            createDecoder();
        }
    }
    if (videoData.keyframe) {
        ++_keyframeCount;
        emit keyframeCountChanged();
    }
    // Emitted after the codec switch, so a decoder created above already receives the frame that
    // brought the new codec.
    emit videoDataOut(videoData);
}

void VideoDecoder::createDecoder()
{
    if (_decoder) {
        return;
    }
    if (_codec != VideoCodec::VP8 && _codec != VideoCodec::VP9) {
        FLOG_ERROR << "unknown decoder codec" << decoderObj(this)
                   << flog::field("codec", VideoCodec::name(_codec));
        return;
    }
    // Created without a parent because Qt refuses to move an object that has one to another
    // thread.
    auto* decoder = new VpxDec(nullptr);
    _decoder = decoder;
    if (VideoThreadManager* manager = VideoThreadManager::instance()) {
        manager->assignDecoderToThread(decoder);
    }
    connect(this, &VideoDecoder::videoDataOut, decoder, &DecoderBase::queueFrameData);
    connect(decoder, &DecoderBase::videoFrameDecoded, this, &VideoDecoder::decodedFrameIn);
}

void VideoDecoder::decodedFrameIn(QVideoFrame videoFrame)
{
    // A picture queued by a replaced decoder can still arrive after the swap; the sender
    // comparison drops it.
    if (sender() != _decoder.data() || !videoFrame.isValid()) {
        return;
    }
    setVideoFrame(videoFrame);
}
