#pragma once

// What the engine needs of a sound system: device lists, one playback sink that pulls mixed
// stereo periods from the engine and one capture source that pushes mono frames to it. Every
// callback runs on a thread of the back end's own, never on the sound system's.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace audioengine {

struct BackendDevice {
    std::string driver;
    std::string name;
    std::uint32_t flags = 0; // deviceDefault, deviceNotListed, device type byte
};

// Fills `frames` stereo frames of 48000 Hz float.
using RenderFn = std::function<void(float* stereo, int frames)>;
// Receives mono 48000 Hz float frames.
using CaptureFn = std::function<void(const float* mono, int frames)>;
using LostFn = std::function<void()>;
// Receives stereo 48000 Hz float frames of an application capture, a period at a time.
using AppCaptureFn = std::function<void(const float* stereo, int frames)>;

// Whose sound an application capture takes: the process `pid` and its descendants
// (includeTree), or every application outside that tree.
struct AppCaptureTarget {
    int pid = 0;
    bool includeTree = true;
};

constexpr int periodFrames = 960; // 20 ms

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* name() const = 0;
    // The sinks and sources; false when the sound system cannot be reached.
    virtual bool enumerate(std::vector<BackendDevice>& sinks, std::vector<BackendDevice>& sources) = 0;
    // driver "" = the system default; discard = the "No sound" device on the engine's clock.
    virtual int openPlayback(const std::string& driver, bool discard, RenderFn render, LostFn lost) = 0;
    virtual void closePlayback() = 0;
    // Stops taking periods and returns once the sound system played what it holds (or could
    // not be waited for); closePlayback follows.
    virtual bool drainPlayback() = 0;
    virtual int openCapture(const std::string& driver, CaptureFn capture, LostFn lost) = 0;
    virtual int startCapture() = 0;
    virtual void closeCapture() = 0;
    virtual void setWaitLimitMs(int ms) = 0;

    // Application capture: one stream per application stream of the target on its device's
    // monitor, following the applications as they start and stop, mixed into periods of
    // periodFrames on a thread of the capture's own. `lost` runs once, on that thread, when the
    // sound system went away; no period follows it.
    virtual bool appCaptureAvailable() = 0;
    virtual int openAppCapture(const AppCaptureTarget& target, AppCaptureFn data, LostFn lost, int* id) = 0;
    // Returns once no callback of the capture runs (called from one, once it returned).
    virtual void closeAppCapture(int id) = 0;
};

std::unique_ptr<Backend> createPulseBackend();
std::unique_ptr<Backend> createNullBackend();

} // namespace audioengine
