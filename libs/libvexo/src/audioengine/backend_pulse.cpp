// PulseAudio back end: libpulse's threaded main loop with one context. Our own playback and
// capture threads move the data, so no engine callback ever runs on libpulse's thread. Every wait
// on the server ends after the wait limit. A wait that runs out marks the server as stalled: one
// warning, and every later call that needs the server fails at once instead of waiting again,
// until the server answers (the connection in progress completes, or a probe left behind is
// answered) or the connection or one of its streams changes state. A context that failed is
// dropped and the next call connects again.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include <pulse/pulseaudio.h>

#include "audioengine/app_capture_mix.h"
#include "audioengine/backend.h"
#include "audioengine/engine.h"
#include "audioengine/process_tree.h"
#include "core/flog.h"

namespace audioengine {
namespace {

// Playback aims at 60 ms buffered at the server, three periods of 20 ms, and is asked for more in
// steps of at least one period. Captures ask for fragments of one period.
constexpr int tlengthMs = 60;
constexpr int minreqMs = 20;
constexpr int fragsizeMs = 20;
// Tests read these through audioengine::testing.
std::atomic<int> g_serverWaitTimeouts { 0 };
std::atomic<int> g_playbackUnderflows { 0 };

constexpr std::size_t bytesPerMs(int channels)
{
    // At 48000 Hz a millisecond is 48 frames, so stereo gives 48 * 4 * 2 = 384 bytes. The division
    // comes first, so the result is exact only for rates that are multiples of 1000.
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
    // A refused access keeps a code of its own; other failures read as a device error.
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
        // libpulse calls once per entry and then once more with eol positive at the end or
        // negative on an error; either one finishes the wait. The call comes on the loop thread
        // with the loop lock held, so the query needs no lock of its own.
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
            // The comparison needs defaultSource, which is why enumerate asks for the server info
            // before the lists. Monitors of sinks are kept, but flagged as not listed.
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
    // `stop` and `failed` are also read outside the loop lock, hence atomic. `stop` takes
    // precedence: a stream that is being closed reports no loss.
    std::atomic<bool> stop { false };
    std::atomic<bool> failed { false };
    std::thread thread;
};

// The pid an application stream names (application.process.id); 0 when it names none.
int streamProcessId(pa_proplist* props)
{
    const char* text = props ? pa_proplist_gets(props, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
    // Nine digits at most keep the number within int for atoi: 999999999 fits, ten digits might
    // not. A sign, a space or a letter gives 0 as well.
    if (!text || !*text || std::strlen(text) > 9 || std::strspn(text, "0123456789") != std::strlen(text)) {
        return 0;
    }
    return std::atoi(text);
}

struct PulseAppCapture;

// One monitor stream on the sink of one application stream (sink input).
struct AppStream {
    // The read callback gets this object as its user data and reaches the mix through `capture`.
    // Both must keep their address while the stream exists, so the vectors own them through
    // unique_ptr.
    PulseAppCapture* capture = nullptr;
    std::uint32_t input = PA_INVALID_INDEX;
    std::uint32_t sink = PA_INVALID_INDEX;
    pa_stream* stream = nullptr; // null until the sink's monitor is known
};

// An application capture: its monitor streams feed the mix, its own thread takes a period of
// it every 20 ms. The streams and the mix are used under the loop lock.
struct PulseAppCapture {
    int id = 0;
    AppCaptureTarget target;
    AppCaptureFn data;
    LostFn lost;
    std::vector<std::unique_ptr<AppStream>> streams;
    AppCaptureMix mix;
    // Set under the loop lock when the connection breaks or is dropped. The capture's thread finds
    // it at its next period, reports the loss and ends.
    bool failed = false;
    std::atomic<bool> stop { false };
    bool detached = false; // closed from its own thread, which deletes it on the way out
    std::thread thread;

    AppStream* find(std::uint32_t input)
    {
        for (auto& a : streams) {
            if (a->input == input) {
                return a.get();
            }
        }
        return nullptr;
    }
};

class PulseBackend : public Backend {
public:
    PulseBackend() = default;
    ~PulseBackend() override
    {
        closePlayback();
        closeCapture();
        while (true) {
            int id = 0;
            if (_loop) {
                // One id is taken at a time and the lock is released before closing, because
                // closeAppCapture joins the capture's thread, which needs the same lock to finish
                // its period.
                Lock lock(_loop);
                if (!_appCaptures.empty()) {
                    id = _appCaptures.front()->id;
                }
            }
            // Capture ids start at 1, so 0 stands for an empty list.
            if (id == 0) {
                break;
            }
            closeAppCapture(id);
        }
        if (_loop) {
            pa_threaded_mainloop_lock(_loop);
            dropContextLocked();
            pa_threaded_mainloop_unlock(_loop);
            // Stopping waits for the loop thread, which must be able to take the lock, so the lock
            // is given up first.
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
        // libpulse holds the address of this local. When a wait fails, awaitOperationLocked
        // cancels the operation, so no late answer writes to a stack frame that is gone.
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
        // Handed over after all three answers, so a failure leaves the caller's lists as they
        // were.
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
        // Discarding does not touch the server: no stream is connected and the thread keeps time
        // by the clock.
        if (!discard) {
            const int result = connectStream(*s, driver);
            if (result != errorNone) {
                return result;
            }
        }
        // The thread keeps this plain pointer; moving the unique_ptr into _playback does not move
        // the object. By the time the thread starts, a real stream is ready for use.
        PulseStream* raw = s.get();
        s->thread = std::thread([this, raw] { discard_or_play(raw); });
        _playback = std::move(s);
        return errorNone;
    }

    void closePlayback() override { closeStream(_playback); }

    bool drainPlayback() override
    {
        PulseStream* s = _playback.get();
        // From the playback thread itself this would be a wait for its own end, so it is refused.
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
        // The wait also ends when the stream fails; drain.done tells a buffer that was played out
        // from one that was lost.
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
        // The stream is connected corked and has no thread yet, so nothing is delivered before
        // startCapture.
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
            // A cork value of 0 lets the stream run. The answer is not awaited: the record thread
            // waits for readable data anyway.
            pa_operation* op = pa_stream_cork(_capture->stream, 0, nullptr, nullptr);
            if (op) {
                pa_operation_unref(op);
            }
        }
        // A second call finds the thread already there and starts no other.
        if (!_capture->thread.joinable()) {
            PulseStream* raw = _capture.get();
            _capture->thread = std::thread([this, raw] { record(raw); });
        }
        return errorNone;
    }

    void closeCapture() override { closeStream(_capture); }

    bool appCaptureAvailable() override
    {
        if (!ensureLoop()) {
            return false;
        }
        Lock lock(_loop);
        // Connects when necessary, so the answer can take up to the wait limit; during a stall it
        // is false at once.
        return ensureContextLocked();
    }

    int openAppCapture(const AppCaptureTarget& target, AppCaptureFn data, LostFn lost, int* id) override
    {
        if (!ensureLoop()) {
            return errorDevice;
        }
        Lock lock(_loop);
        // Subscribing before asking for the list closes the gap between the two: an application
        // that starts meanwhile arrives as an event. One that arrives both ways is recognised by
        // its index in considerInputLocked.
        if (!ensureContextLocked() || !subscribeLocked()) {
            return errorDevice;
        }
        auto c = std::make_unique<PulseAppCapture>();
        c->id = ++_nextAppCapture;
        c->target = target;
        c->data = std::move(data);
        c->lost = std::move(lost);
        PulseAppCapture* raw = c.get();
        // Registered before the list is requested, because considerInputLocked serves the captures
        // it finds in _appCaptures.
        _appCaptures.push_back(std::move(c));
        // The applications already playing; later ones come through the subscription.
        struct ListQuery {
            PulseBackend* owner = nullptr;
            bool done = false;
        } query;
        query.owner = this;
        pa_operation* op = pa_context_get_sink_input_info_list(
            _context,
            [](pa_context*, const pa_sink_input_info* info, int eol, void* user) {
                auto* q = static_cast<ListQuery*>(user);
                if (eol != 0 || !info) {
                    q->done = true;
                    pa_threaded_mainloop_signal(q->owner->_loop, 0);
                    return;
                }
                q->owner->considerInputLocked(*info);
            },
            &query);
        if (!awaitOperationLocked(op, [&] { return query.done; })) {
            // Waiting gives up the loop lock, so the vector may have changed since the push_back
            // and the entry is looked up by its pointer. Its thread has not started, so neither
            // callback runs for an open that failed.
            removeAppCaptureLocked(raw);
            _appCaptures.erase(std::find_if(_appCaptures.begin(), _appCaptures.end(),
                [raw](const std::unique_ptr<PulseAppCapture>& p) { return p.get() == raw; }));
            return errorDevice;
        }
        raw->thread = std::thread([this, raw] { mixAppCapture(raw); });
        *id = raw->id;
        return errorNone;
    }

    void closeAppCapture(int id) override
    {
        if (!_loop) {
            return;
        }
        std::unique_ptr<PulseAppCapture> c;
        {
            Lock lock(_loop);
            auto it = std::find_if(_appCaptures.begin(), _appCaptures.end(),
                [id](const std::unique_ptr<PulseAppCapture>& p) { return p->id == id; });
            if (it == _appCaptures.end()) {
                return;
            }
            // Out of the vector, the capture is no longer reached by sink-input events. Its
            // monitor streams go under the same lock, so no read callback can still push into its
            // mix.
            c = std::move(*it);
            _appCaptures.erase(it);
            c->stop = true;
            removeAppCaptureLocked(c.get());
            pa_threaded_mainloop_signal(_loop, 0);
        }
        if (c->thread.joinable() && c->thread.get_id() == std::this_thread::get_id()) {
            // Closed from one of its own callbacks, the thread cannot join itself. Ownership
            // passes to mixAppCapture, which deletes the object once the callback has returned and
            // `stop` has ended its loop.
            c->detached = true;
            c->thread.detach();
            (void)c.release();
            return;
        }
        if (c->thread.joinable()) {
            // Joined without the lock, which the thread needs to get out of a period. It first
            // sleeps out its current step, so this can take some 20 ms plus a callback in
            // progress.
            c->thread.join();
        }
    }

private:
    struct Lock {
        explicit Lock(pa_threaded_mainloop* l)
            : loop(l)
        {
            // Not for use in libpulse's callbacks: they run on the loop thread, which already
            // holds the lock. The functions named Locked that they call therefore do not take it.
            pa_threaded_mainloop_lock(loop);
        }
        ~Lock() { pa_threaded_mainloop_unlock(loop); }
        pa_threaded_mainloop* loop;
    };

    bool ensureLoop()
    {
        // A failed start leaves _loop null, so the next call tries again.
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
        // The condition is tested before the limit, so an answer that came in during the last
        // interval still counts. pa_threaded_mainloop_wait gives up the lock while it sleeps, so
        // what the lock guards may have changed afterwards.
        while (!done()) {
            if (_stalled) {
                return false;
            }
            if (std::chrono::steady_clock::now() >= deadline) {
                ++g_serverWaitTimeouts;
                stallLocked();
                return false;
            }
            // pa_threaded_mainloop_wait has no timeout, so a timer signals it after 50 ms. A limit
            // of 2000 ms is thus checked about 40 times or more and can be overrun by roughly one
            // interval.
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
            // Freed in each round, also when another signal ended the wait, so timers do not pile
            // up on the loop.
            api->time_free(wake);
        }
        return true;
    }

    template <typename Done> bool awaitOperationLocked(pa_operation* op, Done done)
    {
        // No operation means the request could not even be made; the context is dropped so that
        // the next call connects afresh.
        if (!op) {
            dropContextLocked();
            return false;
        }
        // A broken connection ends the wait early, without being counted as a stall.
        const bool finished = waitLocked([&] { return done() || contextBroken(); });
        if (!finished || !done()) {
            // Cancelling keeps the callback from running later with a pointer into the caller's
            // finished stack frame.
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
        // From here on ensureContextLocked refuses and other timed waits end at their next check,
        // so a silent server costs its callers one wait limit together instead of one each.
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
                // Gives up our reference, not the request: the answer still reaches
                // answeredLocked.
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
        // Signalled without a stall too, because state callbacks come through here and the woken
        // threads test their own conditions again.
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
        // What is left at this point is failed, terminated or not yet ready. Dropping it also
        // marks its streams and captures as failed, so their threads end.
        dropContextLocked();
        _context = pa_context_new(pa_threaded_mainloop_get_api(_loop), "korvanta");
        if (!_context) {
            return false;
        }
        pa_context_set_state_callback(
            _context, [](pa_context*, void* user) { static_cast<PulseBackend*>(user)->answeredLocked(); },
            this);
        // PA_CONTEXT_NOAUTOSPAWN keeps libpulse from launching a server of its own when none is
        // running.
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
            // Removed first: disconnecting changes the state, and the callback would end a stall
            // although no server had answered.
            pa_context_set_state_callback(_context, nullptr, nullptr);
            pa_context_disconnect(_context);
            pa_context_unref(_context);
            _context = nullptr;
            // Streams of the old context are dead: their threads report the loss.
            for (PulseStream* s : { _playback.get(), _capture.get() }) {
                // A discarding playback has no stream and goes on undisturbed when the server is
                // lost.
                if (s && s->stream) {
                    s->failed = true;
                }
            }
            for (auto& c : _appCaptures) {
                c->failed = true;
            }
            // A subscription belongs to its context, so the next openAppCapture has to subscribe
            // again.
            _subscribed = false;
            _monitorOfSink.clear(); // another server numbers its sinks anew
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
                // A state change ends a stall and wakes both the stream's data thread and callers
                // in a timed wait, each of which then looks at the new state.
                ps->owner->answeredLocked();
            },
            &s);
        // Runs on libpulse's thread and just wakes the data thread, which does the reading or
        // writing itself.
        auto signal = [](pa_stream*, size_t, void* user) {
            pa_threaded_mainloop_signal(static_cast<PulseStream*>(user)->owner->_loop, 0);
        };
        pa_buffer_attr attr {};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.prebuf = static_cast<std::uint32_t>(-1);
        const int channels = s.playback ? 2 : 1;
        // In stereo the target is 384 * 60 = 23040 bytes and a request 384 * 20 = 7680 bytes,
        // exactly one period of 960 frames. A mono fragment is 192 * 20 = 3840 bytes. Fields set
        // to -1 are left to the server's defaults.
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
        // A connect that was refused outright skips the wait.
        const bool ready = rc == 0 && waitLocked([&] {
            const pa_stream_state_t st = pa_stream_get_state(s.stream);
            return st == PA_STREAM_READY || st == PA_STREAM_FAILED || st == PA_STREAM_TERMINATED;
        });
        if (!ready || pa_stream_get_state(s.stream) != PA_STREAM_READY) {
            // After a refusal or a failed state the context knows the reason, so a denied access
            // can be told apart. A wait that ran out left no reason there and counts as a device
            // error.
            const int error = rc < 0 || ready ? errorFromPulse(pa_context_errno(_context)) : errorDevice;
            // The callbacks point to `s`, which the caller destroys after a failure, so they are
            // removed before the disconnect changes the state.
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
        // Set before the signal, which is sent under the lock. A thread that has tested `stop` but
        // not yet gone to sleep holds that lock, so it cannot miss the wake-up.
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
        // The lock is free again here; the thread needs it to get out of its wait.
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
            // Without a context the stream is already cut off, and there is just our reference to
            // give up.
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
                // 960 * 1000 / 48000 = 20 ms, added to the previous deadline instead of the
                // current time, so the time spent rendering does not slow the clock.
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
                    // A whole period of 7680 bytes must fit, so that it goes out in one write. The
                    // largest size_t is libpulse's error value and must not pass for a huge
                    // buffer.
                    const size_t writable = pa_stream_writable_size(s->stream);
                    return writable != static_cast<size_t>(-1) && writable >= periodBytes;
                });
            }
            if (ended(s)) {
                return;
            }
            // Mixing runs without the loop lock, so it holds up neither libpulse nor callers of
            // the back end.
            s->render(period.data(), periodFrames);
            Lock lock(_loop);
            // A period that was mixed is written even when a stop came meanwhile: a drain plays it.
            if (!s->failed) {
                // Without a free callback libpulse copies the data, so the buffer can take the
                // next period at once.
                pa_stream_write(s->stream, period.data(), periodBytes, nullptr, 0, PA_SEEK_RELATIVE);
            }
        }
    }

    // Waits on the main loop (locked) until `ready` holds, the stream is stopped or it failed.
    template <typename Ready> void waitLocked(PulseStream* s, Ready ready)
    {
        // Unlike the timed wait, this one has no limit: a full buffer or a silent source is no
        // stall. Signals wake whoever waits on the loop, so the condition is tested again after
        // each of them.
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
        // Runs without the loop lock, so the loss callback may call back into the back end.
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
                    // Peeked data belongs to libpulse until the drop, so it is copied out here and
                    // delivered after the lock is released. A null pointer with a length above 0
                    // marks a gap, which becomes silence of the same length and must be dropped
                    // like data.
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

    // --- Application capture (under the loop lock unless said otherwise) ---

    // Sink-input events of the context reach considerInputLocked and dropInputLocked.
    bool subscribeLocked()
    {
        if (_subscribed) {
            return true;
        }
        pa_context_set_subscribe_callback(
            _context,
            [](pa_context* context, pa_subscription_event_type_t event, std::uint32_t index, void* user) {
                auto* self = static_cast<PulseBackend*>(user);
                if ((event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT) {
                    return;
                }
                // A removed input can no longer be queried, and its index is enough to find its
                // streams. New and changed inputs are looked up first; if one is gone before the
                // answer comes, the error entry is ignored.
                if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE) {
                    self->dropInputLocked(index);
                    return;
                }
                pa_operation* op = pa_context_get_sink_input_info(
                    context, index,
                    [](pa_context*, const pa_sink_input_info* info, int eol, void* u) {
                        if (eol == 0 && info) {
                            static_cast<PulseBackend*>(u)->considerInputLocked(*info);
                        }
                    },
                    self);
                if (op) {
                    pa_operation_unref(op);
                }
            },
            this);
        struct Done {
            pa_threaded_mainloop* loop = nullptr;
            bool done = false;
            bool ok = false;
        } done;
        done.loop = _loop;
        pa_operation* op = pa_context_subscribe(
            _context, PA_SUBSCRIPTION_MASK_SINK_INPUT,
            [](pa_context*, int success, void* user) {
                auto* d = static_cast<Done*>(user);
                d->done = true;
                d->ok = success != 0;
                pa_threaded_mainloop_signal(d->loop, 0);
            },
            &done);
        // A refusal counts as a failure and leaves _subscribed false, so the next open asks again.
        if (!awaitOperationLocked(op, [&] { return done.done; }) || !done.ok) {
            return false;
        }
        _subscribed = true;
        return true;
    }

    // A sink input appeared or changed: every capture that takes it gets (or keeps) a monitor
    // stream on its current sink; one that does not take it drops it.
    void considerInputLocked(const pa_sink_input_info& info)
    {
        const int pid = streamProcessId(info.proplist);
        for (auto& c : _appCaptures) {
            if (c->failed || c->stop) {
                continue;
            }
            AppStream* existing = c->find(info.index);
            const bool takes = appCaptureTakes(pid, c->target.pid, c->target.includeTree, processParent);
            // Change events come for other properties too, such as the volume. A stream that is
            // alive on the right sink stays, along with its queued audio.
            if (existing && takes && existing->sink == info.sink && appStreamAlive(*existing)) {
                continue;
            }
            if (existing) {
                // An input that moves from sink 3 to sink 5 gets a new stream on the monitor of 5.
                // Its queue goes as well, so it adds nothing to the mix until two periods have
                // arrived again.
                removeAppStreamLocked(*c, existing);
            }
            if (!takes) {
                continue;
            }
            auto a = std::make_unique<AppStream>();
            a->capture = c.get();
            a->input = info.index;
            a->sink = info.sink;
            // The queue has to exist before data arrives, since push ignores inputs the mix does
            // not know.
            c->mix.add(info.index);
            AppStream* raw = a.get();
            c->streams.push_back(std::move(a));
            const auto known = _monitorOfSink.find(info.sink);
            // Monitor names are remembered until the context is dropped. For an unknown sink the
            // stream stays unconnected until the answer to askMonitorLocked connects it.
            if (known != _monitorOfSink.end()) {
                connectAppStreamLocked(*raw, known->second);
            } else {
                askMonitorLocked(info.sink);
            }
        }
    }

    void dropInputLocked(std::uint32_t input)
    {
        // Several captures can take the same input, each with a stream of its own, so the search
        // does not stop at the first.
        for (auto& c : _appCaptures) {
            if (AppStream* a = c->find(input)) {
                removeAppStreamLocked(*c, a);
            }
        }
    }

    static bool appStreamAlive(const AppStream& a)
    {
        if (!a.stream) {
            return true; // waiting for its sink's monitor
        }
        const pa_stream_state_t st = pa_stream_get_state(a.stream);
        // Failed and terminated streams count as dead, so the next event for their input replaces
        // them.
        return st == PA_STREAM_CREATING || st == PA_STREAM_READY || st == PA_STREAM_UNCONNECTED;
    }

    // Learns the monitor of a sink, then connects the streams that wait for it.
    void askMonitorLocked(std::uint32_t sink)
    {
        pa_operation* op = pa_context_get_sink_info_by_index(
            _context, sink,
            [](pa_context*, const pa_sink_info* info, int eol, void* user) {
                auto* self = static_cast<PulseBackend*>(user);
                if (eol != 0 || !info || !info->monitor_source_name) {
                    return;
                }
                // One answer serves the captures that wait for this sink. Streams connected by an
                // earlier answer are passed over, as are those whose input has moved on, since
                // their sink differs.
                self->_monitorOfSink[info->index] = info->monitor_source_name;
                for (auto& c : self->_appCaptures) {
                    for (auto& a : c->streams) {
                        if (!a->stream && a->sink == info->index) {
                            self->connectAppStreamLocked(*a, info->monitor_source_name);
                        }
                    }
                }
            },
            this);
        if (op) {
            pa_operation_unref(op);
        }
    }

    void connectAppStreamLocked(AppStream& a, const std::string& monitor)
    {
        const pa_sample_spec spec { PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(mixRate), 2 };
        a.stream = pa_stream_new(_context, "korvanta application capture", &spec, nullptr);
        if (!a.stream) {
            return;
        }
        // Has to come before the connect. It narrows the monitor, which otherwise carries
        // everything the sink plays, to this one input.
        if (pa_stream_set_monitor_stream(a.stream, a.input) < 0) {
            pa_stream_unref(a.stream);
            a.stream = nullptr;
            return;
        }
        pa_stream_set_read_callback(
            a.stream,
            [](pa_stream* stream, size_t, void* user) {
                auto* as = static_cast<AppStream*>(user);
                const void* bytes = nullptr;
                size_t length = 0;
                // Takes everything readable in one call. The loop lock is held here, as the mix
                // requires; the engine's callback is left to the capture's own thread.
                while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &bytes, &length) == 0
                    && length > 0) {
                    // A frame is two floats, so a fragment of 7680 bytes holds 960 frames.
                    const std::size_t frames = length / (2 * sizeof(float));
                    if (bytes) {
                        as->capture->mix.push(as->input, static_cast<const float*>(bytes), frames);
                    } else {
                        // A gap is queued as silence of the same length, which keeps this input in
                        // step with the others.
                        const std::vector<float> hole(frames * 2, 0.0f);
                        as->capture->mix.push(as->input, hole.data(), frames);
                    }
                    pa_stream_drop(stream);
                }
            },
            &a);
        pa_buffer_attr attr {};
        attr.maxlength = static_cast<std::uint32_t>(-1);
        attr.tlength = static_cast<std::uint32_t>(-1);
        attr.prebuf = static_cast<std::uint32_t>(-1);
        attr.minreq = static_cast<std::uint32_t>(-1);
        // The size that matters for recording: 384 * 20 = 7680 bytes, one period per fragment.
        attr.fragsize = static_cast<std::uint32_t>(bytesPerMs(2) * fragsizeMs);
        const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
        if (pa_stream_connect_record(a.stream, monitor.c_str(), &attr, flags) < 0) {
            pa_stream_set_read_callback(a.stream, nullptr, nullptr);
            pa_stream_unref(a.stream);
            a.stream = nullptr;
        }
    }

    void removeAppStreamLocked(PulseAppCapture& c, AppStream* a)
    {
        if (a->stream) {
            // The callback holds `a`, which is about to be destroyed, so it goes first.
            pa_stream_set_read_callback(a->stream, nullptr, nullptr);
            const pa_stream_state_t st = pa_stream_get_state(a->stream);
            // Only a stream that is connecting or connected can be disconnected; for one that
            // failed or lost its context, giving up the reference is enough.
            if (st == PA_STREAM_CREATING || st == PA_STREAM_READY) {
                pa_stream_disconnect(a->stream);
            }
            pa_stream_unref(a->stream);
            a->stream = nullptr;
        }
        // Done before the erase, which destroys `a`; the pointer must not be used after this
        // function.
        c.mix.remove(a->input);
        c.streams.erase(std::find_if(c.streams.begin(), c.streams.end(),
            [a](const std::unique_ptr<AppStream>& p) { return p.get() == a; }));
    }

    void removeAppCaptureLocked(PulseAppCapture* c)
    {
        while (!c->streams.empty()) {
            // Each call takes the last stream out of the vector, which is what ends the loop.
            removeAppStreamLocked(*c, c->streams.back().get());
        }
    }

    // The capture's own thread: a period of the mix every 20 ms, on the steady clock.
    void mixAppCapture(PulseAppCapture* c)
    {
        std::vector<float> period(AppCaptureMix::periodSamples);
        // 960 * 1000000 / 48000 = 20000 microseconds.
        const auto step = std::chrono::microseconds(periodFrames * 1000000LL / mixRate);
        auto next = std::chrono::steady_clock::now();
        while (!c->stop) {
            next += step;
            const auto now = std::chrono::steady_clock::now();
            // Deadlines build on one another, so a thread that is 60 ms late catches up with a few
            // periods in quick succession. Beyond five steps, 100 ms, catching up gains nothing: a
            // queue holds five periods and has dropped what is older.
            if (next < now - 5 * step) {
                next = now; // far behind (a stalled machine): go on from now, no burst
            }
            std::this_thread::sleep_until(next);
            bool lost = false;
            {
                Lock lock(_loop);
                // closeAppCapture sets `stop` under this lock, so a capture closed during the
                // sleep takes no further period.
                if (c->stop) {
                    break;
                }
                if (c->failed || contextBroken()) {
                    c->failed = true;
                    lost = true;
                } else {
                    c->mix.mixPeriod(period.data());
                }
            }
            // Reported without the lock, since the callback may close this very capture. Leaving
            // the loop afterwards keeps the loss from being reported twice.
            if (lost) {
                if (c->lost) {
                    c->lost();
                }
                break;
            }
            c->data(period.data(), periodFrames);
        }
        // Set on this same thread from within a callback, so it needs no lock. Otherwise the
        // object still belongs to the back end, and closeAppCapture joins the thread before
        // destroying it.
        if (c->detached) {
            delete c;
        }
    }

    pa_threaded_mainloop* _loop = nullptr;
    pa_context* _context = nullptr;
    bool _subscribed = false;
    int _nextAppCapture = 0;
    std::vector<std::unique_ptr<PulseAppCapture>> _appCaptures;
    std::map<std::uint32_t, std::string> _monitorOfSink;
    bool _stalled = false; // under the loop lock
    // Atomic because setWaitLimitMs takes no lock. A wait computes its deadline once, so a new
    // value applies from the next wait on.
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
    // Counted over the life of the process and not reset, so a test has to compare the values
    // before and after.
    return g_serverWaitTimeouts.load();
}

int playbackUnderflows()
{
    return g_playbackUnderflows.load();
}

} // namespace testing

} // namespace audioengine
