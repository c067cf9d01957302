#pragma once

// Helpers of the PulseAudio engine tests: device lookup by driver, waiting for syncs without
// a time limit, and a capture recorder.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "audioengine/engine.h"

namespace pulsetest {

inline int playbackNumber(const std::string& driver)
{
    audioengine::DeviceInfo d;
    for (int i = 0; audioengine::getDeviceInfo(i, &d); ++i) {
        if (d.driver == driver) {
            return i;
        }
    }
    return -1;
}

inline int captureNumber(const std::string& driver)
{
    audioengine::DeviceInfo d;
    for (int i = 0; audioengine::recordGetDeviceInfo(i, &d); ++i) {
        if (d.driver == driver) {
            return i;
        }
    }
    return -1;
}

// Counts syncs; wait() returns once `count` arrived.
struct SyncCounter {
    std::mutex mutex;
    std::condition_variable cv;
    int count = 0;
    static void proc(audioengine::Handle, audioengine::Handle, std::uint32_t, void* user)
    {
        auto* self = static_cast<SyncCounter*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        ++self->count;
        self->cv.notify_all();
    }
    void wait(int n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return count >= n; });
    }
    int value()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return count;
    }
};

// A playing mixer and a playing recording on the open devices, each counting its device-fail
// syncs.
struct OpenDevicesWatch {
    audioengine::Handle mixer = 0;
    audioengine::Handle recording = 0;
    SyncCounter outLost;
    SyncCounter inLost;

    // False when a step fails.
    bool start()
    {
        namespace ae = audioengine;
        mixer = ae::mixerCreate(ae::mixRate, 2);
        recording = ae::recordStart(ae::mixRate, 1, [](ae::Handle, const void*, std::uint32_t, void*) { return true; }, nullptr);
        return mixer && recording && ae::channelPlay(mixer, false) && ae::channelPlay(recording, false) &&
               ae::channelSetSync(mixer, ae::syncDeviceFail, SyncCounter::proc, &outLost) != 0 &&
               ae::channelSetSync(recording, ae::syncDeviceFail, SyncCounter::proc, &inLost) != 0;
    }
};

// Collects capture until `wanted` samples arrived.
struct Recorder {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<float> samples;
    std::vector<std::uint32_t> sizes;
    std::vector<std::thread::id> threads;
    std::size_t wanted = 0;
    static bool proc(audioengine::Handle, const void* buffer, std::uint32_t bytes, void* user)
    {
        auto* self = static_cast<Recorder*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        const auto* f = static_cast<const float*>(buffer);
        self->samples.insert(self->samples.end(), f, f + bytes / 4);
        self->sizes.push_back(bytes);
        self->threads.push_back(std::this_thread::get_id());
        self->cv.notify_all();
        return true;
    }
    void waitFor(std::size_t n)
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [&] { return samples.size() >= n; });
    }
};

} // namespace pulsetest
