#include "audioengine/engine.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore.h>
#include <string>
#include <thread>
#include <vector>

#include "audioengine/backend.h"
#include "audioengine/null_backend_control.h"
#include "audioengine/sound_decoder.h"
#include "core/flog.h"

// Real time: the periods of the playback and capture threads take no mutex and allocate nothing
// once warmed up. Control calls change the objects under the engine mutex and publish an
// immutable snapshot of what plays (tree of mixers, syncs, DSPs, volume commands); a period reads
// the current snapshot under a hazard pointer, and a control call deletes a replaced snapshot
// only when no period holds it. A channel's data callbacks run under its `busy` flag: free sets
// `freed` and waits for the flag, so after free returns no callback of it runs. What a period
// finds ended goes back through a ring that whoever holds the engine mutex next settles.

namespace audioengine {
namespace {

constexpr int engineVersion = 0x02040000;
constexpr int maxObjects = 4096;
constexpr int defaultMixerThreads = 2;
constexpr int defaultWaitMs = 2000;
constexpr std::uint32_t indexBits = 16;
constexpr std::uint32_t indexMask = (1u << indexBits) - 1;
// Room the per-channel buffers get up front: a period of stereo frames plus a granule or two.
constexpr std::size_t reservedSamples = 16384;
constexpr std::size_t reservedEvents = 16;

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

std::atomic<testing::RealtimeProbe> g_probe { nullptr };

// Marks the engine's per-period work on the calling thread for the real-time check.
struct ProbeScope {
    ProbeScope()
    {
        if (testing::RealtimeProbe p = g_probe.load()) {
            p(true);
        }
    }
    ~ProbeScope()
    {
        if (testing::RealtimeProbe p = g_probe.load()) {
            p(false);
        }
    }
};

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

// A sync call to make once the period's mixing is done.
struct Event {
    SyncProc proc = nullptr;
    Handle sync = 0;
    Handle channel = 0;
    std::uint32_t data = 0;
    void* user = nullptr;
};

struct VolumeCommand {
    bool slide = false;
    float value = 1.0f; // the volume set, or the slide's target
    long samples = 0;
    bool ends = false; // the slide goes to -1: the channel ends when it arrives
    float from = 1.0f; // where a slide starts: the volume as the caller last saw it
};

// One source's period: its samples and per-frame gains, the syncs to call and whether it ended.
struct Rendered {
    std::vector<float> buffer;
    std::vector<float> gains;
    std::vector<Event> events;
    bool valid = false;
    bool ended = false;
    bool free = false;
};

struct Object {
    Object() { rendered.events.reserve(reservedEvents); }

    Kind kind = Kind::Stream;
    Handle handle = 0;
    bool output = true; // belongs to the playback device (else to the capture device)
    int channels = 2;
    std::atomic<std::uint32_t> flags { 0 };

    StreamProc streamProc = nullptr;
    RecordProc recordProc = nullptr;
    void* user = nullptr;

    // Set while a data callback of this channel runs: one pull at a time, and free waits on it.
    std::atomic<bool> busy { false };
    std::atomic<bool> freed { false };
    // The period found the channel ended; it stays silent until the control side settles it.
    std::atomic<bool> rtEnded { false };
    std::atomic<std::uint32_t> playEpoch { 0 };
    std::atomic<int> granule { defaultGranule };
    std::atomic<int> mixerThreads { defaultMixerThreads };
    std::atomic<float> volumeNow { 1.0f };

    // Guarded by the engine mutex.
    float bufferAttribute = 0.0f;
    bool playing = false;
    Handle parent = 0;
    std::uint32_t mixerFlags = 0;
    std::vector<Sync> syncs;
    std::vector<Dsp> dsps;
    std::vector<std::shared_ptr<Object>> sources; // of a mixer
    VolumeCommand volumeCommand;
    std::uint32_t volumeSeq = 0;

    // Data path state, owned by whoever holds `busy`.
    float volume = 1.0f;
    bool sliding = false;
    float slideTarget = 0.0f;
    double slideStep = 0.0;
    long slideLeft = 0;
    bool slideEnds = false;
    std::uint32_t appliedVolumeSeq = 0;
    std::vector<float> pending; // pulled beyond what a period took
    std::vector<float> scratch;
    std::shared_ptr<const std::vector<float>> data; // sample channel, music
    std::size_t position = 0; // in samples
    std::vector<float> recordBuffer;
    Rendered rendered;

    // Sample
    int maxPlaybacks = 0;
    std::shared_ptr<std::vector<float>> sampleData;
};

using ObjectPtr = std::shared_ptr<Object>;

struct Slot {
    std::uint32_t generation = 1;
    ObjectPtr object;
};

// What a period plays, as the control side last left it. Never changed once published.
struct Snapshot {
    struct Node {
        Object* object = nullptr;
        bool inMixer = false;
        std::uint32_t mixerFlags = 0;
        std::uint32_t volumeSeq = 0;
        VolumeCommand volume;
        std::size_t firstChild = 0, childCount = 0; // in children
        std::size_t firstSync = 0, syncCount = 0;
        std::size_t firstDsp = 0, dspCount = 0;
    };
    bool playbackOpen = false;
    std::uint64_t playbackSession = 0;
    bool captureOpen = false;
    std::uint64_t captureSession = 0;
    std::vector<ObjectPtr> keep; // every object below lives as long as the snapshot
    std::vector<Node> nodes;
    std::vector<std::size_t> children;
    std::vector<std::size_t> tops;
    std::vector<Object*> records;
    std::vector<Sync> syncs;
    std::vector<Dsp> dsps;
};

// An ended channel handed from a period to the control side.
struct EndNote {
    Handle handle = 0;
    std::uint32_t epoch = 0;
    bool free = false;
};

// One producer (the period's thread), one consumer at a time (the holder of the engine mutex).
class EndRing {
public:
    bool push(const EndNote& note)
    {
        const std::uint32_t head = _head.load(std::memory_order_relaxed);
        if (head - _tail.load(std::memory_order_acquire) >= _notes.size()) {
            return false; // the channel stays silent; its state settles on a later end
        }
        _notes[head % _notes.size()] = note;
        _head.store(head + 1, std::memory_order_release);
        return true;
    }
    bool pop(EndNote* note)
    {
        const std::uint32_t tail = _tail.load(std::memory_order_relaxed);
        if (tail == _head.load(std::memory_order_acquire)) {
            return false;
        }
        *note = _notes[tail % _notes.size()];
        _tail.store(tail + 1, std::memory_order_release);
        return true;
    }
    bool empty() const
    {
        return _tail.load(std::memory_order_acquire) == _head.load(std::memory_order_acquire);
    }

private:
    std::array<EndNote, 1024> _notes {};
    std::atomic<std::uint32_t> _head { 0 };
    std::atomic<std::uint32_t> _tail { 0 };
};

enum Reader { playbackReader = 0, captureReader = 1, readerCount = 2 };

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

    std::atomic<Snapshot*> current { nullptr };
    std::array<std::atomic<Snapshot*>, readerCount> hazards {};
    std::vector<Snapshot*> retired; // under the mutex
    std::array<EndRing, readerCount> ends;

    // Application captures by handle, with the back end's id (under the mutex).
    struct AppCapture {
        Handle handle = 0;
        int backendId = 0;
        AppCaptureProc proc = nullptr;
        AppCaptureFailProc failed = nullptr;
        void* user = nullptr;
    };
    std::vector<std::shared_ptr<AppCapture>> appCaptures;
    Handle nextAppCapture = 1;
};

std::atomic<bool> g_forceNull { false };

void publishLocked(Engine& e);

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
        publishLocked(*created);
        FLOG_INFO << "audio engine back end" << flog::field("backend", created->backend->name());
        return created;
    }();
    return *e;
}

// Holds the current snapshot for one period.
class SnapshotReader {
public:
    SnapshotReader(Engine& e, Reader reader)
        : _hazard(e.hazards[static_cast<std::size_t>(reader)])
    {
        Snapshot* s = e.current.load();
        for (;;) {
            _hazard.store(s);
            Snapshot* again = e.current.load();
            if (again == s) {
                break;
            }
            s = again;
        }
        _snapshot = s;
    }
    ~SnapshotReader() { _hazard.store(nullptr); }
    SnapshotReader(const SnapshotReader&) = delete;
    SnapshotReader& operator=(const SnapshotReader&) = delete;
    const Snapshot& operator*() const { return *_snapshot; }

private:
    std::atomic<Snapshot*>& _hazard;
    Snapshot* _snapshot = nullptr;
};

// Calls of data callbacks running on this thread: freeing such a channel must not wait for it.
constexpr int maxCallDepth = 64;
thread_local const Object* t_inCallback[maxCallDepth];
thread_local int t_callDepth = 0;

bool inCallback(const Object* o)
{
    return std::find(t_inCallback, t_inCallback + std::min(t_callDepth, maxCallDepth), o)
        != t_inCallback + std::min(t_callDepth, maxCallDepth);
}

struct CallbackScope {
    explicit CallbackScope(const Object* o)
    {
        if (t_callDepth < maxCallDepth) {
            t_inCallback[t_callDepth] = o;
        }
        ++t_callDepth;
    }
    ~CallbackScope() { --t_callDepth; }
    CallbackScope(const CallbackScope&) = delete;
    CallbackScope& operator=(const CallbackScope&) = delete;
};

// Takes the channel's callback flag without waiting (periods skip a channel in use).
bool tryBeginCall(Object& o)
{
    bool expected = false;
    if (!o.busy.compare_exchange_strong(expected, true)) {
        return false;
    }
    if (o.freed) {
        o.busy = false;
        return false;
    }
    return true;
}

// Control side: waits for the callback flag; false once the channel is freed.
bool beginCall(Object& o)
{
    while (!tryBeginCall(o)) {
        if (o.freed) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

void endCall(Object& o)
{
    o.busy = false;
}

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

bool isChannel(const ObjectPtr& o)
{
    return o && o->kind != Kind::Sample;
}

bool isTopLevel(const Object& o)
{
    return o.output && o.playing && o.parent == 0 && o.kind != Kind::Sample && o.kind != Kind::Record
        && !(o.flags & flagDecode);
}

std::size_t addNode(Snapshot& s, const ObjectPtr& o, bool inMixer)
{
    const std::size_t index = s.nodes.size();
    s.keep.push_back(o);
    Snapshot::Node node;
    node.object = o.get();
    node.inMixer = inMixer;
    node.mixerFlags = o->mixerFlags;
    node.volumeSeq = o->volumeSeq;
    node.volume = o->volumeCommand;
    node.firstSync = s.syncs.size();
    node.syncCount = o->syncs.size();
    s.syncs.insert(s.syncs.end(), o->syncs.begin(), o->syncs.end());
    node.firstDsp = s.dsps.size();
    node.dspCount = o->dsps.size();
    s.dsps.insert(s.dsps.end(), o->dsps.begin(), o->dsps.end());
    s.nodes.push_back(node);
    if (o->kind == Kind::Mixer) {
        std::vector<std::size_t> kids;
        for (const ObjectPtr& source : o->sources) {
            if (source->playing) {
                kids.push_back(addNode(s, source, true));
            }
        }
        s.nodes[index].firstChild = s.children.size();
        s.nodes[index].childCount = kids.size();
        s.children.insert(s.children.end(), kids.begin(), kids.end());
    }
    return index;
}

// Deletes replaced snapshots no period holds any more. Under the engine mutex.
void reclaimLocked(Engine& e)
{
    auto held = [&](Snapshot* s) {
        return std::any_of(e.hazards.begin(), e.hazards.end(),
            [&](const std::atomic<Snapshot*>& h) { return h.load() == s; });
    };
    auto keep = std::stable_partition(e.retired.begin(), e.retired.end(), held);
    for (auto it = keep; it != e.retired.end(); ++it) {
        delete *it;
    }
    e.retired.erase(keep, e.retired.end());
}

// Publishes what plays now. Under the engine mutex (or before the engine is shared).
void publishLocked(Engine& e)
{
    auto* s = new Snapshot;
    s->playbackOpen = e.playback.open;
    s->playbackSession = e.playback.session;
    s->captureOpen = e.capture.open;
    s->captureSession = e.capture.session;
    for (const Slot& slot : e.table) {
        const ObjectPtr& o = slot.object;
        if (!o) {
            continue;
        }
        if (isTopLevel(*o)) {
            s->tops.push_back(addNode(*s, o, false));
        } else if (o->kind == Kind::Record && o->playing) {
            s->keep.push_back(o);
            s->records.push_back(o.get());
        }
    }
    if (Snapshot* old = e.current.exchange(s)) {
        e.retired.push_back(old);
    }
    reclaimLocked(e);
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

void detachFromParentLocked(Engine& e, const ObjectPtr& o)
{
    if (o->parent) {
        if (ObjectPtr parent = lookupLocked(e, o->parent)) {
            auto& s = parent->sources;
            s.erase(std::remove(s.begin(), s.end(), o), s.end());
        }
        o->parent = 0;
    }
}

// The channel starts (again): an end its earlier run reported no longer applies.
void startPlayingLocked(Object& o)
{
    o.playing = true;
    ++o.playEpoch;
    o.rtEnded = false;
}

// A channel taken out of the table whose free is not finished: the wait for its data callback
// and its free syncs come after the engine mutex is released.
struct Freed {
    Handle handle = 0;
    ObjectPtr object;
    std::vector<Sync> syncs;
};

// Removes the object from the table and its mixer. Under the engine mutex; the caller publishes
// and then calls finishFree. Returns false for an unknown handle.
bool freeLocked(Engine& e, Handle h, Freed& out)
{
    ObjectPtr o = lookupLocked(e, h);
    if (!o) {
        return false;
    }
    e.table[h & indexMask].object.reset();
    o->freed = true;
    o->playing = false;
    detachFromParentLocked(e, o);
    for (const ObjectPtr& source : o->sources) {
        source->parent = 0;
        source->playing = false;
    }
    o->sources.clear();
    out.handle = h;
    out.syncs = o->syncs;
    out.object = std::move(o);
    return true;
}

// Waits for a data callback in flight unless it is this thread's; fires the freed syncs.
// Without the engine mutex.
void finishFree(const Freed& f)
{
    if (!inCallback(f.object.get())) {
        while (f.object->busy) {
            std::this_thread::yield();
        }
    }
    for (const Sync& s : f.syncs) {
        if (s.type == syncFree && s.proc) {
            s.proc(s.id, f.handle, 0, s.user);
        }
    }
}

// Applies what periods found ended and frees the channels that free themselves at their end,
// publishing once. Under the engine mutex; the caller finishes the frees after releasing it.
void settleLocked(Engine& e, std::vector<Freed>& frees)
{
    bool changed = false;
    for (EndRing& ring : e.ends) {
        EndNote note;
        while (ring.pop(&note)) {
            ObjectPtr o = lookupLocked(e, note.handle);
            if (!o || o->playEpoch != note.epoch) {
                continue;
            }
            changed = true;
            o->playing = false;
            detachFromParentLocked(e, o);
            if (note.free) {
                Freed f;
                if (freeLocked(e, note.handle, f)) {
                    frees.push_back(std::move(f));
                }
            }
        }
    }
    if (changed) {
        publishLocked(e);
    }
}

bool endsPending(Engine& e)
{
    return std::any_of(e.ends.begin(), e.ends.end(), [](const EndRing& r) { return !r.empty(); });
}

// Control side: settles what periods ended before looking at the channels.
Engine& settledEngine()
{
    Engine& e = engine();
    if (endsPending(e)) {
        std::vector<Freed> frees;
        {
            std::lock_guard<std::mutex> lock(e.mutex);
            settleLocked(e, frees);
        }
        for (const Freed& f : frees) {
            finishFree(f);
        }
    }
    return e;
}

// After a period that ended channels: settles them at once when nobody holds the engine mutex
// (so an auto-freed channel's free sync follows its end), else the next control call does. The
// period never waits for the mutex: the frees are made under the one try_lock.
void settleFromPeriod(Engine& e)
{
    if (!endsPending(e) || !e.mutex.try_lock()) {
        return;
    }
    thread_local std::vector<Freed> frees;
    frees.clear();
    settleLocked(e, frees);
    e.mutex.unlock();
    for (const Freed& f : frees) {
        finishFree(f);
    }
    frees.clear(); // drops the last references outside the mutex
}

ObjectPtr lookup(Handle h)
{
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return lookupLocked(e, h);
}

// Removes the object from the table and its mixer; waits for a data callback in flight unless it
// is this thread's; fires the freed syncs. Returns false for an unknown handle.
bool freeObject(Handle h)
{
    Engine& e = engine();
    Freed f;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        if (!freeLocked(e, h, f)) {
            return false;
        }
        publishLocked(e);
    }
    finishFree(f);
    return true;
}

void queueSyncs(
    const Snapshot& s, const Snapshot::Node& n, int type, std::uint32_t data, std::vector<Event>& events)
{
    for (std::size_t i = n.firstSync; i < n.firstSync + n.syncCount; ++i) {
        const Sync& sync = s.syncs[i];
        if (sync.type == type) {
            events.push_back(Event { sync.proc, sync.id, n.object->handle, data, sync.user });
        }
    }
}

// Takes a volume set or slide the control side made since the last period.
void applyVolumeCommand(Object& o, const Snapshot::Node& n)
{
    if (n.volumeSeq == o.appliedVolumeSeq) {
        return;
    }
    o.appliedVolumeSeq = n.volumeSeq;
    if (!n.volume.slide) {
        o.volume = n.volume.value;
        o.sliding = false;
        o.slideEnds = false;
        return;
    }
    o.volume = n.volume.from;
    o.sliding = true;
    o.slideEnds = n.volume.ends;
    o.slideTarget = n.volume.value;
    o.slideLeft = n.volume.samples;
    o.slideStep = (static_cast<double>(n.volume.value) - o.volume) / static_cast<double>(n.volume.samples);
}

// Per-frame volumes of the next `frames` frames, advancing the slide. Returns true when a slide
// to -1 arrived (the channel ends).
bool takeVolumes(const Snapshot& s, const Snapshot::Node& n, int frames, std::vector<float>& gains,
    std::vector<Event>& events)
{
    Object& o = *n.object;
    applyVolumeCommand(o, n);
    gains.resize(static_cast<std::size_t>(frames));
    bool ends = false;
    for (int i = 0; i < frames; ++i) {
        if (o.sliding) {
            --o.slideLeft;
            if (o.slideLeft <= 0) {
                o.volume = o.slideTarget;
                o.sliding = false;
                queueSyncs(s, n, syncSlide, attributeVolume, events);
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
    o.volumeNow = o.volume;
    return ends;
}

bool pullChannel(const Snapshot& s, const Snapshot::Node& n, float* out, int frames);

// Pulls `frames` frames of the node's channel into its own Rendered and takes its volumes.
void renderNode(const Snapshot& s, std::size_t index, int frames)
{
    const Snapshot::Node& n = s.nodes[index];
    Object& o = *n.object;
    Rendered& r = o.rendered;
    const std::size_t want = static_cast<std::size_t>(frames) * static_cast<std::size_t>(o.channels);
    r.buffer.resize(want);
    std::fill(r.buffer.begin(), r.buffer.end(), 0.0f);
    if (o.rtEnded || !tryBeginCall(o)) {
        return;
    }
    bool ended = false;
    {
        CallbackScope scope(&o);
        ended = pullChannel(s, n, r.buffer.data(), frames);
    }
    bool slideEnded = false;
    if (o.kind == Kind::Mixer) {
        r.gains.resize(static_cast<std::size_t>(frames));
        std::fill(r.gains.begin(), r.gains.end(), 1.0f); // applied before its DSP
    } else {
        slideEnded = takeVolumes(s, n, frames, r.gains, r.events);
    }
    endCall(o);
    if (o.freed) {
        return;
    }
    if (ended || slideEnded) {
        o.rtEnded = true;
        if (n.inMixer) {
            queueSyncs(s, n, mixerSyncEnd, 0, r.events);
        }
        r.ended = true;
        r.free = (n.mixerFlags & mixerFlagAutoFree) || slideEnded;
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

int semWait(sem_t* s)
{
    int rc;
    while ((rc = sem_wait(s)) != 0 && errno == EINTR) { }
    return rc;
}

// Threads that pull the sources of a mixer side by side, the mixing thread among them. One job
// at a time; a pull from inside a job (a mixer in a mixer), or while another job runs, stays on
// its own thread. Workers wake on semaphores: no mutex on the way.
class PullPool {
public:
    PullPool()
    {
        sem_init(&_work, 0, 0);
        sem_init(&_done, 0, 0);
    }

    template <typename Job> void run(int count, int threads, Job& job)
    {
        if (threads <= 1 || count <= 1 || t_inPool || _running.exchange(true)) {
            for (int i = 0; i < count; ++i) {
                job(i);
            }
            return;
        }
        t_inPool = true;
        _call = [](void* context, int i) { (*static_cast<Job*>(context))(i); };
        _context = &job;
        _count = count;
        _next = 0;
        const int helpers = std::min(threads, count) - 1;
        while (_workers < helpers) {
            std::thread([this] { workerLoop(); }).detach(); // they live as long as the process
            ++_workers;
        }
        for (int h = 0; h < helpers; ++h) {
            sem_post(&_work);
        }
        for (int i; (i = _next.fetch_add(1)) < count;) {
            job(i);
        }
        for (int h = 0; h < helpers; ++h) {
            semWait(&_done);
        }
        t_inPool = false;
        _running = false;
    }

private:
    void workerLoop()
    {
        t_inPool = true;
        for (;;) {
            semWait(&_work);
            {
                ProbeScope probe;
                for (int i; (i = _next.fetch_add(1)) < _count;) {
                    _call(_context, i);
                }
            }
            sem_post(&_done);
        }
    }

    static thread_local bool t_inPool;
    std::atomic<bool> _running { false };
    sem_t _work;
    sem_t _done;
    void (*_call)(void*, int) = nullptr;
    void* _context = nullptr;
    int _count = 0;
    std::atomic<int> _next { 0 };
    int _workers = 0;
};

thread_local bool PullPool::t_inPool = false;

PullPool& pullPool()
{
    static PullPool* pool = new PullPool;
    return *pool;
}

// Fills `frames` frames of the channel's own format. Returns true when the channel ended. The
// caller holds the channel's callback flag.
bool pullChannel(const Snapshot& s, const Snapshot::Node& n, float* out, int frames)
{
    Object& o = *n.object;
    const std::size_t want = static_cast<std::size_t>(frames) * static_cast<std::size_t>(o.channels);
    switch (o.kind) {
    case Kind::Stream: {
        const std::size_t granule = static_cast<std::size_t>(std::max(1, o.granule.load()));
        const std::size_t channels = static_cast<std::size_t>(o.channels);
        bool ended = false;
        while (o.pending.size() < want && !ended) {
            const std::size_t missing = (want - o.pending.size()) / channels;
            const std::size_t ask = ((missing + granule - 1) / granule) * granule * channels;
            o.scratch.resize(ask);
            std::fill(o.scratch.begin(), o.scratch.end(), 0.0f);
            const std::uint32_t result = o.streamProc(
                o.handle, o.scratch.data(), static_cast<std::uint32_t>(ask * sizeof(float)), o.user);
            if (o.freed) {
                return false;
            }
            ended = (result & streamEnd) != 0;
            const std::size_t got = std::min<std::size_t>((result & ~streamEnd) / sizeof(float), ask);
            // A short answer plays the rest as silence; the stream keeps its place.
            o.pending.insert(o.pending.end(), o.scratch.begin(),
                o.scratch.begin() + static_cast<std::ptrdiff_t>(ended ? got : ask));
        }
        const std::size_t take = std::min(want, o.pending.size());
        std::copy(o.pending.begin(), o.pending.begin() + static_cast<std::ptrdiff_t>(take), out);
        std::fill(out + take, out + want, 0.0f);
        o.pending.erase(o.pending.begin(), o.pending.begin() + static_cast<std::ptrdiff_t>(take));
        return ended && o.pending.empty();
    }
    case Kind::SampleChannel:
    case Kind::Music: {
        const bool loop = (o.flags & flagLoop) != 0;
        const std::vector<float>& data = *o.data;
        std::size_t written = 0;
        while (written < want) {
            if (o.position >= data.size()) {
                if (!loop || data.empty()) {
                    break;
                }
                o.position = 0;
            }
            const std::size_t count = std::min(want - written, data.size() - o.position);
            std::copy(data.begin() + static_cast<std::ptrdiff_t>(o.position),
                data.begin() + static_cast<std::ptrdiff_t>(o.position + count), out + written);
            written += count;
            o.position += count;
        }
        std::fill(out + written, out + want, 0.0f);
        return !loop && o.position >= data.size();
    }
    case Kind::Mixer: {
        std::fill(out, out + want, 0.0f);
        const std::size_t* kids = s.children.data() + n.firstChild;
        // Pulled side by side, summed in source order.
        auto job = [&](int i) { renderNode(s, kids[i], frames); };
        pullPool().run(static_cast<int>(n.childCount), o.mixerThreads.load(), job);
        for (std::size_t i = 0; i < n.childCount; ++i) {
            const Object& child = *s.nodes[kids[i]].object;
            addRendered(child.rendered, child.channels, out, o.channels, frames);
        }
        std::vector<float>& gains = o.rendered.gains;
        takeVolumes(s, n, frames, gains, o.rendered.events);
        for (int i = 0; i < frames; ++i) {
            for (int c = 0; c < o.channels; ++c) {
                out[i * o.channels + c] *= gains[static_cast<std::size_t>(i)];
            }
        }
        for (std::size_t d = n.firstDsp; d < n.firstDsp + n.dspCount; ++d) {
            const Dsp& dsp = s.dsps[d];
            dsp.proc(dsp.id, o.handle, out, static_cast<std::uint32_t>(want * sizeof(float)), dsp.user);
            if (o.freed) {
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
    ProbeScope probe;
    Engine& e = engine();
    std::fill(stereo, stereo + frames * 2, 0.0f);
    {
        SnapshotReader reader(e, playbackReader);
        const Snapshot& s = *reader;
        if (!s.playbackOpen || s.playbackSession != session) {
            return;
        }
        for (const Snapshot::Node& n : s.nodes) {
            Rendered& r = n.object->rendered;
            r.valid = false;
            r.ended = false;
            r.events.clear();
        }
        for (std::size_t top : s.tops) {
            renderNode(s, top, frames);
            const Object& o = *s.nodes[top].object;
            addRendered(o.rendered, o.channels, stereo, 2, frames);
        }
        for (const Snapshot::Node& n : s.nodes) {
            for (const Event& ev : n.object->rendered.events) {
                if (n.object->freed) {
                    break; // freed meanwhile (by a control call or an earlier sync): no call after free
                }
                ev.proc(ev.sync, ev.channel, ev.data, ev.user);
            }
        }
        for (const Snapshot::Node& n : s.nodes) {
            const Object& o = *n.object;
            if (o.rendered.ended) {
                e.ends[playbackReader].push(EndNote { o.handle, o.playEpoch.load(), o.rendered.free });
            }
        }
    }
    settleFromPeriod(e);
}

void deliverCapture(std::uint64_t session, const float* mono, int frames)
{
    ProbeScope probe;
    Engine& e = engine();
    {
        SnapshotReader reader(e, captureReader);
        const Snapshot& s = *reader;
        if (!s.captureOpen || s.captureSession != session) {
            return;
        }
        for (Object* r : s.records) {
            if (r->rtEnded || !tryBeginCall(*r)) {
                continue;
            }
            const std::size_t granule = static_cast<std::size_t>(std::max(1, r->granule.load()));
            CallbackScope scope(r);
            r->recordBuffer.insert(r->recordBuffer.end(), mono, mono + frames);
            std::size_t used = 0;
            while (r->recordBuffer.size() - used >= granule) {
                const bool more = r->recordProc(r->handle, r->recordBuffer.data() + used,
                    static_cast<std::uint32_t>(granule * sizeof(float)), r->user);
                used += granule;
                if (!more || r->freed) {
                    r->rtEnded = true;
                    e.ends[captureReader].push(EndNote { r->handle, r->playEpoch.load(), false });
                    break;
                }
            }
            r->recordBuffer.erase(
                r->recordBuffer.begin(), r->recordBuffer.begin() + static_cast<std::ptrdiff_t>(used));
            endCall(*r);
        }
    }
    settleFromPeriod(e);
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
                for (const Sync& s : o->syncs) {
                    if (s.type == syncDeviceFail) {
                        events.push_back(Event { s.proc, s.id, o->handle, 0, s.user });
                    }
                }
            }
        }
        publishLocked(e);
    }
    FLOG_WARNING << "audio device lost" << flog::field("direction", output ? "playback" : "capture");
    for (const Event& ev : events) {
        ev.proc(ev.sync, ev.channel, ev.data, ev.user);
    }
}

// Rebuilds the device lists; numbers of devices seen before are kept. Under the engine mutex.
void refreshDevicesLocked(Engine& e)
{
    std::vector<BackendDevice> sinks;
    std::vector<BackendDevice> sources;
    e.serverReachable = e.backend->enumerate(sinks, sources);
    if (e.playbackDevices.empty()) {
        e.playbackDevices.push_back(DeviceInfo { noSoundDeviceName, "", deviceEnabled });
        e.playbackDevices.push_back(DeviceInfo { defaultDeviceName, "", deviceEnabled | deviceDefault });
        e.captureDevices.push_back(DeviceInfo { defaultDeviceName, "", deviceEnabled | deviceDefault });
    }
    auto merge
        = [](std::vector<DeviceInfo>& list, std::size_t firstReal, const std::vector<BackendDevice>& now) {
              for (std::size_t i = firstReal; i < list.size(); ++i) {
                  list[i].flags &= ~(deviceEnabled | deviceDefault);
              }
              for (const BackendDevice& d : now) {
                  auto it = std::find_if(list.begin() + static_cast<std::ptrdiff_t>(firstReal), list.end(),
                      [&](const DeviceInfo& known) { return known.driver == d.driver; });
                  if (it == list.end()) {
                      list.push_back(DeviceInfo { d.name, d.driver, 0 });
                      it = list.end() - 1;
                  }
                  it->name = d.name;
                  it->flags = deviceEnabled | d.flags;
              }
          };
    if (e.serverReachable) {
        merge(e.playbackDevices, 2, sinks);
        merge(e.captureDevices, 1, sources);
        // The capture "Default" records from the server's default source, which on a server
        // without a microphone is a playback device's monitor: it is usable only while a listed
        // source (not a monitor) is there, so such a server offers no capture device at all.
        const bool realSource = std::any_of(e.captureDevices.begin() + 1, e.captureDevices.end(),
            [](const DeviceInfo& d) { return (d.flags & deviceEnabled) && !(d.flags & deviceNotListed); });
        DeviceInfo& captureDefault = e.captureDevices[captureDeviceDefault];
        const std::uint32_t before = captureDefault.flags;
        captureDefault.flags = realSource ? (before | deviceEnabled) : (before & ~deviceEnabled);
        if (captureDefault.flags != before) {
            FLOG_INFO << "capture default device" << flog::field("usable", realSource ? "yes" : "no");
        }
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
    if (e.playbackDevices.empty()
        || device >= (playback ? static_cast<int>(e.playbackDevices.size())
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
    if (kind != Kind::Record) {
        // Every channel that plays renders into these; a period must not grow them.
        o->rendered.buffer.reserve(reservedSamples);
        o->rendered.gains.reserve(reservedSamples);
    }
    if (kind == Kind::Stream) {
        o->pending.reserve(reservedSamples);
        o->scratch.reserve(reservedSamples);
    } else if (kind == Kind::Record) {
        o->recordBuffer.reserve(reservedSamples);
    }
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
        publishLocked(e);
    }
    auto lost = [output, session] { deviceLost(output, session); };
    const int result = output
        ? e.backend->openPlayback(
            driver, device == playbackDeviceNoSound,
            [session](float* stereo, int frames) { renderPeriod(session, stereo, frames); }, lost)
        : e.backend->openCapture(
            driver, [session](const float* mono, int frames) { deliverCapture(session, mono, frames); },
            lost);
    if (result != errorNone) {
        std::lock_guard<std::mutex> lock(e.mutex);
        e.of(output).open = false;
        e.of(output).device = -1;
        publishLocked(e);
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
        publishLocked(e);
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

void setRealtimeProbe(RealtimeProbe probe)
{
    g_probe = probe;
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
    Engine& e = settledEngine();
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
    Engine& e = settledEngine();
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

bool drainDevice()
{
    Engine& e = settledEngine();
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        if (!e.playback.open) {
            return fail(errorNotInitialised);
        }
    }
    return e.backend->drainPlayback() ? ok() : fail(errorDevice);
}

bool getInfo(PlaybackInfo* info)
{
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (!e.playback.open) {
        return fail(errorNotInitialised);
    }
    if (info) {
        *info = PlaybackInfo {};
        info->latencyMs = 60;
    }
    return ok();
}

bool isStarted()
{
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.playback.open;
}

int currentDevice()
{
    Engine& e = settledEngine();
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
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.capture.open;
}

Handle recordStart(int freq, int channels, RecordProc proc, void* user)
{
    Engine& e = settledEngine();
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
    Engine& e = settledEngine();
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
    startPlayingLocked(*c);
    m->sources.push_back(c);
    publishLocked(e);
    return ok();
}

bool mixerRemoveChannel(Handle channel)
{
    Engine& e = settledEngine();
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
    publishLocked(e);
    return ok();
}

Handle channelSetSync(Handle channel, int type, SyncProc proc, void* user)
{
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return failHandle(errorHandle);
    }
    if (!proc || (type != syncSlide && type != syncFree && type != syncDeviceFail && type != mixerSyncEnd)) {
        return failHandle(errorParameter);
    }
    const Handle id = e.nextSync++;
    c->syncs.push_back(Sync { id, type, proc, user });
    publishLocked(e);
    t_error = errorNone;
    return id;
}

Handle mixerChannelSetSync(Handle channel, int type, SyncProc proc, void* user)
{
    return channelSetSync(channel, type, proc, user);
}

bool channelRemoveSync(Handle channel, Handle sync)
{
    Engine& e = settledEngine();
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
    publishLocked(e);
    return ok();
}

Handle channelSetDsp(Handle channel, DspProc proc, void* user)
{
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c) || c->kind != Kind::Mixer) {
        return failHandle(errorHandle);
    }
    if (!proc) {
        return failHandle(errorParameter);
    }
    const Handle id = e.nextSync++;
    c->dsps.push_back(Dsp { id, proc, user });
    publishLocked(e);
    t_error = errorNone;
    return id;
}

bool channelSetAttribute(Handle channel, int attribute, float value)
{
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return fail(errorHandle);
    }
    switch (attribute) {
    case attributeVolume:
        c->volumeCommand = VolumeCommand { false, std::max(0.0f, value), 0, false, 0.0f };
        ++c->volumeSeq;
        c->volumeNow = c->volumeCommand.value;
        publishLocked(e);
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
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return fail(errorHandle);
    }
    float v = 0.0f;
    switch (attribute) {
    case attributeVolume:
        v = c->volumeNow;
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
    Engine& e = settledEngine();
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
    c->volumeCommand = VolumeCommand { true, target, samples, ends, c->volumeNow };
    ++c->volumeSeq;
    publishLocked(e);
    return ok();
}

bool channelPlay(Handle channel, bool restart)
{
    Engine& e = settledEngine();
    ObjectPtr c;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        c = lookupLocked(e, channel);
        if (!isChannel(c)) {
            return fail(errorHandle);
        }
        if (c->kind == Kind::Record) {
            startPlayingLocked(*c);
            publishLocked(e);
            return ok();
        }
        if (!e.playback.open) {
            return fail(errorNotInitialised);
        }
        if (c->flags & flagDecode) {
            return fail(errorNotAvailable);
        }
        if (restart && (c->kind == Kind::SampleChannel || c->kind == Kind::Music)) {
            // Before it plays again: the next period starts from the beginning.
            if (beginCall(*c)) {
                c->position = 0;
                endCall(*c);
            }
        }
        startPlayingLocked(*c);
        publishLocked(e);
    }
    return ok();
}

bool channelStop(Handle channel)
{
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        return fail(errorHandle);
    }
    c->playing = false;
    publishLocked(e);
    return ok();
}

int channelIsActive(Handle channel)
{
    Engine& e = settledEngine();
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
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        t_error = errorHandle;
        return dataError;
    }
    c->flags = (c->flags & ~mask) | (flags & mask);
    publishLocked(e);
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
    if (!beginCall(*c)) {
        t_error = errorHandle;
        return dataError;
    }
    struct Release {
        Object& o;
        ~Release() { endCall(o); }
    } release { *c };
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

bool channelGetInfo(Handle channel, ChannelInfo* info)
{
    Engine& e = settledEngine();
    std::lock_guard<std::mutex> lock(e.mutex);
    ObjectPtr c = lookupLocked(e, channel);
    if (!isChannel(c)) {
        t_error = errorHandle;
        return false;
    }
    if (!info) {
        t_error = errorParameter;
        return false;
    }
    info->freq = mixRate;
    info->channels = c->channels;
    t_error = errorNone;
    return true;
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
    if (freq != mixRate || channels < 1 || channels > 2 || bytes == 0
        || bytes % (sizeof(float) * static_cast<std::uint32_t>(channels)) != 0) {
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
    Engine& e = settledEngine();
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
    Engine& e = settledEngine();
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

bool appCaptureAvailable()
{
    Engine& e = settledEngine();
    return e.backend->appCaptureAvailable() ? ok() : fail(errorNotAvailable);
}

Handle appCaptureStart(int pid, bool includeTree, AppCaptureProc proc, AppCaptureFailProc failed, void* user)
{
    if (!proc || pid <= 0) {
        return failHandle(errorParameter);
    }
    Engine& e = settledEngine();
    auto capture = std::make_shared<Engine::AppCapture>();
    capture->proc = proc;
    capture->failed = failed;
    capture->user = user;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        capture->handle = e.nextAppCapture++;
    }
    // The back end's callbacks hold the record: it outlives them even when a capture stops
    // from inside its own callback.
    int id = 0;
    const int result = e.backend->openAppCapture(
        AppCaptureTarget { pid, includeTree },
        [capture](const float* stereo, int frames) { capture->proc(capture->handle, stereo, frames, capture->user); },
        [capture] {
            if (capture->failed) {
                capture->failed(capture->handle, capture->user);
            }
        },
        &id);
    if (result != errorNone) {
        return failHandle(result);
    }
    capture->backendId = id;
    std::lock_guard<std::mutex> lock(e.mutex);
    e.appCaptures.push_back(capture);
    t_error = errorNone;
    return capture->handle;
}

bool appCaptureStop(Handle handle)
{
    Engine& e = settledEngine();
    std::shared_ptr<Engine::AppCapture> capture;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        auto it = std::find_if(e.appCaptures.begin(), e.appCaptures.end(),
            [handle](const std::shared_ptr<Engine::AppCapture>& c) { return c->handle == handle; });
        if (it == e.appCaptures.end()) {
            return fail(errorHandle);
        }
        capture = *it;
        e.appCaptures.erase(it);
    }
    e.backend->closeAppCapture(capture->backendId);
    return ok();
}

} // namespace audioengine
