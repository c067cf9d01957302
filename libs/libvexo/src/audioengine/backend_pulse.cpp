// PulseAudio back end: libpulse's threaded main loop with one context. Our own playback and
// capture threads move the data, so no engine callback ever runs on libpulse's thread. Every wait
// on the server ends after the wait limit. A wait that runs out marks the server as stalled: one
// warning, and every later call that needs the server fails at once instead of waiting again,
// until the server answers (the connection in progress completes, or a probe left behind is
// answered) or the connection or one of its streams changes state. A context that failed is
// dropped and the next call connects again.

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <pulse/pulseaudio.h>

#include "audioengine/backend.h"
#include "audioengine/engine.h"
#include "core/flog.h"

namespace audioengine {
namespace {

constexpr int tlengthMs = 60;
constexpr int minreqMs = 20;
constexpr int fragsizeMs = 20;
// Tests read these through audioengine::testing.
std::atomic<int> g_serverWaitTimeouts { 0 };
std::atomic<int> g_playbackUnderflows { 0 };

constexpr std::size_t bytesPerMs(int channels)
{
    return static_cast<std::size_t>(mixRate / 1000) * sizeof(float) * static_cast<std::size_t>(channels);
}

std::uint32_t formFactorType(pa_proplist* props)
{
    const char* form = props ? pa_proplist_gets(props, PA_PROP_DEVICE_FORM_FACTOR) : nullptr;
    if (!form) {
        return 0;
    }
    if (std::strcmp(form, "headphone") == 0) {
        return deviceTypeHeadphones;
    }
    if (std::strcmp(form, "headset") == 0) {
        return deviceTypeHeadset;
    }
    return 0;
}

int errorFromPulse(int paError)
{
    return paError == PA_ERR_ACCESS ? errorAccess : errorDevice;
}

// The answers of one enumeration: the server's defaults, then its sinks and sources.
struct DeviceQuery {
    std::string defaultSink;
    std::string defaultSource;
    std::vector<BackendDevice> sinks;
    std::vector<BackendDevice> sources;
    bool done = false;
    pa_threaded_mainloop* loop = nullptr;

    // One sink or source per call until the end of the list.
    template <typename Info> static void add(pa_context*, const Info* info, int eol, void* user)
    {
        auto* query = static_cast<DeviceQuery*>(user);
        if (eol != 0 || !info) {
            query->done = true;
            pa_threaded_mainloop_signal(query->loop, 0);
            return;
        }
        BackendDevice d;
        d.driver = info->name ? info->name : "";
        d.name = info->description ? info->description : d.driver;
        d.flags = formFactorType(info->proplist);
        if constexpr (std::is_same_v<Info, pa_source_info>) {
            d.flags |= (d.driver == query->defaultSource ? deviceDefault : 0u)
                | (info->monitor_of_sink != PA_INVALID_INDEX ? deviceNotListed : 0u);
            query->sources.push_back(d);
        } else {
            d.flags |= d.driver == query->defaultSink ? deviceDefault : 0u;
            query->sinks.push_back(d);
        }
    }
};

class PulseBackend;

// One open stream with its data thread.
struct PulseStream {
    PulseBackend* owner = nullptr;
    pa_stream* stream = nullptr;
    bool playback = true;
    bool discard = false;
    RenderFn render;
    CaptureFn capture;
    LostFn lost;
    std::atomic<bool> stop { false };
    std::atomic<bool> failed { false };
    std::thread thread;
};

class PulseBackend : public Backend {
public:
    PulseBackend() = default;
    ~PulseBackend() override
    {
        closePlayback();
        closeCapture();
        if (_loop) {
            pa_threaded_mainloop_lock(_loop);
            dropContextLocked();
            pa_threaded_mainloop_unlock(_loop);
            pa_threaded_mainloop_stop(_loop);
            pa_threaded_mainloop_free(_loop);
        }
    }

    const char* name() const override { return "pulse"; }

    void setWaitLimitMs(int ms) override { _waitMs = ms; }

    bool enumerate(std::vector<BackendDevice>& sinks, std::vector<BackendDevice>& sources) override
    {
        if (!ensureLoop()) {
            return false;
        }
        Lock lock(_loop);
        if (!ensureContextLocked()) {
            return false;
        }
        DeviceQuery q;
        q.loop = _loop;
        pa_operation* op = pa_context_get_server_info(
            _context,
            [](pa_context*, const pa_server_info* info, void* user) {
                auto* query = static_cast<DeviceQuery*>(user);
                if (info) {
                    query->defaultSink = info->default_sink_name ? info->default_sink_name : "";
                    query->defaultSource = info->default_source_name ? info->default_source_name : "";
                }
                query->done = true;
                pa_threaded_mainloop_signal(query->loop, 0);
            },
            &q);
        if (!awaitOperationLocked(op, [&] { return q.done; })) {
            return false;
        }
        q.done = false;
        op = pa_context_get_sink_info_list(_context, &DeviceQuery::add<pa_sink_info>, &q);
        if (!awaitOperationLocked(op, [&] { return q.done; })) {
            return false;
        }
        q.done = false;
        op = pa_context_get_source_info_list(_context, &DeviceQuery::add<pa_source_info>, &q);
        if (!awaitOperationLocked(op, [&] { return q.done; })) {
            return false;
        }
        sinks = std::move(q.sinks);
        sources = std::move(q.sources);
        return true;
    }

    int openPlayback(const std::string& driver, bool discard, RenderFn render, LostFn lost) override
    {
        closePlayback();
        auto s = std::make_unique<PulseStream>();
        s->owner = this;
        s->playback = true;
        s->discard = discard;
        s->render = std::move(render);
        s->lost = std::move(lost);
        if (!discard) {
            const int result = connectStream(*s, driver);
            if (result != errorNone) {
                return result;
            }
        }
        PulseStream* raw = s.get();
        s->thread = std::thread([this, raw] { discard_or_play(raw); });
        _playback = std::move(s);
        return errorNone;
    }

    void closePlayback() override { closeStream(_playback); }

    bool drainPlayback() override
    {
        PulseStream* s = _playback.get();
        if (!s || !_loop || (s->thread.joinable() && s->thread.get_id() == std::this_thread::get_id())) {
            return false;
        }
        stopThread(*s); // the period in flight is written before the thread ends
        if (s->discard) {
            return true;
        }
        Lock lock(_loop);
        if (s->failed || !s->stream || pa_stream_get_state(s->stream) != PA_STREAM_READY || _stalled) {
            return false;
        }
        struct Drain {
            bool done = false;
            pa_threaded_mainloop* loop = nullptr;
        } drain;
        drain.loop = _loop;
        pa_operation* op = pa_stream_drain(
            s->stream,
            [](pa_stream*, int, void* user) {
                auto* d = static_cast<Drain*>(user);
                d->done = true;
                pa_threaded_mainloop_signal(d->loop, 0);
            },
            &drain);
        return awaitOperationLocked(op, [&] { return drain.done || s->failed; }) && drain.done;
    }

    int openCapture(const std::string& driver, CaptureFn capture, LostFn lost) override
    {
        closeCapture();
        auto s = std::make_unique<PulseStream>();
        s->owner = this;
        s->playback = false;
        s->capture = std::move(capture);
        s->lost = std::move(lost);
        const int result = connectStream(*s, driver);
        if (result != errorNone) {
            return result;
        }
        _capture = std::move(s);
        return errorNone;
    }

    int startCapture() override
    {
        if (!_capture || !_loop) {
            return errorNotInitialised;
        }
        {
            Lock lock(_loop);
            if (_capture->failed || !_capture->stream
                || pa_stream_get_state(_capture->stream) != PA_STREAM_READY) {
                return errorDevice;
            }
            pa_operation* op = pa_stream_cork(_capture->stream, 0, nullptr, nullptr);
            if (op) {
                pa_operation_unref(op);
            }
        }
        if (!_capture->thread.joinable()) {
            PulseStream* raw = _capture.get();
            _capture->thread = std::thread([this, raw] { record(raw); });
        }
        return errorNone;
    }

    void closeCapture() override { closeStream(_capture); }

private:
    struct Lock {
        explicit Lock(pa_threaded_mainloop* l)
            : loop(l)
        {
            pa_threaded_mainloop_lock(loop);
        }
        ~Lock() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop* loop;
    };

    bool ensureLoop()
    {
        if (_loop) {
            return true;
        }
        _loop = pa_threaded_mainloop_new();
        if (!_loop) {
            return false;
        }
        pa_threaded_mainloop_set_name(_loop, "korvanta-pulse");
        if (pa_threaded_mainloop_start(_loop) < 0) {
            pa_threaded_mainloop_free(_loop);
            _loop = nullptr;
            return false;
        }
        return true;
    }

    // Waits on the main loop until `done` holds or the wait limit passes (a timer wakes us); a
    // wait that runs out stalls the server. A wait ends early when another one found the server
    // stalled meanwhile.
    template <typename Done> bool waitLocked(Done done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(_waitMs.load());
        pa_mainloop_api* api = pa_threaded_mainloop_get_api(_loop);
        while (!done()) {
            if (_stalled) {
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ++g_serverWaitTimeouts;
                stallLocked();
                return false;
            }
            timeval tv {};
            pa_gettimeofday(&tv);
            pa_timeval_add(&tv, 50 * 1000);
            pa_time_event* wake = api->time_new(
                api, &tv,
                [](pa_mainloop_api*, pa_time_event*, const timeval*, void* user) {
                    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(user), 0);
                },
                _loop);
            pa_threaded_mainloop_wait(_loop);
            api->time_free(wake);
        }
        return true;
    }

    template <typename Done> bool awaitOperationLocked(pa_operation* op, Done done)
    {
        if (!op) {
            dropContextLocked();
            return false;
        }
        const bool finished = waitLocked([&] { return done() || contextBroken(); });
        if (!finished || !done()) {
            pa_operation_cancel(op);
            pa_operation_unref(op);
            return false;
        }
        pa_operation_unref(op);
        return true;
    }

    // A wait ran out: the first one of a stall writes the record. The server is asked once more
    // without waiting; its answer ends the stall. Under the loop lock.
    void stallLocked()
    {
        if (_stalled) {
            return;
        }
        _stalled = true;
        FLOG_WARNING << "sound server did not answer" << flog::field("waitMs", _waitMs.load());
        // A connection still in progress ends the stall through its state callback instead.
        if (_context && pa_context_get_state(_context) == PA_CONTEXT_READY) {
            pa_operation* probe = pa_context_get_server_info(
                _context,
                [](pa_context*, const pa_server_info*, void* user) {
                    static_cast<PulseBackend*>(user)->answeredLocked();
                },
                this);
            if (probe) {
                pa_operation_unref(probe);
            }
        }
    }

    // The server answered or something about the connection or a device changed: the next call
    // may wait on the server again. Under the loop lock (libpulse's callbacks hold it).
    void answeredLocked()
    {
        if (_stalled) {
            _stalled = false;
            FLOG_INFO << "sound server answers again";
        }
        pa_threaded_mainloop_signal(_loop, 0);
    }

    bool contextBroken() const
    {
        if (!_context) {
            return true;
        }
        const pa_context_state_t st = pa_context_get_state(_context);
        return st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED;
    }

    bool ensureContextLocked()
    {
        if (_stalled) {
            return false;
        }
        if (_context && pa_context_get_state(_context) == PA_CONTEXT_READY) {
            return true;
        }
        dropContextLocked();
        _context = pa_context_new(pa_threaded_mainloop_get_api(_loop), "korvanta");
        if (!_context) {
            return false;
        }
        pa_context_set_state_callback(
            _context, [](pa_context*, void* user) { static_cast<PulseBackend*>(user)->answeredLocked(); },
            this);
        if (pa_context_connect(_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            dropContextLocked();
            return false;
        }
        const bool ready = waitLocked([&] {
            const pa_context_state_t st = pa_context_get_state(_context);
            return st == PA_CONTEXT_READY || st == PA_CONTEXT_FAILED || st == PA_CONTEXT_TERMINATED;
        });
        if (!ready) {
            return false; // stalled: the connection in progress stays, its answer ends the stall
        }
        if (pa_context_get_state(_context) != PA_CONTEXT_READY) {
            dropContextLocked();
            return false;
        }
        return true;
    }

    void dropContextLocked()
    {
        if (_context) {
            pa_context_set_state_callback(_context, nullptr, nullptr);
            pa_context_disconnect(_context);
            pa_context_unref(_context);
            _context = nullptr;
            // Streams of the old context are dead: their threads report the loss.
            for (PulseStream* s : { _playback.get(), _capture.get() }) {
                if (s && s->stream) {
                    s->failed = true;
                }
            }
            pa_threaded_mainloop_signal(_loop, 0);
        }
    }

    int connectStream(PulseStream& s, const std::string& driver)
    {
        if (!ensureLoop()) {
            return errorDevice;
        }
        Lock lock(_loop);
        if (!ensureContextLocked()) {
            return errorDevice;
        }
        const pa_sample_spec spec { PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(mixRate),
            static_cast<std::uint8_t>(s.playback ? 2 : 1) };
        s.stream
            = pa_stream_new(_context, s.playback ? "korvanta playback" : "korvanta capture", &spec, nullptr);
        if (!s.stream) {
            return errorDevice;
        }
        pa_stream_set_state_callback(
            s.stream,
            [](pa_stream* st, void* user) {
                auto* ps = static_cast<PulseStream*>(user);
                const pa_stream_state_t state = pa_stream_get_state(st);
                if (state == PA_STREAM_FAILED || state == PA_STREAM_TERMINATED) {
                    ps->failed = true;
                }
                ps->owner->answeredLocked();
            },
            &s);
        auto signal = [](pa_stream*, size_t, void* user) {
            pa_threaded_mainloop_signal(static_cast<PulseStream*>(user)->owner->_loop, 0);
        };
        pa_buffer_attr attr {};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.prebuf = static_cast<std::uint32_t>(-1);
        const int channels = s.playback ? 2 : 1;
        attr.tlength = static_cast<std::uint32_t>(bytesPerMs(channels) * tlengthMs);
        attr.minreq = static_cast<std::uint32_t>(bytesPerMs(channels) * minreqMs);
        attr.fragsize = static_cast<std::uint32_t>(bytesPerMs(channels) * fragsizeMs);
        // A named device stays that device: its removal is a loss. "Default" follows the server.
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY
            | (driver.empty() ? 0 : PA_STREAM_DONT_MOVE) | (s.playback ? 0 : PA_STREAM_START_CORKED));
        const char* device = driver.empty() ? nullptr : driver.c_str();
        int rc = 0;
        if (s.playback) {
            pa_stream_set_write_callback(s.stream, signal, &s);
            pa_stream_set_underflow_callback(
                s.stream, [](pa_stream*, void*) { ++g_playbackUnderflows; }, nullptr);
            rc = pa_stream_connect_playback(s.stream, device, &attr, flags, nullptr, nullptr);
        } else {
            pa_stream_set_read_callback(s.stream, signal, &s);
            rc = pa_stream_connect_record(s.stream, device, &attr, flags);
        }
        const bool ready = rc == 0 && waitLocked([&] {
            const pa_stream_state_t st = pa_stream_get_state(s.stream);
            return st == PA_STREAM_READY || st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED;
        });
        if (!ready || pa_stream_get_state(s.stream) != PA_STREAM_READY) {
            const int error = rc < 0 || ready ? errorFromPulse(pa_context_errno(_context)) : errorDevice;
            clearStreamCallbacks(s.stream);
            pa_stream_disconnect(s.stream);
            pa_stream_unref(s.stream);
            s.stream = nullptr;
            return error;
        }
        return errorNone;
    }

    static void clearStreamCallbacks(pa_stream* stream)
    {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_write_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        pa_stream_set_underflow_callback(stream, nullptr, nullptr);
    }

    // Ends the stream's data thread; true when it was the calling thread, which ends after its
    // callback returns (the thread is detached).
    bool stopThread(PulseStream& s)
    {
        s.stop = true;
        if (_loop) {
            Lock lock(_loop);
            pa_threaded_mainloop_signal(_loop, 0);
        }
        if (!s.thread.joinable()) {
            return false;
        }
        if (s.thread.get_id() == std::this_thread::get_id()) {
            s.thread.detach();
            return true;
        }
        s.thread.join();
        return false;
    }

    void closeStream(std::unique_ptr<PulseStream>& s)
    {
        if (!s) {
            return;
        }
        const bool detached = stopThread(*s);
        if (s->stream && _loop) {
            Lock lock(_loop);
            clearStreamCallbacks(s->stream);
            if (_context) {
                pa_stream_disconnect(s->stream);
            }
            pa_stream_unref(s->stream);
            s->stream = nullptr;
        }
        if (detached) {
            // The thread still returns through its record after the callback: keep it.
            (void)s.release();
            return;
        }
        s.reset();
    }

    void discard_or_play(PulseStream* s)
    {
        std::vector<float> period(static_cast<std::size_t>(periodFrames) * 2);
        if (s->discard) {
            auto next = std::chrono::steady_clock::now();
            while (!s->stop) {
                s->render(period.data(), periodFrames);
                next += std::chrono::milliseconds(periodFrames * 1000 / mixRate);
                std::this_thread::sleep_until(next);
            }
            return;
        }
        const std::size_t periodBytes = period.size() * sizeof(float);
        for (;;) {
            {
                Lock lock(_loop);
                waitLocked(s, [&] {
                    const size_t writable = pa_stream_writable_size(s->stream);
                    return writable != static_cast<size_t>(-1) && writable >= periodBytes;
                });
            }
            if (ended(s)) {
                return;
            }
            s->render(period.data(), periodFrames);
            Lock lock(_loop);
            // A period that was mixed is written even when a stop came meanwhile: a drain plays it.
            if (!s->failed) {
                pa_stream_write(s->stream, period.data(), periodBytes, nullptr, 0, PA_SEEK_RELATIVE);
            }
        }
    }

    // Waits on the main loop (locked) until `ready` holds, the stream is stopped or it failed.
    template <typename Ready> void waitLocked(PulseStream* s, Ready ready)
    {
        while (!s->stop && !s->failed) {
            if (pa_stream_get_state(s->stream) != PA_STREAM_READY) {
                s->failed = true;
                break;
            }
            if (ready()) {
                break;
            }
            pa_threaded_mainloop_wait(_loop);
        }
    }

    // True when the data thread must end; a failed stream reports its loss first.
    static bool ended(PulseStream* s)
    {
        if (s->stop) {
            return true;
        }
        if (s->failed) {
            if (s->lost) {
                s->lost();
            }
            return true;
        }
        return false;
    }

    void record(PulseStream* s)
    {
        std::vector<float> data;
        for (;;) {
            data.clear();
            {
                Lock lock(_loop);
                waitLocked(s, [&] {
                    const size_t readable = pa_stream_readable_size(s->stream);
                    return readable != 0 && readable != static_cast<size_t>(-1);
                });
                if (!s->stop && !s->failed) {
                    const void* bytes = nullptr;
                    size_t length = 0;
                    if (pa_stream_peek(s->stream, &bytes, &length) == 0 && length > 0) {
                        if (bytes) {
                            const auto* f = static_cast<const float*>(bytes);
                            data.assign(f, f + length / sizeof(float));
                        } else {
                            data.assign(length / sizeof(float), 0.0f); // a hole
                        }
                        pa_stream_drop(s->stream);
                    }
                }
            }
            if (ended(s)) {
                return;
            }
            if (!data.empty()) {
                s->capture(data.data(), static_cast<int>(data.size()));
            }
        }
    }

    pa_threaded_mainloop* _loop = nullptr;
    pa_context* _context = nullptr;
    bool _stalled = false; // under the loop lock
    std::atomic<int> _waitMs { 2000 };
    std::unique_ptr<PulseStream> _playback;
    std::unique_ptr<PulseStream> _capture;
};

} // namespace

std::unique_ptr<Backend> createPulseBackend()
{
    return std::make_unique<PulseBackend>();
}

namespace testing {

int serverWaitTimeouts()
{
    return g_serverWaitTimeouts.load();
}

int playbackUnderflows()
{
    return g_playbackUnderflows.load();
}

} // namespace testing

} // namespace audioengine
