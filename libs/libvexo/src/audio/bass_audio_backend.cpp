/*
 * Runs the microphone chain, mixes media into it and owns the input and output devices. Device
 * requests leave as signals to a handler on its own thread, and results come back as state
 * signals. Recorded blocks go from recordProc through the preprocessors and the post gate to
 * audioDataOut, joined on the way by media queued in a ring. With no recording, the media
 * hand-over itself drives the chain with silence, so a claim on the chain keeps it out during an
 * input change. The output mix is compressed and then given to the echo canceller as its
 * reference.
 */
#include "audio/bass_audio_backend.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <mutex>

#include <QMetaEnum>
#include <QMetaObject>
#include <QStringList>
#include <QThread>

#include "audio/audio_device.h"
#include "audio/bass_audio_device_handler.h"
#include "audio/bass_device_manager.h"
#include "audio/rnnoise_denoiser.h"
#include "audio/speex_preprocessor.h"
#include "base/utils_base.h"
#include "core/flog.h"

namespace {

constexpr float levelAttenuationWithAgc = 0.7f;
constexpr float probabilityVoiced = 0.5f;
constexpr float attenuationFloor = 0.3f;
constexpr float attenuationStep = 0.9f;
// Three steps of a 16-bit sample, about -81 dB of full scale.
constexpr float audibleThreshold = 3.0f / 32768.0f;
constexpr int bandLowHz = 600; // bins are N x f / 48000: 600 -> 300 Hz for N = 960 over 24 kHz
constexpr int bandHighHz = 4000; // and 4000 -> 2000 Hz
constexpr int sampleRate = 48000;
constexpr float gateOffsetDb = 30.0f;
constexpr float mediaAudibleThreshold = 1.0f / 16384.0f;
constexpr int volumeSlideMs = 60;
constexpr float recordingClamp = 2.0f;
constexpr std::uint32_t dspFlagsFloat = 0x89; // float DSP; the rest concerns other platforms
// 80 ms at 48 kHz, reserved once so that blocks up to this size do not allocate in the recording
// callback.
constexpr int recordingCopyCapacity = 3840;

std::atomic<BassAudioBackend*> g_instance { nullptr };
// Held by media hand-overs from other threads and by the destructor while it clears g_instance.
std::mutex g_mediaHandOver;

// The normalised starting parameters (Thresh, Ratio, Output, Attack, Release, Limit).
constexpr std::array<float, 6> mediaParameters { 0.5f, 0.6f, 0.5f, 0.6f, 1.0f, 0.0f };
constexpr std::array<float, 6> duckingParameters { 0.5f, 0.4f, 0.5f, 0.75f, 1.0f, 0.1f };
constexpr std::array<float, 6> outputParameters { 0.96f, 0.6f, 0.63f, 0.0f, 0.755f, 0.66f };

void setParameters(MediaCompressor& compressor, const std::array<float, 6>& values)
{
    for (int i = 0; i < MediaCompressorParameter::Count; ++i) {
        compressor.setNormalized(i, values[static_cast<std::size_t>(i)]);
    }
}

bool anyAudible(audio::span<const float> samples, float threshold)
{
    return std::any_of(
        samples.begin(), samples.end(), [threshold](float s) { return std::fabs(s) >= threshold; });
}

// A stored setting may hold anything: above 1.2 the gain grows 75 dB per unit and soon overflows.
float sanitizedVolumeModifier(float m)
{
    if (std::isnan(m)) {
        return 0.0f;
    }
    return std::clamp(m, 0.0f, BassAudioBackend::maxOutputVolumeModifier);
}

// Two slopes in decibels that meet at m = 1 with a gain of 1. Below it, 0.5 gives -20 dB, a gain
// of 0.1, and values just above 0 come near 0.01 before 0 itself mutes. Above it, 1.2 gives 15 dB,
// a gain of about 5.6.
float volumeGain(float m)
{
    if (m <= 0.0f) {
        return 0.0f;
    }
    const float db = m <= 1.0f ? -40.0f * (1.0f - m) : (m - 1.0f) * 15.0f / 0.20000005f;
    return std::pow(10.0f, db / 20.0f);
}

bool fuzzyIsOne(float g)
{
    return std::fabs(g - 1.0f) * 100000.0f <= std::min(g, 1.0f);
}

} // namespace

BassAudioBackend::BassAudioBackend(QObject* parent)
    : QObject(parent)
{
    _deviceHandler = new BassAudioDeviceHandler(this);
    _denoiser = std::make_unique<RnnoiseDenoiser>();
    _preprocessor = std::make_unique<SpeexPreprocessor>();
    _duckingCompressor = std::make_unique<MediaCompressor>();
    _mediaCompressor = std::make_unique<MediaCompressor>();
    _outputCompressor = std::make_unique<MediaCompressor>();
    g_instance = this;
    audioengine::setConfig(audioengine::optionFloatDsp, dspFlagsFloat);
    connect(this, &BassAudioBackend::requestInputDeviceChange, _deviceHandler,
        &BassAudioDeviceHandler::setInputDevice);
    connect(this, &BassAudioBackend::requestOutputDeviceChange, _deviceHandler,
        &BassAudioDeviceHandler::setOutputDevice);
    connect(
        this, &BassAudioBackend::inputDeviceGone, _deviceHandler, &BassAudioDeviceHandler::forgetInputDevice);
    connect(this, &BassAudioBackend::outputDeviceGone, _deviceHandler,
        &BassAudioDeviceHandler::forgetOutputDevice);
    utils::runOnNewThread(_deviceHandler, QStringLiteral("BassAudioDeviceHandler"), QThread::InheritPriority);
    _recordingCopy.reserve(recordingCopyCapacity);
    setParameters(*_mediaCompressor, mediaParameters);
    setParameters(*_duckingCompressor, duckingParameters);
    setParameters(*_outputCompressor, outputParameters);
    connect(
        &_testModeCounter, &RefCounter::isZeroChanged, this, [this](bool isZero) { _testMode = !isZero; });
}

// The order matters: first media threads lose their way to this object, then the handler gets no
// more requests and lets go of the back end, and only after that are the engine's devices freed.
BassAudioBackend::~BassAudioBackend()
{
    {
        std::lock_guard<std::mutex> lock(g_mediaHandOver);
        BassAudioBackend* self = this;
        g_instance.compare_exchange_strong(self, nullptr);
    }
    // Waits for an apply in progress; later applies find no back end.
    BassAudioDeviceHandler* handler = _deviceHandler;
    disconnect(this, nullptr, handler, nullptr);
    // Without an application object the handler's thread has no event loop and has ended.
    if (QThread* thread = handler->thread(); thread && thread->isRunning()) {
        QMetaObject::invokeMethod(handler, [handler] { handler->detach(); }, Qt::BlockingQueuedConnection);
    }
    emit outputDeviceStateChanged(audio::Closed);
    _mixer = 0;
    audioengine::freeDevice();
    _recording = 0;
    audioengine::recordFree();
    handler->deleteLater();
}

BassAudioBackend* BassAudioBackend::instance()
{
    return g_instance.load();
}

// Holds the lock for the whole hand-over and not just for the lookup, so the destructor waits
// while a block is in the chain. True means that a back end took the call, even if it ignored the
// block for its channel count.
bool BassAudioBackend::processMediaAudioOfInstance(const AudioData& audioData)
{
    std::lock_guard<std::mutex> lock(g_mediaHandOver);
    BassAudioBackend* backend = g_instance.load();
    if (!backend) {
        return false;
    }
    backend->processMediaAudio(audioData);
    return true;
}

void BassAudioBackend::setInputDevice(const AudioDevice* inputDevice, bool inputOpen)
{
    if (!inputDevice) {
        emit requestInputDeviceChange(QString(), QString(), false);
        return;
    }
    emit requestInputDeviceChange(inputDevice->id(), inputDevice->name(), inputOpen);
}

void BassAudioBackend::setOutputDevice(const AudioDevice* outputDevice, bool outputOpen)
{
    if (!outputDevice) {
        emit requestOutputDeviceChange(QString(), QString(), false);
        return;
    }
    emit requestOutputDeviceChange(outputDevice->id(), outputDevice->name(), outputOpen);
}

void BassAudioBackend::claimChainForDeviceChange()
{
    // A media block holds the claim for one chain pass at most; it never waits for it.
    while (!tryClaimChain()) {
        QThread::yieldCurrentThread();
    }
}

// Closes the current input in any case, then opens the one asked for. A plain close returns true.
// A failed open returns false after an Error or AccessDenied signal, so a switch away from a
// running device gives Closed first and then the outcome.
bool BassAudioBackend::setInputDeviceInternal(const QString& id, const QString& name, bool inputOpen)
{
    // Held from the close until the new recording is published: no media block runs the chain
    // while the input changes under it.
    claimChainForDeviceChange();
    // Releases the claim on each of the early returns. A claim left behind would make media only
    // queue from then on, and the next device change would spin without end.
    struct Release {
        BassAudioBackend* backend;
        ~Release() { backend->releaseChain(); }
    } release { this };

    const audioengine::Handle old = _recording.exchange(0);
    audioengine::recordFree();
    if (old != 0) {
        emit inputDeviceStateChanged(audio::Closed);
    }
    _processingTimer.invalidate();
    _webRTCAudioProcessor.reset(QStringLiteral("INPUT device set"));
    // The chain starts as if silence had already outlasted the hold: the gate is shut, and blocks
    // are zeroed until voice is found instead of passing as a hold tail.
    _postGateOpen = false;
    _silenceSamples = holdSamples;
    _microphoneAmp = 0.0f;
    if (!inputOpen) {
        return true;
    }
    const int device = BassDeviceManager::findDeviceIndex(false, id, name);
    if (device < 0) {
        FLOG_WARNING << "no input device match found" << flog::objField(this) << flog::field("id", id)
                     << flog::field("name", name);
        emit inputDeviceStateChanged(audio::Error);
        return false;
    }
    audioengine::DeviceInfo info;
    audioengine::recordGetDeviceInfo(device, &info);
    FLOG_INFO << "init record device" << flog::objField(this) << flog::field("id", device)
              << flog::field("uniqueName", info.driver) << flog::field("name", info.name);
    if (!audioengine::recordInit(device)) {
        FLOG_ERROR << "unable to init recording device" << flog::objField(this)
                   << flog::field("error", audioengine::errorCode());
        emit inputDeviceStateChanged(audio::Error);
        return false;
    }
    FLOG_INFO << "native recording device sample rate" << flog::objField(this)
              << flog::field("freq", audioengine::mixRate);
    const audioengine::Handle recording
        = audioengine::recordStart(audioengine::mixRate, 1, &BassAudioBackend::recordProc, this);
    _recording = recording;
    if (recording == 0) {
        // Read before anything else calls the engine, as recordFree() may replace the code that
        // tells a refused permission from other failures.
        const int error = audioengine::errorCode();
        FLOG_ERROR << "unable to start recording" << flog::objField(this) << flog::field("error", error);
        audioengine::recordFree(); // a failed open leaves the input closed
        emit inputDeviceStateChanged(error == audioengine::errorAccess ? audio::AccessDenied : audio::Error);
        return false;
    }
    // The chain loops over whole frames, so the engine is asked to deliver its blocks in multiples
    // of one.
    audioengine::channelSetAttribute(
        recording, audioengine::attributeGranule, static_cast<float>(frameSamples));
    audioengine::channelSetSync(
        recording, audioengine::syncDeviceFail, &BassAudioBackend::recordingDeviceLostProc, this);
    _mediaHoldOff = mediaHoldOffBlocks;
    audioengine::channelPlay(recording, true);
    emit inputDeviceStateChanged(audio::Opened);
    FLOG_DEBUG << "recording device started successfully" << flog::objField(this);
    return true;
}

// Takes the mixer handle out before freeing it, so that addChannelToMixer() and updateVolume()
// find 0 from then on. The new handle is published only once it is fully set up, just before
// Opened is sent, because players react to that signal by using the mixer.
bool BassAudioBackend::setOutputDeviceInternal(const QString& id, const QString& name, bool outputOpen)
{
    const audioengine::Handle oldMixer = _mixer.exchange(0);
    audioengine::streamFree(oldMixer);
    audioengine::freeDevice();
    if (oldMixer != 0) {
        emit outputDeviceStateChanged(audio::Closed);
    }
    _webRTCAudioProcessor.reset(QStringLiteral("OUTPUT device set"));
    if (!outputOpen) {
        return true;
    }
    const int device = BassDeviceManager::findDeviceIndex(true, id, name);
    if (device < 0) {
        FLOG_WARNING << "no output device match found" << flog::objField(this) << flog::field("id", id)
                     << flog::field("name", name);
        emit outputDeviceStateChanged(audio::Error);
        return false;
    }
    audioengine::DeviceInfo info;
    audioengine::getDeviceInfo(device, &info);
    FLOG_INFO << "init playback device" << flog::objField(this) << flog::field("id", device)
              << flog::field("uniqueName", info.driver) << flog::field("name", info.name);
    // The engine's playback buffer and period are fixed at 60 and 20 ms.
    if (!audioengine::init(device)) {
        FLOG_ERROR << "unable to init playback device" << flog::objField(this)
                   << flog::field("error", audioengine::errorCode());
        emit outputDeviceStateChanged(audio::Error);
        return false;
    }
    audioengine::PlaybackInfo playback;
    audioengine::getInfo(&playback);
    FLOG_INFO << "native playback device sample rate" << flog::objField(this)
              << flog::field("freq", playback.freq);
    const audioengine::Handle mixer = audioengine::mixerCreate(audioengine::mixRate, 2);
    audioengine::channelSetAttribute(mixer, audioengine::attributeMixerThreads, 2.0f);
    audioengine::channelSetAttribute(mixer, audioengine::attributeGranule, static_cast<float>(frameSamples));
    audioengine::channelSetAttribute(
        mixer, audioengine::attributeVolume, _muteOutput.load() ? 0.0f : _outputVolume.load());
    audioengine::channelSetSync(
        mixer, audioengine::syncDeviceFail, &BassAudioBackend::playbackDeviceLostProc, this);
    audioengine::channelSetAttribute(mixer, audioengine::attributeBuffer, 0.0f);
    audioengine::channelSetDsp(mixer, &BassAudioBackend::outputDspProc, this);
    audioengine::channelPlay(mixer, false);
    _mixer = mixer;
    emit outputDeviceStateChanged(audio::Opened);
    return true;
}

bool BassAudioBackend::addChannelToMixer(audioengine::Handle channel)
{
    return audioengine::mixerAddChannel(_mixer.load(), channel, audioengine::mixerFlagAutoFree);
}

// The engine's buffer is read-only and the chain edits in place, so the samples are copied, and
// clamped to twice full scale on the way. Returning true keeps the recording going.
bool BassAudioBackend::recordProc(audioengine::Handle, const void* buffer, std::uint32_t bytes, void* user)
{
    auto* self = static_cast<BassAudioBackend*>(user);
    self->_processingTimer.start();
    const auto* samples = static_cast<const float*>(buffer);
    const std::size_t count = bytes / sizeof(float);
    self->_recordingCopy.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        self->_recordingCopy[i] = std::clamp(samples[i], -recordingClamp, recordingClamp);
    }
    self->processRecording(audio::span<float>(self->_recordingCopy.data(), count));
    // Time spent as a percentage of the time the block lasts: 2 ms for 960 samples, which last 20
    // ms, is 10. With a weight of 0.6 for the new value, a start from 0 shows 6 and then 8.4.
    const double x = static_cast<double>(self->_processingTimer.nsecsElapsed()) / 1e9
        / (static_cast<double>(count) / 48000.0) * 100.0;
    self->_cpuUsage.store(
        0.6 * x + 0.4 * self->_cpuUsage.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return true;
}

// The indices name the last slot written and the last one read, so equal means empty and one slot
// stays unused. The ring size is added before subtracting because the values are unsigned: with 8
// slots, write 1 and read 6 give (1 + 8 - 6) % 8 = 3.
std::size_t BassAudioBackend::queuedMediaSlots() const
{
    const std::uint64_t w = _mediaWrite.load();
    const std::uint64_t r = _mediaRead.load();
    return static_cast<std::size_t>((w + mediaRingSlots - r) % mediaRingSlots);
}

void BassAudioBackend::emitBlock(audio::span<const float> samples, int channels, bool silent, bool testMode)
{
    _outputBuffer.resize(static_cast<qsizetype>(samples.size()));
    std::copy(samples.begin(), samples.end(), _outputBuffer.begin());
    AudioData data;
    data.samples = _outputBuffer;
    data.sampleRate = audioengine::mixRate;
    data.numChannels = channels;
    data.silent = silent;
    if (testMode) {
        emit testModeAudioDataOut(data);
    } else {
        emit audioDataOut(data);
    }
}

// Doubles each mono voice frame to stereo and adds one queued media slot to it; frames beyond the
// queue carry voice alone. The ducking compressor is given the voice frame before the media is
// added, so what it sees there is voice alone.
void BassAudioBackend::mixMediaIntoOutput(audio::span<const float> block, std::size_t frames)
{
    _outputBuffer.resize(static_cast<qsizetype>(frames * mediaSlotSamples));
    float* out = _outputBuffer.data();
    for (std::size_t f = 0; f < frames; ++f) {
        for (std::size_t i = 0; i < frameSamples; ++i) {
            _stereoFrame[2 * i] = _stereoFrame[2 * i + 1] = block[f * frameSamples + i];
        }
        if (queuedMediaSlots() > 0) {
            const std::uint64_t slot = (_mediaRead.load() + 1) % mediaRingSlots;
            // Advanced before the slot is used: the writer refuses the slot that the read index
            // names, so it cannot overwrite this one while it is being mixed.
            _mediaRead.store(slot);
            std::array<float, mediaSlotSamples>& media = _mediaRing[slot];
            if (anyAudible(media, mediaAudibleThreshold)) {
                _mediaCompressor->process(media, media);
                _duckingCompressor->process(_stereoFrame, media);
                for (std::size_t i = 0; i < mediaSlotSamples; ++i) {
                    _stereoFrame[i] += media[i];
                }
            }
        }
        std::copy(_stereoFrame.begin(), _stereoFrame.end(), out + f * mediaSlotSamples);
    }
    AudioData data;
    data.samples = _outputBuffer;
    data.sampleRate = audioengine::mixRate;
    data.numChannels = 2;
    data.silent = !anyAudible(audio::span<const float>(out, frames * mediaSlotSamples), audibleThreshold);
    emit audioDataOut(data);
}

void BassAudioBackend::processRecording(audio::span<float> block)
{
    const ChainPassProbe probe = _chainPassProbe.load(std::memory_order_relaxed);
    if (probe) {
        probe(true);
    }
    const bool transmit = applyPreprocessorsToRecording(block);
    // Test mode hands out the preprocessed block as it is, without the push-to-talk gate or media,
    // and does not mark it silent.
    if (_testMode.load()) {
        emitBlock(block, 1, false, true);
    } else {
        const bool audible = applyPostProcessing(block, transmit);
        const std::size_t frames = block.size() / frameSamples;
        // A queue no deeper than this block's need re-arms the hold-off, so media waits until a
        // reserve has built up. With one frame per block and a mediaHoldOffBlocks of H, the last
        // re-arming block leaves H, the next H blocks send voice alone and the one after mixes. At
        // least two slots are queued by then, so taking one does not run the ring dry.
        if (queuedMediaSlots() <= frames) {
            _mediaHoldOff = frames + mediaHoldOffBlocks;
        }
        if (_mediaHoldOff > 0 || queuedMediaSlots() == 0) {
            emitBlock(block, 1, !audible, false);
        } else {
            mixMediaIntoOutput(block, frames);
        }
        if (_mediaHoldOff > 0) {
            --_mediaHoldOff;
        }
    }
    if (probe) {
        probe(false);
    }
}

// Cuts the audio into frame-sized stereo slices and queues them for the chain. A full ring drops
// the slice, but the chain may still run below and free a slot. Blocks with other than one or two
// channels are ignored.
void BassAudioBackend::processMediaAudio(AudioData audioData)
{
    const int channels = audioData.numChannels;
    if (channels < 1 || channels > 2) {
        return;
    }
    const QList<float> stereo = audioData.remixed(2);
    const std::size_t frames = static_cast<std::size_t>(stereo.size()) / 2;
    _mediaSilence.fill(0.0f);
    // Whole slices only: a partial tail would read past the block.
    for (std::size_t offset = 0; offset + frameSamples <= frames; offset += frameSamples) {
        const std::uint64_t next = (_mediaWrite.load() + 1) % mediaRingSlots;
        if (next != _mediaRead.load()) {
            std::copy(stereo.cbegin() + static_cast<qsizetype>(offset * 2),
                stereo.cbegin() + static_cast<qsizetype>((offset + frameSamples) * 2),
                _mediaRing[next].begin());
            // Stored after the copy, so the chain does not see a slot before it is filled.
            _mediaWrite.store(next);
        }
        // Without a microphone, media drives the blocks. The claim is taken without waiting: the
        // device thread holds it while the input changes, and then this slice only queues.
        if (_recording.load() == 0 && tryClaimChain()) {
            // Asked again under the claim, as the input may have opened between the first test and
            // the claim. An input change holds the claim until its recording is published, so a 0
            // seen here stays 0 until the release.
            if (_recording.load() == 0) {
                processRecording(_mediaSilence);
            }
            releaseChain();
        }
    }
}

void BassAudioBackend::outputDspProc(
    audioengine::Handle, audioengine::Handle, void* buffer, std::uint32_t bytes, void* user)
{
    auto* self = static_cast<BassAudioBackend*>(user);
    const audio::span<float> block(static_cast<float*>(buffer), bytes / sizeof(float));
    self->_outputCompressor->process(block, block);
    if (self->_aecEnabled.load()) {
        self->_webRTCAudioProcessor.processRender(block);
    }
}

void BassAudioBackend::setOutputVolumeModifier(float outputVolumeModifier)
{
    const float gain = volumeGain(sanitizedVolumeModifier(outputVolumeModifier));
    if (qFuzzyCompare(1.0f + gain, 1.0f + _outputVolume.load())) {
        return;
    }
    _outputVolume = gain;
    updateVolume();
}

void BassAudioBackend::setMuteOutput(bool muteOutput)
{
    if (_muteOutput.exchange(muteOutput) != muteOutput) {
        updateVolume();
    }
}

// With no output open nothing is slid; the next mixer reads the same two values when it is
// created. Mute leaves _outputVolume alone, so unmuting slides back to the last volume set.
void BassAudioBackend::updateVolume()
{
    const audioengine::Handle mixer = _mixer.load();
    if (mixer == 0) {
        return;
    }
    const float target = _muteOutput.load() ? 0.0f : _outputVolume.load();
    if (!audioengine::channelSlideAttribute(mixer, audioengine::attributeVolume, target, volumeSlideMs)) {
        FLOG_ERROR << "cannot set the volume " << flog::objField(this)
                   << flog::field("error", audioengine::errorCode());
    }
}

// Called by the engine, so the work is queued to the object's own thread. The device is then not
// closed from inside the engine's callback about it, and Qt drops the call if the object is
// deleted first.
void BassAudioBackend::recordingDeviceLostProc(
    audioengine::Handle, audioengine::Handle, std::uint32_t, void* user)
{
    FLOG_WARNING << "Lost recording device";
    QMetaObject::invokeMethod(
        static_cast<BassAudioBackend*>(user), "recordingDeviceLost", Qt::QueuedConnection);
}

void BassAudioBackend::playbackDeviceLostProc(
    audioengine::Handle, audioengine::Handle, std::uint32_t, void* user)
{
    FLOG_WARNING << "Lost playback device";
    QMetaObject::invokeMethod(
        static_cast<BassAudioBackend*>(user), "playbackDeviceLost", Qt::QueuedConnection);
}

void BassAudioBackend::recordingDeviceLost()
{
    // Closing the lost device may still be pending when a request for the same device comes
    // (the manager asks for it again at once): without forgetting, the two would fold into
    // "nothing changed" and neither be applied, leaving no result to act on.
    emit inputDeviceGone();
    emit requestInputDeviceChange(QString(), QString(), false);
    // Sent last, so that a listener asking for the device again in its reaction places that
    // request after the close.
    emit inputDeviceStateChanged(audio::DeviceLost);
}

void BassAudioBackend::playbackDeviceLost()
{
    emit outputDeviceGone();
    emit requestOutputDeviceChange(QString(), QString(), false);
    emit outputDeviceStateChanged(audio::DeviceLost);
}

void BassAudioBackend::setInputWaveFilename(QString) { }

void BassAudioBackend::setInputWavePaused(bool) { }

bool BassAudioBackend::setMonitorDevice(const AudioDevice*)
{
    FLOG_ERROR << "not available on production builds" << flog::objField(this);
    return false;
}

// One flat index covers the three compressors in turn. With six parameters each, 0 to 5 are media,
// 6 to 11 ducking and 12 to 17 output, so index 8 is parameter 2 of the ducking compressor. An
// index outside gives null, which the callers turn into no change, 0 or an empty string.
MediaCompressor* BassAudioBackend::compressorAt(int index) const
{
    if (index < 0 || index >= compressorParameterCount) {
        return nullptr;
    }
    switch (index / MediaCompressorParameter::Count) {
    case 0:
        return _mediaCompressor.get();
    case 1:
        return _duckingCompressor.get();
    default:
        return _outputCompressor.get();
    }
}

void BassAudioBackend::setMediaCompressorParameter(int index, float value)
{
    if (MediaCompressor* c = compressorAt(index)) {
        c->setNormalized(index % MediaCompressorParameter::Count, value);
    }
}

float BassAudioBackend::getMediaCompressorParameter(int index) const
{
    const MediaCompressor* c = compressorAt(index);
    return c ? c->normalized(index % MediaCompressorParameter::Count) : 0.0f;
}

QString BassAudioBackend::getMediaCompressorParameterDisplay(int index) const
{
    const MediaCompressor* c = compressorAt(index);
    return c ? QString::fromStdString(c->parameterDisplay(index % MediaCompressorParameter::Count))
             : QString();
}

QString BassAudioBackend::getMediaCompressorParameterName(int index) const
{
    const int parameter = index % MediaCompressorParameter::Count;
    return parameter < 0 ? QString() : QString::fromStdString(MediaCompressor::parameterName(parameter));
}

void BassAudioBackend::setAecEnabled(bool enabled)
{
    if (_aecEnabled.exchange(enabled) != enabled) {
        _webRTCAudioProcessor.setEchoCancellerEnabled(enabled);
    }
}

// Does not touch the denoiser here, since a block may be inside it; the pending flag makes
// runDenoiser() reset it before its next use.
void BassAudioBackend::enableNoiseReduction(bool noiseReduction)
{
    _noiseReductionEnabled = noiseReduction;
    _denoiserResetPending = true;
}

void BassAudioBackend::setPushToTalkActive(bool active)
{
    _pushToTalkActive.store(active, std::memory_order_relaxed);
}

void BassAudioBackend::setInputSendEnabled(bool enabled)
{
    _inputSendEnabled.store(enabled, std::memory_order_relaxed);
}

VADDetector::Modes BassAudioBackend::vadModes() const
{
    return VADDetector::Modes(_vadModes.load(std::memory_order_relaxed));
}

void BassAudioBackend::setVadModes(VADDetector::Modes modes)
{
    if (static_cast<int>(modes.toInt()) == _vadModes.load(std::memory_order_relaxed)) {
        return;
    }
    _vadModes.store(modes.toInt(), std::memory_order_relaxed);
    const QMetaEnum meta = QMetaEnum::fromType<VADDetector::Mode>();
    QStringList names;
    for (const VADDetector::Mode mode :
        { VADDetector::AdjacentSpeechFramesThreshold, VADDetector::Hold, VADDetector::RnnoiseVadProbability,
            VADDetector::VolumeGate, VADDetector::AdjacentSpeechBuffer }) {
        if (modes.testFlag(mode)) {
            const char* key = meta.valueToKey(mode);
            names << (key ? QString::fromLatin1(key) : QStringLiteral("invalid"));
        }
    }
    if (names.isEmpty()) {
        names << QStringLiteral("None");
    }
    FLOG_INFO << "VAD modes changed to" << flog::objField(this) << flog::field("modes", names.join(','));
    emit vadModesChanged();
}

// Maps 0 to 1 linearly onto the threshold that checkVolumeGate() compares with: 0 gives -50 dB,
// 0.5 gives -15 and 1 gives 20.
void BassAudioBackend::setVadLevel(float level)
{
    level = std::clamp(level, 0.0f, 1.0f);
    _vadLevelDb.store(20.0f * level - 50.0f * (1.0f - level), std::memory_order_relaxed);
}

// Runs if noise reduction or the probability mode needs it; for the probability alone the denoiser
// is asked only to analyse. The block's probability is the highest of its pieces. When neither
// needs it, the probability falls back to 0 with a single signal.
void BassAudioBackend::runDenoiser(audio::span<float> block, VADDetector::Modes modes)
{
    const bool noiseReduction = _noiseReductionEnabled.load();
    if (noiseReduction || modes.testFlag(VADDetector::RnnoiseVadProbability)) {
        const bool analyseOnly = !noiseReduction;
        if (_denoiserResetPending.exchange(false)) {
            _denoiser->reset();
        }
        float p = 0.0f;
        for (std::size_t offset = 0; offset + RnnoiseDenoiser::pieceSamples <= block.size();
             offset += RnnoiseDenoiser::pieceSamples) {
            p = std::max(
                p, _denoiser->process(block.subspan(offset, RnnoiseDenoiser::pieceSamples), analyseOnly));
        }
        const float forced = _forcedProbability.load(std::memory_order_relaxed);
        if (forced >= 0.0f) {
            p = forced;
        }
        if (p != _vadProbability) {
            _vadProbability = p;
            emit vadProbabilityChanged(p);
        }
        if (modes.testFlag(VADDetector::RnnoiseVadProbability)) {
            const float oldAmp = _microphoneAmp;
            // Voice brings the gain back to 1 within one block, while its absence lowers it by a
            // tenth per block: 1, 0.9, 0.81 and so on, reaching the floor of 0.3 at the twelfth
            // block, as 0.9 to the twelfth is 0.28. The loop below spreads each change over the
            // block, so there is no step between blocks.
            const float newAmp = _vadProbability >= probabilityVoiced
                ? 1.0f
                : std::max(attenuationFloor, attenuationStep * oldAmp);
            _microphoneAmp = newAmp;
            const float n = static_cast<float>(block.size());
            for (std::size_t i = 0; i < block.size(); ++i) {
                block[i] *= oldAmp + static_cast<float>(i) * (newAmp - oldAmp) / n;
            }
            if (newAmp != oldAmp) {
                emit microphoneAmpChanged(newAmp);
            }
        }
    } else if (_vadProbability > 0.0f) {
        _vadProbability = 0.0f;
        emit vadProbabilityChanged(0.0f);
    }
}

// Without the mode each block counts as voice. With it, one frame at or over the threshold is
// enough for the whole block. The peak is kept across blocks until a restart is requested, which
// begins again at -96.
bool BassAudioBackend::checkVolumeGate(audio::span<float> block)
{
    if (!vadModes().testFlag(VADDetector::VolumeGate)) {
        return true;
    }
    float peak = _peakRestartPending.exchange(false) ? -96.0f : _peakLevelDb.load();
    const float threshold = _vadLevelDb.load(std::memory_order_relaxed);
    bool voice = false;
    const std::vector<std::int32_t>& spectrum = _preprocessor->spectrum();
    for (std::size_t offset = 0; offset + frameSamples <= block.size(); offset += frameSamples) {
        std::int16_t pcm[frameSamples];
        for (std::size_t i = 0; i < frameSamples; ++i) {
            const float scaled = std::round(block[offset + i] * 32768.0f);
            // The chain lets samples go past full scale, and converting an out-of-range float to
            // 16 bits is undefined. Even 1.0 scales to 32768 and has to be cut to 32767.
            pcm[i] = static_cast<std::int16_t>(std::clamp(scaled, -32768.0f, 32767.0f));
        }
        _preprocessor->analyse(pcm);
        const int n = static_cast<int>(spectrum.size());
        const int lo = n * bandLowHz / sampleRate;
        const int count = n * bandHighHz / sampleRate - lo + 1;
        // 64 bits: 69 bins of up to 2^31 each overflow 32.
        std::int64_t sum = 0;
        for (int b = lo; b < lo + count && b < n; ++b) {
            sum += spectrum[static_cast<std::size_t>(b)];
        }
        // Root of the band's mean in decibels, less the offset: a mean of 1000000 has the root
        // 1000, which is 60 dB and gives a level of 30. An empty band gives minus infinity, which
        // stays below the threshold and leaves the peak alone, and log10 does not see 0.
        const float level = sum > 0
            ? 20.0f * std::log10(std::sqrt(static_cast<float>(sum) / static_cast<float>(count)))
                - gateOffsetDb
            : -std::numeric_limits<float>::infinity();
        if (level >= threshold) {
            voice = true;
        }
        peak = std::max(peak, level);
    }
    _peakLevelDb.exchange(peak);
    return voice;
}

// Delays the block, so that the start of speech is still to come when enough adjacent voiced
// frames have confirmed it. If ten frames are needed and a block is one frame, nine blocks come
// out silent, the tenth brings out the first frame, and the delay then stays at nine frames.
void BassAudioBackend::runSpeechBuffer(audio::span<float> block, std::size_t frames)
{
    auto ringCount = [this] {
        const std::uint64_t w = _speechWrite.load();
        const std::uint64_t r = _speechRead.load();
        return static_cast<int>((w + speechRingSlots - r) % speechRingSlots);
    };
    for (std::size_t k = 0; k < frames; ++k) {
        const std::uint64_t next = (_speechWrite.load() + 1) % speechRingSlots;
        if (next == _speechRead.load()) {
            continue; // full: the frame is dropped
        }
        std::copy(block.begin() + k * frameSamples, block.begin() + (k + 1) * frameSamples,
            _speechRing[next].begin());
        _speechWrite.store(next);
    }
    int available = ringCount();
    if (available < adjacentFramesNeeded) {
        std::fill(block.begin(), block.end(), 0.0f);
        return;
    }
    // Repeats while the ring still holds the needed number, each pass overwriting the block, so a
    // backlog is thrown away from its oldest end instead of lengthening the delay.
    while (available >= adjacentFramesNeeded) {
        for (std::size_t k = 0; k < frames; ++k) {
            float* frame = block.data() + k * frameSamples;
            if (ringCount() == 0) {
                std::fill(frame, frame + frameSamples, 0.0f);
            } else {
                const std::uint64_t slot = (_speechRead.load() + 1) % speechRingSlots;
                _speechRead.store(slot);
                std::copy(_speechRing[slot].begin(), _speechRing[slot].end(), frame);
            }
        }
        available = ringCount();
    }
}

bool BassAudioBackend::applyPreprocessorsToRecording(audio::span<float> block)
{
    const std::size_t n = block.size();
    const std::size_t frames = n / frameSamples;
    const VADDetector::Modes modes = vadModes();
    tap(AudioPipelineStage::Raw, block);

    _webRTCAudioProcessor.processCapture(block);
    tap(AudioPipelineStage::WebRTCAudioProcessor, block);

    runDenoiser(block, modes);
    tap(AudioPipelineStage::RNNoise, block);

    // Compensates the loudness the gain controller adds.
    const float g = _webRTCAudioProcessor.agcEnabled() ? levelAttenuationWithAgc : 1.0f;
    if (g > 0.0f && !fuzzyIsOne(g)) {
        for (float& s : block) {
            s *= g;
        }
    }
    tap(AudioPipelineStage::LevelAttenuation, block);

    // Measured after the attenuation, so with the gain controller on a level reads about 3.1 dB
    // lower against the same threshold. It also comes before the speech buffer, which would
    // otherwise give it delayed audio.
    bool voice = checkVolumeGate(block);

    if (modes.testFlag(VADDetector::AdjacentSpeechFramesThreshold)) {
        if (modes.testFlag(VADDetector::AdjacentSpeechBuffer)) {
            runSpeechBuffer(block, frames);
        }
        if (voice) {
            // Capped at the number needed, so the count cannot grow without end. With ten needed
            // and one frame per block, nine voiced blocks still count as no voice and the tenth
            // passes; one unvoiced block starts the count again.
            _adjacentSpeechFrames
                = std::min(_adjacentSpeechFrames + static_cast<int>(frames), adjacentFramesNeeded);
            voice = _adjacentSpeechFrames >= adjacentFramesNeeded;
        } else {
            _adjacentSpeechFrames = 0;
        }
    } else {
        _adjacentSpeechFrames = 0;
    }
    tap(AudioPipelineStage::SpeechBuffer, block);

    bool transmit = false;
    if (voice) {
        _silenceSamples = 0;
        transmit = true;
    } else {
        // Silence passes until it has lasted the limit, the block that reaches the limit fades
        // out, and later ones are zeroed. With a hold of 9600 samples and blocks of 960, nine
        // silent blocks pass, the tenth fades and the eleventh is zero. Without Hold, the limit of
        // 1 makes the first silent block the fading one.
        const long limit = modes.testFlag(VADDetector::Hold) ? holdSamples : 1;
        const long old = _silenceSamples;
        const long total = old + static_cast<long>(n);
        _silenceSamples = static_cast<int>(std::min<long>(total, std::numeric_limits<int>::max()));
        if (total < limit) {
            voice = true;
            transmit = true;
        } else if (old >= limit) {
            std::fill(block.begin(), block.end(), 0.0f);
            transmit = false;
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                block[i] *= 1.0f - static_cast<float>(i) / static_cast<float>(n);
            }
            // The fading block still counts as voice, so the change to no voice is signalled with
            // the first zeroed block.
            voice = true;
            transmit = true;
        }
    }
    if (voice != _voiceActivityDetected) {
        _voiceActivityDetected = voice;
        emit voiceActivityDetectedChanged(voice);
    }
    return transmit;
}

// Opens only while push-to-talk, input sending and the chain's verdict all agree. A change is
// ramped over the first frame, starting from the state that the previous block left in
// _postGateOpen; the frames after it pass unchanged or are zeroed. The result tells whether
// anything audible is left, which sets the silent mark of a block sent without media.
bool BassAudioBackend::applyPostProcessing(audio::span<float> block, bool transmit)
{
    const float target = (_pushToTalkActive.load(std::memory_order_relaxed)
                             && _inputSendEnabled.load(std::memory_order_relaxed) && transmit)
        ? 1.0f
        : 0.0f;
    float start = _postGateOpen ? 1.0f : 0.0f;
    _postGateOpen = target == 1.0f;
    for (std::size_t offset = 0; offset + frameSamples <= block.size(); offset += frameSamples) {
        float* frame = block.data() + offset;
        if (start == 0.0f && target == 0.0f) {
            std::fill(frame, frame + frameSamples, 0.0f);
        } else if (start != target) {
            for (std::size_t i = 0; i < frameSamples; ++i) {
                frame[i]
                    *= start + static_cast<float>(i) * (target - start) / static_cast<float>(frameSamples);
            }
            start = target;
        }
    }
    tap(AudioPipelineStage::PostProcessing, block);
    return std::any_of(block.begin(), block.end(), [](float s) { return std::fabs(s) >= audibleThreshold; });
}
