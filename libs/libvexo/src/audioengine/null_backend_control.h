#pragma once

// Test interface of the null back end: scripted devices, faults and a virtual clock. Periods
// advance only when a test steps the clock; each step renders on the engine's playback thread
// and returns once done.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "audioengine/backend.h"

namespace audioengine::testing {

// Selects the null back end for this process; call before the first engine call.
void useNullBackend();

// Called with true when the engine's per-period work starts on a thread (a playback period, a
// capture delivery, a mixer's pull on a helper thread) and with false when it ends; nullptr
// removes it. For the real-time check, with either back end.
using RealtimeProbe = void (*)(bool entering);
void setRealtimeProbe(RealtimeProbe probe);

// Counters of the PulseAudio back end since the process started: waits on the sound server that
// ran into the wait limit, and the server's underflow notices for the playback stream (the
// server played silence because the engine's period came late).
int serverWaitTimeouts();
int playbackUnderflows();

struct NullScript {
    std::vector<BackendDevice> sinks { { "null-output", "Null Output", deviceDefaultFlag() } };
    std::vector<BackendDevice> sources { { "null-input", "Null Input", deviceDefaultFlag() } };
    bool reachable = true; // false: enumeration fails, opens fail
    bool failPlaybackOpen = false;
    bool failCaptureOpen = false;
    bool refuseCaptureStart = false; // record start fails with the access error
    bool offersAppCapture = true; // false: no application capture
    // Parents of scripted processes (pid -> parent pid); other pids are looked up in /proc.
    std::map<int, int> processParents;
    static std::uint32_t deviceDefaultFlag() { return 2; }
};

void setScript(const NullScript& script);
NullScript script();

// Runs `periods` playback periods (20 ms each) and delivers up to that much queued capture.
void advance(int periods);
// Queues mono frames for capture; they arrive in whole granules while the capture plays.
void pushCapture(const std::vector<float>& mono);
// Takes the stereo frames played so far (the "No sound" device records nothing).
std::vector<float> takePlayback();
// The open device fails: playback, capture or both.
void losePlayback();
void loseCapture();
// Whether a device is open and with which driver ("" = default).
bool playbackOpen(std::string* driver = nullptr);
bool captureOpen(std::string* driver = nullptr);

// Application streams: what other applications play into the null sound system; pid 0 for a
// stream that names no process. An application capture takes them by their pid's tree; each
// step mixes one period of every open capture on the back end's capture-mix thread.
int addApplicationStream(int pid);
void removeApplicationStream(int stream);
// Stereo frames the application plays; the open captures that take the stream queue them.
void pushApplicationAudio(int stream, const std::vector<float>& stereo);
int appCapturesOpen();
// The sound system goes away under every open application capture: each reports its loss.
void loseAppCaptures();
// While held, application capture opens wait. waitForHeldAppCaptureStart returns once one waits.
void holdAppCaptureStarts(bool hold);
void waitForHeldAppCaptureStart();

} // namespace audioengine::testing
