#pragma once

// The client's audio engine: devices, capture, a mixer fed by pull streams, samples and decoded
// files. One plain function per operation, callable from any thread and from inside the engine's
// own callbacks. Handles carry a generation, so a handle that was freed reports an error instead
// of reaching another object. Failures set a per-thread error code read with errorCode().
//
// Two back ends: PulseAudio (default) and a null back end with scripted devices and a virtual
// clock (tests), chosen once per process by KORVANTA_AUDIO_BACKEND ("pulse" or "null") or by
// audioengine::testing::useNullBackend().

#include <cstdint>
#include <string>

namespace audioengine {

using Handle = std::uint32_t; // 0 = failure

// --- Error codes (errorCode()) ---
constexpr int errorNone = 0;
constexpr int errorMemory = 1;
constexpr int errorHandle = 5; // unknown or stale handle
constexpr int errorNotInitialised = 8;
constexpr int errorAlreadyInitialised = 14;
constexpr int errorParameter = 20;
constexpr int errorDevice = 23; // no such device or it cannot be opened
constexpr int errorNotAvailable = 37;
constexpr int errorFormat = 41; // data that does not decode
constexpr int errorEnded = 45; // the channel has ended
constexpr int errorAccess = 49; // access denied by the system
constexpr int errorUnknown = -1;

// --- Device flags (DeviceInfo::flags) ---
constexpr std::uint32_t deviceEnabled = 1;
constexpr std::uint32_t deviceDefault = 2;
constexpr std::uint32_t deviceNotListed = 8; // monitors of playback devices
constexpr std::uint32_t deviceTypeMask = 0xff000000u;
constexpr std::uint32_t deviceTypeHeadphones = 0x04000000u;
constexpr std::uint32_t deviceTypeHeadset = 0x06000000u;

// The pseudo devices: playback 0 discards, playback 1 and capture 0 follow the system default.
constexpr int playbackDeviceNoSound = 0;
constexpr int playbackDeviceDefault = 1;
constexpr int captureDeviceDefault = 0;
constexpr const char* noSoundDeviceName = "No sound";
constexpr const char* defaultDeviceName = "Default";

// --- Configuration options (setConfig) ---
// Options the callers set for compatibility; none of them changes this engine's behaviour.
constexpr int optionUnicodeDeviceInfo = 42;
constexpr int optionDefaultPlaybackDevice = 36; // "Default" is always playback device 1
constexpr int optionDefaultCaptureDevice = 73; // "Default" is always capture device 0
constexpr int optionFloatDsp = 34;
constexpr int optionDeviceBufferLength = 46;
// Test-only: milliseconds every wait on the sound server may take (default 2000). A wait that
// runs out is logged once ("sound server did not answer"); until the server answers again, calls
// that need it fail at once.
constexpr int optionServerWaitMs = 0x10000;

// --- Attributes ---
constexpr int attributeVolume = 2; // linear volume; sliding it to -1 ends the channel
constexpr int attributeGranule = 14; // sample frames per pull of a mixer source
constexpr int attributeMixerThreads = 0x15; // threads pulling the sources of a mixer (default 2)
constexpr int attributeBuffer = 8; // stored only

// --- Syncs ---
constexpr int syncSlide = 5; // data: the attribute whose slide ended
constexpr int syncFree = 8; // the channel was freed
constexpr int syncDeviceFail = 14; // the device stopped working
constexpr int mixerSyncEnd = 2; // a source ended in its mixer

// --- Channel flags ---
constexpr std::uint32_t flagLoop = 4;
constexpr std::uint32_t mixerFlagAutoFree = 0x40000;
constexpr std::uint32_t flagDecode = 0x200000; // a channel only pulled by a mixer or read with channelGetData
constexpr std::uint32_t sampleFlagFloat = 256; // sample data are 32-bit floats (always so here)
constexpr std::uint32_t sampleChannelStream = 2; // a sample channel that is a stream of its own
// What a stream callback ORs into its result when the stream has ended.
constexpr std::uint32_t streamEnd = 0x80000000u;

// --- channelIsActive ---
constexpr int activeStopped = 0;
constexpr int activePlaying = 1;
constexpr int activeStalled = 2;
constexpr int activePaused = 3;

constexpr int mixRate = 48000;
constexpr int defaultGranule = 960;
constexpr std::uint32_t dataError = 0xFFFFFFFFu;

struct DeviceInfo {
    std::string name; // the device's description
    std::string driver; // the sink or source name; "" for the pseudo devices
    std::uint32_t flags = 0;
};

struct ChannelInfo {
    int freq = mixRate;
    int channels = 2;
};

struct PlaybackInfo {
    int freq = mixRate;
    int channels = 2;
    int latencyMs = 0;
};

// Callbacks. `bytes` are float bytes (4 per sample).
using StreamProc = std::uint32_t (*)(Handle handle, void* buffer, std::uint32_t bytes, void* user);
using RecordProc = bool (*)(Handle handle, const void* buffer, std::uint32_t bytes, void* user);
using SyncProc = void (*)(Handle sync, Handle channel, std::uint32_t data, void* user);
using DspProc = void (*)(Handle dsp, Handle channel, void* buffer, std::uint32_t bytes, void* user);

int version();
int errorCode();
bool setConfig(int option, int value);
int getConfig(int option);

bool getDeviceInfo(int device, DeviceInfo* info);
bool recordGetDeviceInfo(int device, DeviceInfo* info);

bool init(int device);
bool freeDevice();
// Stops taking periods from the mix and returns once the playback device played what it still
// holds (at most one server wait); the device stays open but silent until freeDevice.
bool drainDevice();
bool getInfo(PlaybackInfo* info);
bool isStarted();
int currentDevice();

bool recordInit(int device);
bool recordFree();
bool recordIsInitialised();
// A capture channel, paused until channelPlay: mono float at 48000 in whole granules.
Handle recordStart(int freq, int channels, RecordProc proc, void* user);

Handle streamCreate(int freq, int channels, StreamProc proc, void* user);
bool streamFree(Handle stream);

Handle mixerCreate(int freq, int channels);
bool mixerAddChannel(Handle mixer, Handle channel, std::uint32_t flags);
bool mixerRemoveChannel(Handle channel);
Handle mixerChannelSetSync(Handle channel, int type, SyncProc proc, void* user);

bool channelSetAttribute(Handle channel, int attribute, float value);
bool channelGetAttribute(Handle channel, int attribute, float* value);
bool channelSlideAttribute(Handle channel, int attribute, float value, int milliseconds);
Handle channelSetSync(Handle channel, int type, SyncProc proc, void* user);
bool channelRemoveSync(Handle channel, Handle sync);
Handle channelSetDsp(Handle channel, DspProc proc, void* user);
bool channelPlay(Handle channel, bool restart);
bool channelStop(Handle channel);
int channelIsActive(Handle channel);
std::uint32_t channelFlags(Handle channel, std::uint32_t flags, std::uint32_t mask);
std::uint32_t channelGetData(Handle channel, void* buffer, std::uint32_t bytes);
// The rate (always 48000) and channel count of any channel.
bool channelGetInfo(Handle channel, ChannelInfo* info);

// Samples and musics decode WAV, Ogg Vorbis and FLAC from memory (the bytes are copied);
// other rates are resampled to 48000.
Handle sampleLoad(const void* data, std::uint64_t length, int maxPlaybacks, std::uint32_t flags);
Handle sampleCreate(std::uint32_t bytes, int freq, int channels, int maxPlaybacks, std::uint32_t flags);
bool sampleSetData(Handle sample, const void* data);
// A playable channel of the sample; flags: flagDecode, sampleChannelStream (every channel here
// is independent of the others).
Handle sampleGetChannel(Handle sample, std::uint32_t flags = 0);
bool sampleFree(Handle sample);
Handle musicLoad(const void* data, std::uint64_t length, std::uint32_t flags);
bool musicFree(Handle music);

// --- Application capture ---
// The sound of other applications, taken per application stream before the system mixes it:
// the process `pid` and its descendants (includeTree), or every application outside that tree
// (streams that name no process count only there). Stereo 48000 Hz float in periods of
// defaultGranule frames, on a thread of the capture's own. When the sound system goes away,
// `failed` runs once on that thread and no period follows. The handles have a numbering of
// their own: only these functions take them.
using AppCaptureProc = void (*)(Handle capture, const float* stereo, int frames, void* user);
using AppCaptureFailProc = void (*)(Handle capture, void* user);
// Whether the sound system offers application capture.
bool appCaptureAvailable();
Handle appCaptureStart(int pid, bool includeTree, AppCaptureProc proc, AppCaptureFailProc failed, void* user);
// Returns once no callback of the capture runs.
bool appCaptureStop(Handle capture);

} // namespace audioengine
