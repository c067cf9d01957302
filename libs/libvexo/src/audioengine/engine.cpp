#include "audioengine/engine.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <thread>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audioengine/backend.h"
#include "audioengine/null_backend_control.h"
#include "audioengine/sound_decoder.h"
#include "core/flog.h"

namespace audioengine {
namespace {

constexpr int engineVersion = 0x02040000;
constexpr int maxObjects = 4096;
constexpr int defaultMixerThreads = 2;
constexpr int defaultWaitMs = 2000;
constexpr std::uint32_t indexBits = 16;
constexpr std::uint32_t indexMask = (1u << indexBits) - 1;

thread_local int t_error = errorNone;

bool fail(int code)
{
    t_error = code;
    return false;
}

Handle failHandle(int code)
{
    t_error = code;
    return 0;
}

bool ok()
{
    t_error = errorNone;
    return true;
}

enum class Kind { Stream, Mixer, SampleChannel, Music, Record, Sample };

struct Sync {
    Handle id;
    int type;
    SyncProc proc;
    void* user;
};

struct Dsp {
    Handle id;
    DspProc proc;
    void* user;
};

struct Object {
    Kind kind = Kind::Stream;
    Handle handle = 0;
    bool output = true; // belongs to the playback device (else to the capture device)
    int channels = 2;
    std::uint32_t flags = 0;

    StreamProc streamProc = nullptr;
    RecordProc recordProc = nullptr;
    void* user = nullptr;

    // Held while a data callback of this channel runs: one pull at a time, and free waits on it.
    std::mutex callMutex;
    std::atomic<bool> freed{false};

    // Guarded by the engine mutex.
    float volume = 1.0f;
    bool sliding = false;
    float slideTarget = 0.0f;
    double slideStep = 0.0;
    long slideLeft = 0;
    bool slideEnds = false; // the slide goes to -1: the channel ends when it arrives
    int granule = defaultGranule;
    int mixerThreads = defaultMixerThreads;
    float bufferAttribute = 0.0f;
    bool playing = false;
    Handle parent = 0;
    std::uint32_t mixerFlags = 0;
    std::vector<Sync> syncs;
    std::vector<Dsp> dsps;
    std::vector<std::shared_ptr<Object>> sources; // of a mixer

    // Data path state, guarded by callMutex.
    std::vector<float> pending; // pulled beyond what a period took
    std::vector<float> scratch;
    std::shared_ptr<const std::vector<float>> data; // sample channel, music
    std::size_t position = 0;                      // in samples
    std::vector<float> recordBuffer;

    // Sample
    int maxPlaybacks = 0;
    std::shared_ptr<std::vector<float>> sampleData;
};

using ObjectPtr = std::shared_ptr<Object>;

struct Slot {
    std::uint32_t generation = 1;
    ObjectPtr object;
};

// Something to run once no lock is held.
struct Event {
    SyncProc proc = nullptr;
    Handle sync = 0;
    Handle channel = 0;
    std::uint32_t data = 0;
    void* user = nullptr;
    Handle freeChannel = 0; // not 0: free this channel
};

struct Engine {
    std::mutex mutex;
    std::unique_ptr<Backend> backend;
    std::vector<Slot> table = std::vector<Slot>(maxObjects);
    std::uint32_t nextSync = 1;

    std::vector<DeviceInfo> playbackDevices;
    std::vector<DeviceInfo> captureDevices;
    bool serverReachable = false;

    // One open device per direction; the session number tells periods and loss reports of an
    // earlier open apart from the current one.
    struct DeviceState {
        bool open = false;
        int device = -1;
        std::uint64_t session = 0;
    };
    DeviceState playback;
    DeviceState capture;
    DeviceState& of(bool output) { return output ? playback : capture; }
    int waitMs = defaultWaitMs;
};

std::atomic<bool> g_forceNull{false};

Engine& engine()
{
    static Engine* e = [] {
        auto* created = new Engine;
        const char* env = std::getenv("KORVANTA_AUDIO_BACKEND");
        const std::string choice = g_forceNull ? std::string("null") : std::string(env ? env : "");
        if (choice == "null") {
            created->backend = createNullBackend();
        } else {
            if (!choice.empty() && choice != "pulse") {
                FLOG_WARNING << "unknown audio back end, using pulse" << flog::field("requested", choice);
            }
            created->backend = createPulseBackend();
        }
        FLOG_INFO << "audio engine back end" << flog::field("backend", created->backend->name());
        return created;
    }();
    return *e;
}

// Calls of data callbacks running on this thread: freeing such a channel must not wait for it.
thread_local std::vector<const Object*> t_inCallback;

bool inCallback(const Object* o)
{
    return std::find(t_inCallback.begin(), t_inCallback.end(), o) != t_inCallback.end();
}

struct CallbackScope {
    explicit CallbackScope(const Object* o) { t_inCallback.push_back(o); }
    ~CallbackScope() { t_inCallback.pop_back(); }
};

// Under the engine mutex.
ObjectPtr lookupLocked(Engine& e, Handle h)
{
    const std::uint32_t index = h & indexMask;
    if (h == 0 || index == 0 || index >= maxObjects) {
        return nullptr;
    }
    Slot& slot = e.table[index];
    if (!slot.object || slot.generation != (h >> indexBits)) {
        return nullptr;
    }
    return slot.object;
}

ObjectPtr lookup(Handle h)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return lookupLocked(e, h);
}

bool isChannel(const ObjectPtr& o)
{
    return o && o->kind != Kind::Sample;
}

Handle addLocked(Engine& e, const ObjectPtr& o)
{
    for (std::uint32_t i = 1; i < maxObjects; ++i) {
        Slot& slot = e.table[i];
        if (!slot.object) {
            slot.generation = (slot.generation % 0xffffu) + 1;
            slot.object = o;
            o->handle = (slot.generation << indexBits) | i;
            return o->handle;
        }
    }
    return 0;
}

void fireEvents(std::vector<Event>& events);

// Removes the object from the table and its mixer; waits for a data callback in flight unless it
// is this thread's; fires the freed syncs. Returns false for an unknown handle.
bool freeObject(Handle h)
{
    Engine& e = engine();
    ObjectPtr o;
    std::vector<Sync> syncs;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        o = lookupLocked(e, h);
        if (!o) {
            return false;
        }
        e.table[h & indexMask].object.reset();
        o->freed = true;
        o->playing = false;
        if (o->parent) {
            if (ObjectPtr parent = lookupLocked(e, o->parent)) {
                auto& s = parent->sources;
                s.erase(std::remove(s.begin(), s.end(), o), s.end());
            }
            o->parent = 0;
        }
        for (const ObjectPtr& source : o->sources) {
            source->parent = 0;
            source->playing = false;
        }
        o->sources.clear();
        syncs = o->syncs;
    }
    if (!inCallback(o.get())) {
        std::lock_guard<std::mutex> wait(o->callMutex);
    }
    for (const Sync& s : syncs) {
        if (s.type == syncFree && s.proc) {
            s.proc(s.id, h, 0, s.user);
        }
    }
    return true;
}

void fireEvents(std::vector<Event>& events)
{
    for (const Event& ev : events) {
        if (ev.freeChannel) {
            freeObject(ev.freeChannel);
        } else if (ev.proc) {
            ev.proc(ev.sync, ev.channel, ev.data, ev.user);
        }
    }
    events.clear();
}

void queueSyncs(const Object& o, int type, std::uint32_t data, std::vector<Event>& events)
{
    for (const Sync& s : o.syncs) {
        if (s.type == type) {
            events.push_back(Event{s.proc, s.id, o.handle, data, s.user, 0});
        }
    }
}

// Per-frame volumes of the next `frames` frames, advancing the slide. Under the engine mutex.
// Returns true when a slide to -1 arrived (the channel ends).
bool takeVolumes(Object& o, int frames, std::vector<float>& gains, std::vector<Event>& events)
{
    gains.resize(static_cast<std::size_t>(frames));
    bool ends = false;
    for (int i = 0; i < frames; ++i) {
        if (o.sliding) {
            --o.slideLeft;
            if (o.slideLeft <= 0) {
                o.volume = o.slideTarget;
                o.sliding = false;
                queueSyncs(o, syncSlide, attributeVolume, events);
                if (o.slideEnds) {
                    ends = true;
                    o.slideEnds = false;
                }
            } else {
                o.volume = static_cast<float>(o.volume + o.slideStep);
            }
        }
        gains[static_cast<std::size_t>(i)] = ends ? 0.0f : o.volume;
    }
    return ends;
}

bool pullChannel(const ObjectPtr& o, float* out, int frames, std::vector<Event>& events);

// One source's period: its samples and per-frame gains, and what to run once no lock is held.
struct Rendered {
    std::vector<float> buffer;
    std::vector<float> gains;
    std::vector<Event> events;
    bool valid = false;
};

// Pulls `frames` frames of the channel and takes its volumes; handles its end.
void renderSource(const ObjectPtr& o, int frames, Rendered& r)
{
    Engine& e = engine();
    r.buffer.assign(static_cast<std::size_t>(frames) * static_cast<std::size_t>(o->channels), 0.0f);
    r.valid = false;
    const bool ended = pullChannel(o, r.buffer.data(), frames, r.events);
    bool slideEnded = false;
    std::lock_guard<std::mutex> lock(e.mutex);
    if (o->freed) {
        return;
    }
    if (o->kind == Kind::Mixer) {
        r.gains.assign(static_cast<std::size_t>(frames), 1.0f); // applied before its DSP
    } else {
        slideEnded = takeVolumes(*o, frames, r.gains, r.events);
    }
    if (ended || slideEnded) {
        o->playing = false;
        if (o->parent) {
            if (ObjectPtr parent = lookupLocked(e, o->parent)) {
                auto& s = parent->sources;
                s.erase(std::remove(s.begin(), s.end(), o), s.end());
            }
            o->parent = 0;
            queueSyncs(*o, mixerSyncEnd, 0, r.events);
        }
        if ((o->mixerFlags & mixerFlagAutoFree) || slideEnded) {
            r.events.push_back(Event{nullptr, 0, 0, 0, nullptr, o->handle});
        }
    }
    r.valid = true;
}

// Adds a rendered source to the stereo or mono `mix` (mono sources on both sides).
void addRendered(const Rendered& r, int channels, float* mix, int mixChannels, int frames)
{
    if (!r.valid) {
        return;
    }
    for (int i = 0; i < frames; ++i) {
        const float g = r.gains[static_cast<std::size_t>(i)];
        if (channels == 1) {
            const float v = r.buffer[static_cast<std::size_t>(i)] * g;
            if (mixChannels == 2) {
                mix[2 * i] += v;
                mix[2 * i + 1] += v;
            } else {
                mix[i] += v;
            }
        } else {
            const float l = r.buffer[static_cast<std::size_t>(2 * i)] * g;
            const float rr = r.buffer[static_cast<std::size_t>(2 * i + 1)] * g;
            if (mixChannels == 2) {
                mix[2 * i] += l;
                mix[2 * i + 1] += rr;
            } else {
                mix[i] += (l + rr) * 0.5f;
            }
        }
    }
}

void mixSource(const ObjectPtr& o, float* mix, int mixChannels, int frames, std::vector<Event>& events)
{
    Rendered r;
    renderSource(o, frames, r);
    addRendered(r, o->channels, mix, mixChannels, frames);
    events.insert(events.end(), r.events.begin(), r.events.end());
}

// Threads that pull the sources of a mixer side by side, the mixing thread among them. One job
// at a time; a pull from inside a job (a mixer in a mixer) runs on its own thread.
class PullPool {
public:
    void run(int count, int threads, const std::function<void(int)>& job)
    {
        if (threads <= 1 || count <= 1 || t_inPool) {
            for (int i = 0; i < count; ++i) {
                job(i);
            }
            return;
        }
        std::lock_guard<std::mutex> one(_runMutex);
        t_inPool = true;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            _job = &job;
            _count = count;
            _next = 0;
            _helpersWanted = std::min(threads, count) - 1;
            while (static_cast<int>(_workers) < _helpersWanted) {
                std::thread([this] { workerLoop(); }).detach(); // they live as long as the process
                ++_workers;
            }
        }
        _cv.notify_all();
        for (int i; (i = _next.fetch_add(1)) < count;) {
            job(i);
        }
        {
            std::unique_lock<std::mutex> lock(_mutex);
            _helpersWanted = 0;
            _done.wait(lock, [&] { return _active == 0; });
            _job = nullptr;
        }
        t_inPool = false;
    }

private:
    void workerLoop()
    {
        t_inPool = true;
        std::unique_lock<std::mutex> lock(_mutex);
        for (;;) {
            _cv.wait(lock, [&] { return _job && _helpersWanted > 0; });
            --_helpersWanted;
            ++_active;
            const std::function<void(int)>* job = _job;
            const int count = _count;
            lock.unlock();
            for (int i; (i = _next.fetch_add(1)) < count;) {
                (*job)(i);
            }
            lock.lock();
            --_active;
            _done.notify_all();
        }
    }

    static thread_local bool t_inPool;
    std::mutex _runMutex;
    std::mutex _mutex;
    std::condition_variable _cv;
    std::condition_variable _done;
    const std::function<void(int)>* _job = nullptr;
    int _count = 0;
    std::atomic<int> _next{0};
    int _helpersWanted = 0;
    int _active = 0;
    std::size_t _workers = 0;
};

thread_local bool PullPool::t_inPool = false;

PullPool& pullPool()
{
    static PullPool* pool = new PullPool;
    return *pool;
}

// Fills `frames` frames of the channel's own format. Returns true when the channel ended.
bool pullChannel(const ObjectPtr& o, float* out, int frames, std::vector<Event>& events)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> call(o->callMutex);
    if (o->freed) {
        return false;
    }
    CallbackScope scope(o.get());
    const std::size_t want = static_cast<std::size_t>(frames) * static_cast<std::size_t>(o->channels);
    switch (o->kind) {
    case Kind::Stream: {
        int granule = defaultGranule;
        {
            std::lock_guard<std::mutex> lock(e.mutex);
            granule = std::max(1, o->granule);
        }
        bool ended = false;
        while (o->pending.size() < want && !ended) {
            const std::size_t missing = (want - o->pending.size()) / static_cast<std::size_t>(o->channels);
            const std::size_t ask = ((missing + static_cast<std::size_t>(granule) - 1) / static_cast<std::size_t>(granule)) *
                                    static_cast<std::size_t>(granule) * static_cast<std::size_t>(o->channels);
            o->scratch.assign(ask, 0.0f);
            const std::uint32_t result =
                o->streamProc(o->handle, o->scratch.data(), static_cast<std::uint32_t>(ask * sizeof(float)), o->user);
            if (o->freed) {
                return false;
            }
            ended = (result & streamEnd) != 0;
            const std::size_t got = std::min<std::size_t>((result & ~streamEnd) / sizeof(float), ask);
            // A short answer plays the rest as silence; the stream keeps its place.
            o->pending.insert(o->pending.end(), o->scratch.begin(), o->scratch.begin() + static_cast<std::ptrdiff_t>(ended ? got : ask));
        }
        const std::size_t take = std::min(want, o->pending.size());
        std::copy(o->pending.begin(), o->pending.begin() + static_cast<std::ptrdiff_t>(take), out);
        std::fill(out + take, out + want, 0.0f);
        o->pending.erase(o->pending.begin(), o->pending.begin() + static_cast<std::ptrdiff_t>(take));
        return ended && o->pending.empty();
    }
    case Kind::SampleChannel:
    case Kind::Music: {
        bool loop = false;
        {
            std::lock_guard<std::mutex> lock(e.mutex);
            loop = (o->flags & flagLoop) != 0;
        }
        const std::vector<float>& data = *o->data;
        std::size_t written = 0;
        while (written < want) {
            if (o->position >= data.size()) {
                if (!loop || data.empty()) {
                    break;
                }
                o->position = 0;
            }
            const std::size_t n = std::min(want - written, data.size() - o->position);
            std::copy(data.begin() + static_cast<std::ptrdiff_t>(o->position),
                      data.begin() + static_cast<std::ptrdiff_t>(o->position + n), out + written);
            written += n;
            o->position += n;
        }
        std::fill(out + written, out + want, 0.0f);
        return !loop && o->position >= data.size();
    }
    case Kind::Mixer: {
        std::fill(out, out + want, 0.0f);
        std::vector<ObjectPtr> sources;
        std::vector<Dsp> dsps;
        int threads = defaultMixerThreads;
        {
            std::lock_guard<std::mutex> lock(e.mutex);
            for (const ObjectPtr& s : o->sources) {
                if (s->playing) {
                    sources.push_back(s);
                }
            }
            threads = o->mixerThreads;
        }
        // Pulled side by side, summed in source order.
        std::vector<Rendered> rendered(sources.size());
        pullPool().run(static_cast<int>(sources.size()), threads, [&](int i) {
            renderSource(sources[static_cast<std::size_t>(i)], frames, rendered[static_cast<std::size_t>(i)]);
        });
        for (std::size_t i = 0; i < sources.size(); ++i) {
            addRendered(rendered[i], sources[i]->channels, out, o->channels, frames);
            events.insert(events.end(), rendered[i].events.begin(), rendered[i].events.end());
        }
        std::vector<float> gains;
        {
            std::lock_guard<std::mutex> lock(e.mutex);
            takeVolumes(*o, frames, gains, events);
            dsps = o->dsps;
        }
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < o->channels; ++c) {
                out[i * o->channels + c] *= gains[static_cast<std::size_t>(i)];
            }
        }
        for (const Dsp& d : dsps) {
            d.proc(d.id, o->handle, out, static_cast<std::uint32_t>(want * sizeof(float)), d.user);
            if (o->freed) {
                break;
            }
        }
        return false;
    }
    case Kind::Record:
    case Kind::Sample:
        break;
    }
    return false;
}

// One playback period: every playing top-level channel of the device, summed.
void renderPeriod(std::uint64_t session, float* stereo, int frames)
{
    Engine& e = engine();
    std::fill(stereo, stereo + frames * 2, 0.0f);
    std::vector<ObjectPtr> tops;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        if (!e.playback.open || e.playback.session != session) {
            return;
        }
        for (const Slot& slot : e.table) {
            const ObjectPtr& o = slot.object;
            if (o && o->output && o->playing && o->parent == 0 && o->kind != Kind::Sample && o->kind != Kind::Record &&
                !(o->flags & flagDecode)) {
                tops.push_back(o);
            }
        }
    }
    std::vector<Event> events;
    for (const ObjectPtr& o : tops) {
        mixSource(o, stereo, 2, frames, events);
    }
    tops.clear();
    fireEvents(events);
}

void deliverCapture(std::uint64_t session, const float* mono, int frames)
{
    Engine& e = engine();
    std::vector<ObjectPtr> records;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        if (!e.capture.open || e.capture.session != session) {
            return;
        }
        for (const Slot& slot : e.table) {
            if (slot.object && slot.object->kind == Kind::Record && slot.object->playing) {
                records.push_back(slot.object);
            }
        }
    }
    for (const ObjectPtr& r : records) {
        std::lock_guard<std::mutex> call(r->callMutex);
        if (r->freed) {
            continue;
        }
        int granule = defaultGranule;
        {
            std::lock_guard<std::mutex> lock(e.mutex);
            if (!r->playing) {
                continue;
            }
            granule = std::max(1, r->granule);
        }
        CallbackScope scope(r.get());
        r->recordBuffer.insert(r->recordBuffer.end(), mono, mono + frames);
        std::size_t used = 0;
        while (r->recordBuffer.size() - used >= static_cast<std::size_t>(granule)) {
            const bool more = r->recordProc(r->handle, r->recordBuffer.data() + used,
                                            static_cast<std::uint32_t>(granule * sizeof(float)), r->user);
            used += static_cast<std::size_t>(granule);
            if (!more || r->freed) {
                std::lock_guard<std::mutex> lock(e.mutex);
                r->playing = false;
                break;
            }
        }
        r->recordBuffer.erase(r->recordBuffer.begin(), r->recordBuffer.begin() + static_cast<std::ptrdiff_t>(used));
    }
}

// The device stopped working: sync 14 once on every channel of that device that asked for it.
void deviceLost(bool output, std::uint64_t session)
{
    Engine& e = engine();
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        Engine::DeviceState& state = e.of(output);
        const bool current = state.open && state.session == session;
        if (!current) {
            return;
        }
        // Once per open: a later loss report of the same session finds a new session number.
        ++state.session;
        for (const Slot& slot : e.table) {
            const ObjectPtr& o = slot.object;
            if (o && o->kind != Kind::Sample && o->output == output) {
                queueSyncs(*o, syncDeviceFail, 0, events);
            }
        }
    }
    FLOG_WARNING << "audio device lost" << flog::field("direction", output ? "playback" : "capture");
    fireEvents(events);
}

// Rebuilds the device lists; numbers of devices seen before are kept. Under the engine mutex.
void refreshDevicesLocked(Engine& e)
{
    std::vector<BackendDevice> sinks;
    std::vector<BackendDevice> sources;
    e.serverReachable = e.backend->enumerate(sinks, sources);
    if (e.playbackDevices.empty()) {
        e.playbackDevices.push_back(DeviceInfo{noSoundDeviceName, "", deviceEnabled});
        e.playbackDevices.push_back(DeviceInfo{defaultDeviceName, "", deviceEnabled | deviceDefault});
        e.captureDevices.push_back(DeviceInfo{defaultDeviceName, "", deviceEnabled | deviceDefault});
    }
    auto merge = [](std::vector<DeviceInfo>& list, std::size_t firstReal, const std::vector<BackendDevice>& now) {
        for (std::size_t i = firstReal; i < list.size(); ++i) {
            list[i].flags &= ~(deviceEnabled | deviceDefault);
        }
        for (const BackendDevice& d : now) {
            auto it = std::find_if(list.begin() + static_cast<std::ptrdiff_t>(firstReal), list.end(),
                                   [&](const DeviceInfo& known) { return known.driver == d.driver; });
            if (it == list.end()) {
                list.push_back(DeviceInfo{d.name, d.driver, 0});
                it = list.end() - 1;
            }
            it->name = d.name;
            it->flags = deviceEnabled | d.flags;
        }
    };
    if (e.serverReachable) {
        merge(e.playbackDevices, 2, sinks);
        merge(e.captureDevices, 1, sources);
    }
}

bool deviceInfoFor(bool playback, int device, DeviceInfo* info)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    // Enumerations start at 0: that query looks at the sound system again.
    if (device == 0 || e.playbackDevices.empty()) {
        refreshDevicesLocked(e);
    }
    const std::vector<DeviceInfo>& list = playback ? e.playbackDevices : e.captureDevices;
    // Without a server only "No sound" is there.
    const int visible = e.serverReachable ? static_cast<int>(list.size()) : (playback ? 1 : 0);
    if (device < 0 || device >= visible) {
        return fail(errorDevice);
    }
    if (info) {
        *info = list[static_cast<std::size_t>(device)];
    }
    return ok();
}

// The driver to open for a device number, false when it is not usable.
bool driverFor(Engine& e, bool playback, int device, std::string* driver)
{
    if (e.playbackDevices.empty() || device >= (playback ? static_cast<int>(e.playbackDevices.size())
                                                         : static_cast<int>(e.captureDevices.size()))) {
        refreshDevicesLocked(e);
    }
    const std::vector<DeviceInfo>& list = playback ? e.playbackDevices : e.captureDevices;
    if (device < 0 || device >= static_cast<int>(list.size())) {
        return false;
    }
    const DeviceInfo& d = list[static_cast<std::size_t>(device)];
    if (!(d.flags & deviceEnabled)) {
        return false;
    }
    *driver = d.driver;
    return true;
}

std::vector<Handle> handlesOf(Engine& e, bool output)
{
    std::vector<Handle> handles;
    // Channels first, then what they play from.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Slot& slot : e.table) {
            const ObjectPtr& o = slot.object;
            if (o && o->output == output && ((o->kind == Kind::Sample) == (pass == 1))) {
                handles.push_back(o->handle);
            }
        }
    }
    return handles;
}

bool freeOfKind(Handle h, Kind kind)
{
    ObjectPtr o = lookup(h);
    if (!o || o->kind != kind) {
        return fail(errorHandle);
    }
    return freeObject(h) ? ok() : fail(errorHandle);
}

ObjectPtr newChannel(Kind kind, int channels)
{
    auto o = std::make_shared<Object>();
    o->kind = kind;
    o->channels = channels;
    return o;
}

Handle addChannel(const ObjectPtr& o, bool needPlayback)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (needPlayback && !e.playback.open) {
        return failHandle(errorNotInitialised);
    }
    const Handle h = addLocked(e, o);
    if (!h) {
        return failHandle(errorMemory);
    }
    t_error = errorNone;
    return h;
}

// Opens the playback (output) or capture device of that number through the back end.
bool openDevice(bool output, int device)
{
    Engine& e = engine();
    std::string driver;
    std::uint64_t session = 0;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        Engine::DeviceState& state = e.of(output);
        if (state.open) {
            return fail(errorAlreadyInitialised);
        }
        const bool noSound = output && device == playbackDeviceNoSound;
        if (!noSound && !driverFor(e, output, device, &driver)) {
            return fail(errorDevice);
        }
        // Open under the mutex: a period checks the session before it runs.
        session = ++state.session;
        state.open = true;
        state.device = device;
    }
    auto lost = [output, session] { deviceLost(output, session); };
    const int result =
        output ? e.backend->openPlayback(
                     driver, device == playbackDeviceNoSound,
                     [session](float* stereo, int frames) { renderPeriod(session, stereo, frames); }, lost)
               : e.backend->openCapture(
                     driver, [session](const float* mono, int frames) { deliverCapture(session, mono, frames); }, lost);
    if (result != errorNone) {
        std::lock_guard<std::mutex> lock(e.mutex);
        e.of(output).open = false;
        e.of(output).device = -1;
        return fail(result);
    }
    return ok();
}

// Closes the device (after its last period) and frees everything that belongs to it.
bool closeDevice(bool output)
{
    Engine& e = engine();
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        if (!e.of(output).open) {
            return fail(errorNotInitialised);
        }
    }
    if (output) {
        e.backend->closePlayback();
    } else {
        e.backend->closeCapture();
    }
    std::vector<Handle> handles;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        Engine::DeviceState& state = e.of(output);
        state.open = false;
        state.device = -1;
        ++state.session;
        handles = handlesOf(e, output);
    }
    for (Handle h : handles) {
        freeObject(h);
    }
    return ok();
}

} // namespace

namespace testing {
void useNullBackend()
{
    g_forceNull = true;
}
} // namespace testing

int version()
{
    return engineVersion;
}

int errorCode()
{
    return t_error;
}

bool setConfig(int option, int value)
{
    Engine& e = engine();
    if (option == optionServerWaitMs) {
        std::lock_guard<std::mutex> lock(e.mutex);
        e.waitMs = value > 0 ? value : defaultWaitMs;
        e.backend->setWaitLimitMs(e.waitMs);
    }
    // Options 34, 36, 42, 46 and 73 describe what this engine always does.
    return ok();
}

int getConfig(int option)
{
    Engine& e = engine();
    if (option == optionServerWaitMs) {
        std::lock_guard<std::mutex> lock(e.mutex);
        return e.waitMs;
    }
    return 1;
}

bool getDeviceInfo(int device, DeviceInfo* info)
{
    return deviceInfoFor(true, device, info);
}

bool recordGetDeviceInfo(int device, DeviceInfo* info)
{
    return deviceInfoFor(false, device, info);
}

bool init(int device)
{
    return openDevice(true, device);
}

bool freeDevice()
{
    return closeDevice(true);
}

bool getInfo(PlaybackInfo* info)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (!e.playback.open) {
        return fail(errorNotInitialised);
    }
    if (info) {
        *info = PlaybackInfo{};
        info->latencyMs = 60;
    }
    return ok();
}

bool isStarted()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.playback.open;
}

int currentDevice()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.playback.device;
}

bool recordInit(int device)
{
    return openDevice(false, device);
}

bool recordFree()
{
    return closeDevice(false);
}

bool recordIsInitialised()
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.capture.open;
}

Handle recordStart(int freq, int channels, RecordProc proc, void* user)
{
    Engine& e = engine();
    if (freq != mixRate || channels != 1 || !proc) {
        return failHandle(errorFormat);
    }
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        if (!e.capture.open) {
            return failHandle(errorNotInitialised);
        }
    }
    const int started = e.backend->startCapture();
    if (started != errorNone) {
        return failHandle(started);
    }
    ObjectPtr o = newChannel(Kind::Record, 1);
    o->output = false;
    o->recordProc = proc;
    o->user = user;
    std::lock_guard<std::mutex> lock(e.mutex);
    const Handle h = addLocked(e, o);
    return h ? (t_error = errorNone, h) : failHandle(errorMemory);
}

Handle streamCreate(int freq, int channels, StreamProc proc, void* user)
{
    if (freq != mixRate || channels < 1 || channels > 2 || !proc) {
        return failHandle(errorFormat);
    }
    ObjectPtr o = newChannel(Kind::Stream, channels);
    o->streamProc = proc;
    o->user = user;
    return addChannel(o, true);
}

bool streamFree(Handle stream)
{
    return freeOfKind(stream, Kind::Stream);
}

Handle mixerCreate(int freq, int channels)
{
    if (freq != mixRate || channels < 1 || channels > 2) {
        return failHandle(errorFormat);
    }
    return addChannel(newChannel(Kind::Mixer, channels), true);
}

bool mixerAddChannel(Handle mixer, Handle channel, std::uint32_t flags)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr m = lookupLocked(e, mixer);
    ObjectPtr c = lookupLocked(e, channel);
    if (!m || m->kind != Kind::Mixer || !isChannel(c) || c == m || c->kind == Kind::Record) {
        return fail(errorHandle);
    }
    if (c->parent) {
        return fail(errorAlreadyInitialised);
    }
    c->parent = mixer;
    c->mixerFlags = flags;
    c->playing = true;
    m->sources.push_back(c);
    return ok();
}

bool mixerRemoveChannel(Handle channel)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c) || !c->parent) {
        return fail(errorHandle);
    }
    if (ObjectPtr m = lookupLocked(e, c->parent)) {
        m->sources.erase(std::remove(m->sources.begin(), m->sources.end(), c), m->sources.end());
    }
    c->parent = 0;
    c->playing = false;
    return ok();
}

Handle channelSetSync(Handle channel, int type, SyncProc proc, void* user)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return failHandle(errorHandle);
    }
    if (!proc || (type != syncSlide && type != syncFree && type != syncDeviceFail && type != mixerSyncEnd)) {
        return failHandle(errorParameter);
    }
    const Handle id = e.nextSync++;
    c->syncs.push_back(Sync{id, type, proc, user});
    t_error = errorNone;
    return id;
}

Handle mixerChannelSetSync(Handle channel, int type, SyncProc proc, void* user)
{
    return channelSetSync(channel, type, proc, user);
}

bool channelRemoveSync(Handle channel, Handle sync)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return fail(errorHandle);
    }
    auto it = std::find_if(c->syncs.begin(), c->syncs.end(), [&](const Sync& s) { return s.id == sync; });
    if (it == c->syncs.end()) {
        return fail(errorHandle);
    }
    c->syncs.erase(it);
    return ok();
}

Handle channelSetDsp(Handle channel, DspProc proc, void* user)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c) || c->kind != Kind::Mixer) {
        return failHandle(errorHandle);
    }
    if (!proc) {
        return failHandle(errorParameter);
    }
    const Handle id = e.nextSync++;
    c->dsps.push_back(Dsp{id, proc, user});
    t_error = errorNone;
    return id;
}

bool channelSetAttribute(Handle channel, int attribute, float value)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return fail(errorHandle);
    }
    switch (attribute) {
    case attributeVolume:
        c->volume = std::max(0.0f, value);
        c->sliding = false;
        c->slideEnds = false;
        return ok();
    case attributeGranule:
        if (value < 1.0f) {
            return fail(errorParameter);
        }
        c->granule = static_cast<int>(value);
        return ok();
    case attributeMixerThreads:
        c->mixerThreads = std::max(1, static_cast<int>(value));
        return ok();
    case attributeBuffer:
        c->bufferAttribute = value;
        return ok();
    default:
        return fail(errorParameter);
    }
}

bool channelGetAttribute(Handle channel, int attribute, float* value)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return fail(errorHandle);
    }
    float v = 0.0f;
    switch (attribute) {
    case attributeVolume:
        v = c->volume;
        break;
    case attributeGranule:
        v = static_cast<float>(c->granule);
        break;
    case attributeMixerThreads:
        v = static_cast<float>(c->mixerThreads);
        break;
    case attributeBuffer:
        v = c->bufferAttribute;
        break;
    default:
        return fail(errorParameter);
    }
    if (value) {
        *value = v;
    }
    return ok();
}

bool channelSlideAttribute(Handle channel, int attribute, float value, int milliseconds)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return fail(errorHandle);
    }
    if (attribute != attributeVolume) {
        return fail(errorParameter);
    }
    const bool ends = value < 0.0f;
    const float target = ends ? 0.0f : value;
    const long samples = std::max(1L, static_cast<long>(milliseconds) * mixRate / 1000);
    c->sliding = true;
    c->slideEnds = ends;
    c->slideTarget = target;
    c->slideLeft = samples;
    c->slideStep = (static_cast<double>(target) - c->volume) / static_cast<double>(samples);
    return ok();
}

bool channelPlay(Handle channel, bool restart)
{
    Engine& e = engine();
    ObjectPtr c;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        c = lookupLocked(e, channel);
        if (!isChannel(c)) {
            return fail(errorHandle);
        }
        if (c->kind == Kind::Record) {
            c->playing = true;
            return ok();
        }
        if (!e.playback.open) {
            return fail(errorNotInitialised);
        }
        if (c->flags & flagDecode) {
            return fail(errorNotAvailable);
        }
        c->playing = true;
    }
    if (restart && (c->kind == Kind::SampleChannel || c->kind == Kind::Music)) {
        std::lock_guard<std::mutex> call(c->callMutex);
        c->position = 0;
    }
    return ok();
}

bool channelStop(Handle channel)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return fail(errorHandle);
    }
    c->playing = false;
    return ok();
}

int channelIsActive(Handle channel)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        t_error = errorHandle;
        return activeStopped;
    }
    t_error = errorNone;
    return c->playing ? activePlaying : activeStopped;
}

std::uint32_t channelFlags(Handle channel, std::uint32_t flags, std::uint32_t mask)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        t_error = errorHandle;
        return dataError;
    }
    c->flags = (c->flags & ~mask) | (flags & mask);
    t_error = errorNone;
    return c->flags;
}

std::uint32_t channelGetData(Handle channel, void* buffer, std::uint32_t bytes)
{
    ObjectPtr c = lookup(channel);
    if (!c || (c->kind != Kind::Music && c->kind != Kind::SampleChannel)) {
        t_error = errorHandle;
        return dataError;
    }
    std::lock_guard<std::mutex> call(c->callMutex);
    if (c->freed) {
        t_error = errorHandle;
        return dataError;
    }
    const std::vector<float>& data = *c->data;
    if (c->position >= data.size()) {
        t_error = errorEnded;
        return dataError;
    }
    const std::size_t n = std::min<std::size_t>(bytes / sizeof(float), data.size() - c->position);
    std::memcpy(buffer, data.data() + c->position, n * sizeof(float));
    c->position += n;
    t_error = errorNone;
    return static_cast<std::uint32_t>(n * sizeof(float));
}

Handle sampleLoad(const void* data, std::uint64_t length, int maxPlaybacks, std::uint32_t flags)
{
    DecodedSound sound;
    if (!decodeSound(data, length, &sound)) {
        return failHandle(errorFormat);
    }
    auto o = std::make_shared<Object>();
    o->kind = Kind::Sample;
    o->channels = sound.channels;
    o->flags = flags;
    o->maxPlaybacks = maxPlaybacks;
    o->sampleData = std::make_shared<std::vector<float>>(std::move(sound.samples));
    return addChannel(o, true);
}

Handle sampleCreate(std::uint32_t bytes, int freq, int channels, int maxPlaybacks, std::uint32_t flags)
{
    if (freq != mixRate || channels < 1 || channels > 2 || bytes == 0 ||
        bytes % (sizeof(float) * static_cast<std::uint32_t>(channels)) != 0) {
        return failHandle(errorFormat);
    }
    auto o = std::make_shared<Object>();
    o->kind = Kind::Sample;
    o->channels = channels;
    o->flags = flags;
    o->maxPlaybacks = maxPlaybacks;
    o->sampleData = std::make_shared<std::vector<float>>(bytes / sizeof(float), 0.0f);
    return addChannel(o, true);
}

bool sampleSetData(Handle sample, const void* data)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr s = lookupLocked(e, sample);
    if (!s || s->kind != Kind::Sample || !data) {
        return fail(errorHandle);
    }
    // Channels already made keep the data they play; new ones get this.
    auto copy = std::make_shared<std::vector<float>>(s->sampleData->size());
    std::memcpy(copy->data(), data, copy->size() * sizeof(float));
    s->sampleData = copy;
    return ok();
}

Handle sampleGetChannel(Handle sample, std::uint32_t flags)
{
    Engine& e = engine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr s = lookupLocked(e, sample);
    if (!s || s->kind != Kind::Sample) {
        return failHandle(errorHandle);
    }
    ObjectPtr c = newChannel(Kind::SampleChannel, s->channels);
    c->data = s->sampleData;
    c->flags = (s->flags & flagLoop) | (flags & flagDecode);
    const Handle h = addLocked(e, c);
    return h ? (t_error = errorNone, h) : failHandle(errorMemory);
}

bool sampleFree(Handle sample)
{
    return freeOfKind(sample, Kind::Sample);
}

Handle musicLoad(const void* data, std::uint64_t length, std::uint32_t flags)
{
    DecodedSound sound;
    if (!decodeSound(data, length, &sound)) {
        return failHandle(errorFormat);
    }
    ObjectPtr o = newChannel(Kind::Music, sound.channels);
    o->flags = flags;
    o->data = std::make_shared<const std::vector<float>>(std::move(sound.samples));
    return addChannel(o, (flags & flagDecode) == 0);
}

bool musicFree(Handle music)
{
    return freeOfKind(music, Kind::Music);
}

} // namespace audioengine
