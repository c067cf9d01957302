// The null back end: scripted devices and a virtual clock. A test steps the clock; every step
// runs one period on the back end's playback thread and one on its capture thread, so callbacks
// run on engine threads as they do with a real sound system, and the step returns once both ran.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

#include "audioengine/app_capture_mix.h"
#include "audioengine/backend.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"
#include "audioengine/process_tree.h"

namespace audioengine {
namespace {

// A thread that runs posted jobs one at a time; `run` waits for the job.
class StepThread {
public:
    StepThread()
        : _thread([this] { loop(); })
    {
    }
    ~StepThread()
    {
        {
            // The flag is set under the mutex that the worker holds while it tests its wait
            // condition, so the worker either sees it or is already asleep when the notification
            // comes.
            std::lock_guard<std::mutex> lock(_mutex);
            _quit = true;
        }
        _cv.notify_all();
        _thread.join();
    }
    void run(std::function<void()> job)
    {
        // A job may call back into the back end, as a render callback does when it closes
        // playback, and then arrives here on the worker itself. Queued, it would wait for the
        // current job to end, which in turn waits for it; so it runs inline.
        if (std::this_thread::get_id() == _thread.get_id()) {
            job();
            return;
        }
        std::unique_lock<std::mutex> lock(_mutex);
        // Jobs run in the order they were posted, so a count tells when one is finished: ticket 3
        // is done once _done reaches 3. Inline jobs get no ticket.
        const std::uint64_t ticket = ++_posted;
        _jobs.push_back(std::move(job));
        // The worker and the callers waiting in run share one condition variable; notify_one could
        // wake another caller and leave the worker asleep.
        _cv.notify_all();
        _cv.wait(lock, [&] { return _done >= ticket; });
    }

private:
    void loop()
    {
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _cv.wait(lock, [&] { return _quit || !_jobs.empty(); });
            // The wait ends with an empty queue only when _quit is set, so jobs posted before the
            // destructor ran are still carried out.
            if (_jobs.empty()) {
                return;
            }
            auto job = std::move(_jobs.front());
            _jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
            // Counted after the job returned, because run promises its caller that the job is
            // complete.
            ++_done;
            _cv.notify_all();
        }
    }
    std::mutex _mutex;
    std::condition_variable _cv;
    std::deque<std::function<void()>> _jobs;
    std::uint64_t _posted = 0;
    std::uint64_t _done = 0;
    bool _quit = false;
    // Declared last, since members are initialised in this order: the thread enters loop at once
    // and needs the mutex, the condition variable and the queue to exist.
    std::thread _thread;
};

// What the back end, its threads and the testing functions share, guarded by `mutex`. Callbacks
// are copied out under the mutex and called without it, since they may call back into functions
// that lock it.
struct NullState {
    std::mutex mutex;
    testing::NullScript script;
    bool playbackOpen = false;
    bool playbackDiscard = false;
    // Stays set until the next successful openPlayback; until then advance renders nothing
    // although playback still counts as open.
    bool playbackDrained = false;
    std::string playbackDriver;
    RenderFn render;
    LostFn playbackLost;
    bool captureOpen = false;
    bool captureStarted = false;
    std::string captureDriver;
    CaptureFn capture;
    LostFn captureLost;
    // Mono samples waiting for a capture step. Opening and closing leave them alone, so samples
    // pushed beforehand are delivered once a capture has started.
    std::deque<float> captureQueue;
    std::vector<float> played;
    // These point into the live NullBackend, which sets them in its constructor and clears them in
    // its destructor. Null means there is nothing to step.
    StepThread* playbackThread = nullptr;
    StepThread* captureThread = nullptr;
    StepThread* appThread = nullptr;

    struct AppStream {
        int id = 0;
        int pid = 0;
    };
    struct AppCapture {
        int id = 0;
        AppCaptureTarget target;
        AppCaptureFn data;
        LostFn lost;
        AppCaptureMix mix;
        // Keeps a second loseAppCaptures from reporting the loss again, and makes advance pass
        // over this capture.
        bool lostDone = false;
    };
    std::vector<AppStream> appStreams;
    std::vector<std::unique_ptr<AppCapture>> appCaptures;
    // One counter numbers both captures and application streams, so their ids do not coincide: a
    // stream added first gets 1, a capture opened next gets 2.
    int nextAppId = 1;
    bool holdAppStarts = false;
    int heldAppStarts = 0;
    std::condition_variable appCv;
};

NullState& state()
{
    // Not destroyed at exit, so it remains valid for static objects that are torn down after main
    // returns.
    static NullState* s = new NullState;
    return *s;
}

// Under the state mutex.
bool takesLocked(NullState& s, const AppCaptureTarget& target, int pid)
{
    // A parent named by the script wins over processParent: with an entry from 20 to 10, the
    // lookup answers 10 for 20 whatever the machine runs.
    const std::map<int, int> parents = s.script.processParents;
    return appCaptureTakes(pid, target.pid, target.includeTree, [&parents](int p) {
        const auto it = parents.find(p);
        return it != parents.end() ? it->second : processParent(p);
    });
}

bool hasDevice(const std::vector<BackendDevice>& list, const std::string& driver)
{
    // An empty name asks for the default device, which exists as soon as the list has an entry;
    // another name must match a driver exactly.
    return driver.empty()
        ? !list.empty()
        : std::any_of(list.begin(), list.end(), [&](const BackendDevice& d) { return d.driver == driver; });
}

class NullBackend : public Backend {
public:
    NullBackend()
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        state().playbackThread = &_playbackThread;
        state().captureThread = &_captureThread;
        state().appThread = &_appThread;
    }
    ~NullBackend() override
    {
        // The StepThread members are destroyed after this body, when the lock is already released,
        // so a job still running can take the state mutex and the threads can be joined.
        std::lock_guard<std::mutex> lock(state().mutex);
        state().playbackThread = nullptr;
        state().captureThread = nullptr;
        state().appThread = nullptr;
    }
    const char* name() const override { return "null"; }
    bool enumerate(std::vector<BackendDevice>& sinks, std::vector<BackendDevice>& sources) override
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (!state().script.reachable) {
            return false;
        }
        sinks = state().script.sinks;
        sources = state().script.sources;
        return true;
    }
    int openPlayback(const std::string& driver, bool discard, RenderFn render, LostFn lost) override
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        NullState& s = state();
        // Discarding needs no device, so it opens even when the script makes the sound system
        // unreachable or lets playback fail.
        if (!discard
            && (!s.script.reachable || s.script.failPlaybackOpen || !hasDevice(s.script.sinks, driver))) {
            return errorDevice;
        }
        s.playbackOpen = true;
        s.playbackDrained = false;
        s.playbackDiscard = discard;
        s.playbackDriver = driver;
        s.render = std::move(render);
        s.playbackLost = std::move(lost);
        return errorNone;
    }
    void closePlayback() override
    {
        // Waits for a period in progress: after this no render call runs.
        _playbackThread.run([] {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().playbackOpen = false;
            // advance calls a copy of its own, so clearing this one from inside a render callback
            // does not destroy the function that is executing.
            state().render = nullptr;
            state().playbackLost = nullptr;
        });
    }
    bool drainPlayback() override
    {
        // Nothing is held beyond the period that ran: later steps take no periods.
        _playbackThread.run([] {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().playbackDrained = true;
        });
        return true;
    }
    int openCapture(const std::string& driver, CaptureFn capture, LostFn lost) override
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        NullState& s = state();
        if (!s.script.reachable || s.script.failCaptureOpen || !hasDevice(s.script.sources, driver)) {
            return errorDevice;
        }
        s.captureOpen = true;
        s.captureStarted = false;
        s.captureDriver = driver;
        s.capture = std::move(capture);
        s.captureLost = std::move(lost);
        return errorNone;
    }
    int startCapture() override
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        if (state().script.refuseCaptureStart) {
            return errorAccess;
        }
        state().captureStarted = true;
        return errorNone;
    }
    void closeCapture() override
    {
        _captureThread.run([] {
            std::lock_guard<std::mutex> lock(state().mutex);
            state().captureOpen = false;
            state().captureStarted = false;
            state().capture = nullptr;
            state().captureLost = nullptr;
        });
    }
    void setWaitLimitMs(int) override { }

    bool appCaptureAvailable() override
    {
        std::lock_guard<std::mutex> lock(state().mutex);
        return state().script.reachable && state().script.offersAppCapture;
    }
    int openAppCapture(const AppCaptureTarget& target, AppCaptureFn data, LostFn lost, int* id) override
    {
        std::unique_lock<std::mutex> lock(state().mutex);
        NullState& s = state();
        // A held start parks here. The wait gives up the state mutex, so a test can go on changing
        // the state, and the script is read afterwards: one set during the hold decides whether
        // the start succeeds.
        if (s.holdAppStarts) {
            ++s.heldAppStarts;
            s.appCv.notify_all();
            s.appCv.wait(lock, [&s] { return !s.holdAppStarts; });
        }
        if (!s.script.reachable || !s.script.offersAppCapture) {
            return errorNotAvailable;
        }
        auto capture = std::make_unique<NullState::AppCapture>();
        capture->id = s.nextAppId++;
        capture->target = target;
        capture->data = std::move(data);
        capture->lost = std::move(lost);
        // Streams that exist already join here, later ones in addApplicationStream. Both hold the
        // mutex, so a stream cannot slip through between the two.
        for (const NullState::AppStream& stream : s.appStreams) {
            if (takesLocked(s, target, stream.pid)) {
                capture->mix.add(static_cast<std::uint32_t>(stream.id));
            }
        }
        *id = capture->id;
        s.appCaptures.push_back(std::move(capture));
        return errorNone;
    }
    void closeAppCapture(int id) override
    {
        // Waits for a period in progress: after this no callback of the capture runs.
        std::unique_ptr<NullState::AppCapture> closed;
        // The capture leaves the list under the mutex but is destroyed when `closed` goes out of
        // scope, with the mutex released, so whatever its callbacks own may lock the state while
        // it is torn down. An unknown id changes nothing.
        _appThread.run([id, &closed] {
            std::lock_guard<std::mutex> lock(state().mutex);
            auto& list = state().appCaptures;
            for (auto it = list.begin(); it != list.end(); ++it) {
                if ((*it)->id == id) {
                    closed = std::move(*it);
                    list.erase(it);
                    break;
                }
            }
        });
    }

private:
    StepThread _playbackThread;
    StepThread _captureThread;
    StepThread _appThread;
};

} // namespace

std::unique_ptr<Backend> createNullBackend()
{
    return std::make_unique<NullBackend>();
}

namespace testing {

void setScript(const NullScript& script)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().script = script;
}

NullScript script()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    return state().script;
}

void advance(int periods)
{
    NullState& s = state();
    StepThread* playback = nullptr;
    StepThread* capture = nullptr;
    StepThread* app = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        playback = s.playbackThread;
        capture = s.captureThread;
        app = s.appThread;
    }
    if (!playback || !capture || !app) {
        return;
    }
    // Each run returns before the next begins, so a test sees a fixed order: playback, capture,
    // application captures. Three periods of ordinary playback add 3 * 960 * 2 = 5760 floats to
    // `played`.
    for (int p = 0; p < periods; ++p) {
        playback->run([&s] {
            RenderFn render;
            bool discard = false;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                if (!s.playbackOpen || s.playbackDrained) {
                    return;
                }
                render = s.render;
                discard = s.playbackDiscard;
            }
            std::vector<float> period(periodFrames * 2, 0.0f);
            render(period.data(), periodFrames);
            if (!discard) {
                std::lock_guard<std::mutex> lock(s.mutex);
                s.played.insert(s.played.end(), period.begin(), period.end());
            }
        });
        capture->run([&s] {
            CaptureFn deliver;
            std::vector<float> frames;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                if (!s.captureOpen || !s.captureStarted || s.captureQueue.empty()) {
                    return;
                }
                // The last delivery may be short: 1000 queued samples give one of 960 and one of
                // 40, without padding. An empty queue causes no callback.
                const std::size_t n = std::min<std::size_t>(periodFrames, s.captureQueue.size());
                frames.assign(
                    s.captureQueue.begin(), s.captureQueue.begin() + static_cast<std::ptrdiff_t>(n));
                s.captureQueue.erase(
                    s.captureQueue.begin(), s.captureQueue.begin() + static_cast<std::ptrdiff_t>(n));
                deliver = s.capture;
            }
            deliver(frames.data(), static_cast<int>(frames.size()));
        });
        app->run([&s] {
            // One period of each open capture; a capture closed meanwhile is skipped (closing
            // runs on this thread too).
            std::vector<int> ids;
            {
                std::lock_guard<std::mutex> lock(s.mutex);
                // Ids are collected instead of walking the list during delivery, because a
                // callback may close a capture and so erase from it.
                for (const auto& c : s.appCaptures) {
                    ids.push_back(c->id);
                }
            }
            std::vector<float> period(AppCaptureMix::periodSamples);
            for (int id : ids) {
                AppCaptureFn deliver;
                {
                    std::lock_guard<std::mutex> lock(s.mutex);
                    for (const auto& c : s.appCaptures) {
                        if (c->id == id && !c->lostDone) {
                            // The mix has no lock of its own, hence the state mutex. It zeroes the
                            // buffer first, so nothing of the previous capture remains in the
                            // shared `period`.
                            c->mix.mixPeriod(period.data());
                            deliver = c->data;
                        }
                    }
                }
                if (deliver) {
                    deliver(period.data(), periodFrames);
                }
            }
        });
    }
}

void pushCapture(const std::vector<float>& mono)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().captureQueue.insert(state().captureQueue.end(), mono.begin(), mono.end());
}

std::vector<float> takePlayback()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    std::vector<float> out;
    out.swap(state().played);
    return out;
}

namespace {
void lose(bool playback)
{
    NullState& s = state();
    LostFn lost;
    StepThread* thread = nullptr;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        // Empty after the stream was closed, and then no loss is reported. A loss does not close
        // anything itself: the open flags stay set until closePlayback or closeCapture.
        lost = playback ? s.playbackLost : s.captureLost;
        thread = playback ? s.playbackThread : s.captureThread;
    }
    if (lost && thread) {
        thread->run(lost);
    }
}
} // namespace

void losePlayback()
{
    lose(true);
}

void loseCapture()
{
    lose(false);
}

int addApplicationStream(int pid)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    NullState& s = state();
    const int id = s.nextAppId++;
    s.appStreams.push_back(NullState::AppStream { id, pid });
    for (const auto& c : s.appCaptures) {
        // Membership is settled when a stream or a capture appears; a script changed later does
        // not regroup them.
        if (takesLocked(s, c->target, pid)) {
            c->mix.add(static_cast<std::uint32_t>(id));
        }
    }
    return id;
}

void removeApplicationStream(int stream)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    NullState& s = state();
    s.appStreams.erase(std::remove_if(s.appStreams.begin(), s.appStreams.end(),
                           [stream](const NullState::AppStream& a) { return a.id == stream; }),
        s.appStreams.end());
    for (const auto& c : s.appCaptures) {
        c->mix.remove(static_cast<std::uint32_t>(stream));
    }
}

void pushApplicationAudio(int stream, const std::vector<float>& stereo)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    for (const auto& c : state().appCaptures) {
        // A mix ignores streams it did not take, so the audio can be offered to each of them.
        // Whole frames are counted: of 1921 floats, 960 frames are queued and the odd float is
        // left out.
        c->mix.push(static_cast<std::uint32_t>(stream), stereo.data(), stereo.size() / 2);
    }
}

int appCapturesOpen()
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // Captures already reported as lost still count until closeAppCapture removes them.
    return static_cast<int>(state().appCaptures.size());
}

void loseAppCaptures()
{
    NullState& s = state();
    StepThread* thread = nullptr;
    std::vector<LostFn> lost;
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        thread = s.appThread;
        for (const auto& c : s.appCaptures) {
            if (!c->lostDone) {
                c->lostDone = true;
                lost.push_back(c->lost);
            }
        }
    }
    if (!thread) {
        return;
    }
    // On the application thread the loss comes after any period in progress. The list can be
    // captured by reference because run returns after the job.
    thread->run([&lost] {
        for (const LostFn& fn : lost) {
            if (fn) {
                fn();
            }
        }
    });
}

void holdAppCaptureStarts(bool hold)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    state().holdAppStarts = hold;
    if (!hold) {
        // Starts released here no longer count as held, so after a new hold
        // waitForHeldAppCaptureStart waits for a new start.
        state().heldAppStarts = 0;
    }
    state().appCv.notify_all();
}

void waitForHeldAppCaptureStart()
{
    std::unique_lock<std::mutex> lock(state().mutex);
    // Returns at once when a start is already parked, so it does not matter which of the two comes
    // first.
    state().appCv.wait(lock, [] { return state().heldAppStarts > 0; });
}

bool playbackOpen(std::string* driver)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    // The name is that of the last successful open and remains after closing. A null pointer asks
    // for the flag alone.
    if (driver) {
        *driver = state().playbackDriver;
    }
    return state().playbackOpen;
}

bool captureOpen(std::string* driver)
{
    std::lock_guard<std::mutex> lock(state().mutex);
    if (driver) {
        *driver = state().captureDriver;
    }
    return state().captureOpen;
}

} // namespace testing
} // namespace audioengine
