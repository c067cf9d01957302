// The system sound share on the null engine: the /proc parent reader, which application streams
// a capture takes, the worker's states and blocks (start, pause, resume, stop, a lost sound
// system, a stop while the start is still in progress) and the QML element around it.

#include <cmath>
#include <mutex>

#include <QPointer>
#include <QSignalSpy>
#include <QThread>
#include <gtest/gtest.h>

#include <unistd.h>

#include "audio/bass_audio_backend.h"
#include "audio/system_audio_capture.h"
#include "audio/system_audio_capture_pulse.h"
#include "audioengine/engine.h"
#include "audioengine/null_backend_control.h"
#include "audioengine/process_tree.h"
#include "log_capture.h"
#include "spin_until.h"
#include "video/window_system_interface.h"

namespace ae = audioengine;
namespace at = audioengine::testing;
using Worker = SystemAudioCapturePulse;

namespace {

// 960 frames are 20 ms at 48 kHz. A stereo block of one period therefore holds 1920 samples, hence
// the many factors of 2 below.
constexpr int period = 960;

// Stereo frames of one value.
std::vector<float> level(float value, int frames)
{
    // Left and right are interleaved, so a frame takes two values.
    return std::vector<float>(static_cast<std::size_t>(frames) * 2, value);
}

// A window system of the test's own: windows with their process, visibility, desktop and kind;
// installed for the life of the object.
class FakeWindows : public WindowSystemInterface {
public:
    // The defaults describe an ordinary application window. The rows of a test fill the fields by
    // position, so a new field belongs at the end.
    struct Window {
        WId id;
        ProcessId processId;
        bool visible = true;
        bool cloaked = false;
        bool appWindow = true;
    };
    explicit FakeWindows(std::vector<Window> windows)
        : _windows(std::move(windows))
    {
        // There is a single slot for the test instance and the destructor sets it to null instead
        // of restoring an earlier one, so two of these objects must not overlap in time.
        WindowSystemInterface::setInstanceForTesting(this);
    }
    ~FakeWindows() override { WindowSystemInterface::setInstanceForTesting(nullptr); }

    // An unknown window and a window without a known process both give 0, which callers have to
    // treat as no process.
    ProcessId getWindowProcessId(WId w) override { return find(w) ? find(w)->processId : 0; }
    QString getProcessFileName(ProcessId) override { return {}; }
    QString getAppDescription(const QString&) override { return {}; }
    QRect getWindowRect(WId) override { return {}; }
    QString getWindowTitle(WId) override { return {}; }
    // A file manager's class on another system: it must not count here.
    QString getWindowClassName(WId w) override
    {
        return find(w) ? QStringLiteral("CabinetWClass") : QString();
    }
    bool isWindowCloaked(WId w) override { return find(w) && find(w)->cloaked; }
    bool isWindowMinimized(WId) override { return false; }
    bool isAppWindow(WId w) override { return find(w) && find(w)->appWindow; }
    bool isPopupWindow(WId) override { return false; }
    bool isDesktopOrDock(WId) override { return false; }
    WId getParentWindow(WId) override { return 0; }
    QList<WId> topLevelWindows() override
    {
        QList<WId> ids;
        for (const Window& w : _windows) {
            ids << w.id;
        }
        return ids;
    }
    QList<WId> stackingOrder() override { return topLevelWindows(); }
    bool isWindow(WId w) override { return find(w) != nullptr; }
    bool isWindowVisible(WId w) override { return find(w) && find(w)->visible; }
    WId windowUnderPointer() override { return 0; }

private:
    // Returns a pointer into the vector, or null for an unknown id. The pointer stays valid
    // because the vector is not changed after construction.
    const Window* find(WId w) const
    {
        for (const Window& window : _windows) {
            if (window.id == w) {
                return &window;
            }
        }
        return nullptr;
    }
    std::vector<Window> _windows;
};

// What the worker emitted, in order, from whichever thread.
struct Events {
    // Guards both lists. The worker may emit on its own thread while the test reads, so a test
    // that looks at them directly has to take this lock too.
    std::mutex mutex;
    std::vector<AudioData> blocks;
    std::vector<std::string> emitted; // "started", "stopped", "hasError", "block"

    // The direct connections run in the emitting thread at the moment of the signal, which keeps
    // blocks and signals in their true order and needs no event loop. They hold a plain pointer to
    // this object, so it has to exist for as long as the worker emits.
    void watch(Worker* worker)
    {
        QObject::connect(
            worker, &AudioSource::audioDataOut, worker,
            [this](AudioData b) {
                std::lock_guard<std::mutex> lock(mutex);
                blocks.push_back(b);
                emitted.push_back("block");
            },
            Qt::DirectConnection);
        for (auto [signal, name] : { std::pair { &Worker::started, "started" },
                 std::pair { &Worker::stopped, "stopped" }, std::pair { &Worker::hasError, "hasError" } }) {
            // Copied into a variable of its own because a lambda cannot capture a structured
            // binding before C++20.
            const std::string text = name;
            QObject::connect(
                worker, signal, worker,
                [this, text] {
                    std::lock_guard<std::mutex> lock(mutex);
                    emitted.push_back(text);
                },
                Qt::DirectConnection);
        }
    }
    // Swapping under the lock hands over everything so far and leaves an empty list, so the next
    // call returns just what came since. The "block" entries in the other list stay until
    // takeSignals() is called.
    std::vector<AudioData> takeBlocks()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<AudioData> out;
        out.swap(blocks);
        return out;
    }
    std::vector<std::string> takeSignals()
    {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> out;
        out.swap(emitted);
        return out;
    }
};

class NullCapture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { at::useNullBackend(); }
    void SetUp() override
    {
        at::NullScript script;
        // Scripted processes: 10 with its child 11 and grandchild 12; 20 elsewhere; 30 a child
        // of this test (the client's own tree).
        script.processParents = { { 10, 1 }, { 11, 10 }, { 12, 11 }, { 20, 1 }, { 30, getpid() } };
        // Replaces the whole script, so a test that turned application capture off does not affect
        // the next one.
        at::setScript(script);
    }
    void TearDown() override
    {
        // A test may have removed some of its streams already, so an id can be removed a second
        // time here.
        for (int id : streams) {
            at::removeApplicationStream(id);
        }
        // If a test ends early while starts are held, a later capture would wait for a release
        // that does not come.
        at::holdAppCaptureStarts(false);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Remembers the id for TearDown, so a test does not have to remove its streams on every way
    // out.
    int stream(int pid)
    {
        streams.push_back(at::addApplicationStream(pid));
        return streams.back();
    }
    std::vector<int> streams;
};

} // namespace

// A process name may itself contain blanks and parentheses, so the fields can be counted only from
// the last closing one. In "8 (x) S 1 2) S 42 0 0" the name is "x) S 1 2", and the parent is 42,
// not 1.
TEST(ProcStat, TheParentIsReadPastTheLastParenthesis)
{
    struct Row {
        const char* name;
        // Passed on as pointer and length, so the parser has to stop at the given size and cannot
        // count on a line end.
        std::string bytes;
        int parent;
    };
    // 0 is a real answer, the parent of pid 1, so failure is reported as -1. Anything but plain
    // digits that fit an int counts as failure, a sign or trailing letters included.
    const Row rows[] = {
        { "plain", "1234 (paplay) S 99 1234 1234 0 -1 4194304\n", 99 },
        { "blank and parenthesis in the name", "77 (a) b (c) R 5 6 7\n", 5 },
        { "name that looks like fields", "8 (x) S 1 2) S 42 0 0\n", 42 },
        { "no line end", "8 (x) S 3", 3 },
        { "pid 0 as parent", "1 (init) S 0 1 1", 0 },
        { "no closing parenthesis", "8 (x S 3 4", -1 },
        { "no opening parenthesis", "8 x) S 3 4", -1 },
        { "nothing after the name", "8 (x)", -1 },
        { "no state", "8 (x)  ", -1 },
        { "no parent", "8 (x) S", -1 },
        { "parent not a number", "8 (x) S abc 1", -1 },
        { "parent with a sign", "8 (x) S -1 1", -1 },
        { "parent with trailing letters", "8 (x) S 12ab 1", -1 },
        { "parent beyond an int", "8 (x) S 99999999999 1", -1 },
        { "empty", "", -1 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ae::parseProcStatParent(row.bytes.data(), row.bytes.size()), row.parent);
    }
    // Besides the fixed texts, the reader is checked on the live /proc entry of this test, whose
    // parent the system call knows as well.
    EXPECT_EQ(ae::processParent(getpid()), getppid());
    EXPECT_EQ(ae::processParent(-5), -1);
}

// The walk goes from a process up through its parents until it meets the target: 12, 11, 10 is
// inside the tree of 10, while 20, 1 runs out at an unknown parent. Including and excluding are
// exact opposites, so every stream is taken by one of the two.
TEST(ProcessTree, IncludeTakesTheTreeAndExcludeEverythingElse)
{
    // 40 and 41 name each other as parent. A walk without a limit or a check for loops would not
    // return from them.
    const std::map<int, int> parents
        = { { 10, 1 }, { 11, 10 }, { 12, 11 }, { 20, 1 }, { 40, 41 }, { 41, 40 } };
    // Gives -1 for a process that is not in the table, as the real lookup does when a parent
    // cannot be read.
    const ae::ParentLookup parentOf = [&parents](int pid) {
        const auto it = parents.find(pid);
        return it == parents.end() ? -1 : it->second;
    };
    struct Row {
        int pid;
        int target;
        bool inTree;
    };
    const Row rows[] = {
        { 10, 10, true }, // the target itself
        { 12, 10, true }, // a grandchild
        { 20, 10, false }, // a sibling tree
        { 1, 10, false }, // the target's parent
        { 40, 10, false }, // a parent loop ends
        { 99, 10, false }, // an unknown process
        { 0, 10, false }, // a stream without pid
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "pid " << row.pid);
        EXPECT_EQ(ae::processInTree(row.pid, row.target, parentOf), row.inTree);
        // The flag selects the mode: true takes the target's tree, false takes what lies outside
        // it. Pid 0 and the unknown 99 are therefore taken in the second mode.
        EXPECT_EQ(ae::appCaptureTakes(row.pid, row.target, true, parentOf), row.inTree);
        // Everything outside the tree, streams without a pid among them.
        EXPECT_EQ(ae::appCaptureTakes(row.pid, row.target, false, parentOf), !row.inTree);
    }
}

// Powers of two add without rounding and every subset has its own sum. 0.75 can only be 10 and 12
// together, and 0.9375 is everyone except this process and its child 30.
TEST_F(NullCapture, ACaptureMixesTheStreamsOfItsTarget)
{
    // Each process plays its own level, a power of two, so that the mix tells who was taken.
    const std::vector<std::pair<int, float>> players = { { 10, 0.5f }, { 12, 0.25f }, { 20, 0.125f },
        { 0, 0.0625f }, { getpid(), 0.03125f }, { 30, 0.015625f } };
    struct Row {
        const char* name;
        qint64 target; // 0 = every application outside the client's tree
        float mixed;
    };
    const Row rows[] = {
        { "a process and its descendants", 10, 0.5f + 0.25f },
        { "a child alone", 12, 0.25f },
        { "everything but the client's own tree", 0, 0.5f + 0.25f + 0.125f + 0.0625f },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Worker worker;
        Events events;
        events.watch(&worker);
        // Streams that start after the capture are followed too: half before, half after.
        std::vector<int> ids;
        // 10, 12 and 20 exist before the capture. The stream without a pid, this process and its
        // child 30 come afterwards, so the choice is also tested on streams that appear while
        // capturing.
        for (std::size_t i = 0; i < players.size() / 2; ++i) {
            ids.push_back(stream(players[i].first));
        }
        worker.startCapture(row.target);
        ASSERT_EQ(worker.state(), Worker::Capturing);
        worker.startCapture(row.target); // again: the same process goes on, "all" starts anew
        // Whether the second start kept the capture or replaced it, one must be open; two would
        // mean that the old one leaked.
        EXPECT_EQ(at::appCapturesOpen(), 1);
        for (std::size_t i = players.size() / 2; i < players.size(); ++i) {
            ids.push_back(stream(players[i].first));
        }
        for (std::size_t i = 0; i < players.size(); ++i) {
            // Eight periods are queued for six that are played, so no stream runs dry and lowers
            // the mix.
            at::pushApplicationAudio(ids[i], level(players[i].second, period * 8));
        }
        // The first four periods come out as one block and the other two as one block each, which
        // makes the three blocks expected below.
        at::advance(6);
        const std::vector<AudioData> blocks = events.takeBlocks();
        ASSERT_EQ(blocks.size(), 3u);
        // The first delivery fades in; from the next one the level is the mix.
        const AudioData& steady = blocks[1];
        ASSERT_EQ(steady.samples.size(), period * 2);
        EXPECT_EQ(steady.numChannels, 2);
        EXPECT_EQ(steady.sampleRate, 48000);
        EXPECT_FLOAT_EQ(steady.samples.front(), row.mixed);
        EXPECT_FLOAT_EQ(steady.samples.back(), row.mixed);
        EXPECT_TRUE(worker.requestStop());
        // Streams left over would be mixed into the next row's capture and change its sum.
        for (int id : ids) {
            at::removeApplicationStream(id);
        }
    }
    // Asked after the last worker is gone, so a capture left open by one of the rows would show up
    // here.
    EXPECT_EQ(at::appCapturesOpen(), 0);
}

// The steps are one continuous run on a single worker: each starts in the state that the one
// before left, so their order matters and a new step can shift the expectations of those after it.
TEST_F(NullCapture, BlocksFollowStartPauseResumeAndStop)
{
    Worker worker;
    Events events;
    events.watch(&worker);
    const int app = stream(10);
    worker.startCapture(10);
    // The start runs on this thread and reports before it returns. Taking the signals here also
    // removes "started" from the list compared at the end.
    EXPECT_EQ(events.takeSignals(), std::vector<std::string> { "started" });

    enum Shape { None, FadeIn, Full, FadeOut, Zeros };
    struct Step {
        const char* name;
        // The step after the fade sends pause a second time. It expects plain silence, so a
        // repeated pause must not start another fade.
        int pausedChange; // -1 none, 0 resume, 1 pause
        int periods;
        std::vector<int> blockPeriods; // the blocks that arrive, in periods of 960 frames
        Shape shape;
    };
    // Four periods, 80 ms, are collected before the first delivery. Pushing three gives no block,
    // and the fourth gives one block of 4 * 960 frames; from then on each period is delivered by
    // itself.
    const Step steps[] = {
        { "three periods are held back", -1, 3, {}, None },
        { "the fourth brings all four, faded in", -1, 1, { 4 }, FadeIn },
        { "then each period is a block", -1, 2, { 1, 1 }, Full },
        { "pausing fades the next block out", 1, 1, { 1 }, FadeOut },
        { "then silence", 1, 2, { 1, 1 }, Zeros },
        { "resuming fades in", 0, 1, { 1 }, FadeIn },
        { "and plays on", -1, 1, { 1 }, Full },
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.pausedChange >= 0) {
            worker.setPaused(step.pausedChange == 1);
        }
        // Exactly as much sound is queued as is played, so nothing is left over to blur the step
        // that follows.
        at::pushApplicationAudio(app, level(0.5f, period * step.periods));
        at::advance(step.periods);
        const std::vector<AudioData> blocks = events.takeBlocks();
        ASSERT_EQ(blocks.size(), step.blockPeriods.size());
        for (std::size_t b = 0; b < blocks.size(); ++b) {
            const QList<float>& s = blocks[b].samples;
            const qsizetype n = s.size();
            ASSERT_EQ(n, step.blockPeriods[b] * period * 2);
            switch (step.shape) {
            case FadeIn:
                EXPECT_FLOAT_EQ(s.front(), 0.0f);
                // The fade is a straight line over the whole block, whatever its length. In a
                // block of 960 frames the middle is frame 480 with 0.5 * 480 / 960 = 0.25, and in
                // the first block of 3840 frames it is frame 1920 with the same value.
                EXPECT_NEAR(s[n / 2], 0.25f, 1e-4);
                // The line reaches full level one frame after the block: the last of 960 frames
                // has 0.5 * 959 / 960 = 0.4995, hence the tolerance.
                EXPECT_NEAR(s.back(), 0.5f, 1e-3);
                EXPECT_FALSE(blocks[b].silent);
                break;
            case Full:
                EXPECT_FLOAT_EQ(s.front(), 0.5f);
                EXPECT_FLOAT_EQ(s.back(), 0.5f);
                EXPECT_FALSE(blocks[b].silent);
                break;
            case FadeOut:
                EXPECT_FLOAT_EQ(s.front(), 0.5f);
                EXPECT_NEAR(s[n / 2], 0.25f, 1e-4);
                EXPECT_NEAR(s.back(), 0.0f, 1e-3);
                break;
            case Zeros:
                EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float v) { return v == 0.0f; }));
                // The flag has to agree with the samples, so a receiver can tell silence without
                // looking through the block.
                EXPECT_TRUE(blocks[b].silent);
                break;
            case None:
                break;
            }
        }
    }
    // A stop ends with 100 ms of stereo silence, then stopped; nothing follows.
    EXPECT_TRUE(worker.requestStop());
    EXPECT_EQ(worker.state(), Worker::Stopped);
    EXPECT_EQ(at::appCapturesOpen(), 0);
    // The application goes on playing after the stop, so a block that still slipped through would
    // be counted below.
    at::pushApplicationAudio(app, level(0.5f, period * 4));
    at::advance(4);
    // Eight blocks of the steps, the final silence, then stopped.
    std::vector<std::string> expected(9, "block");
    expected.push_back("stopped");
    // The steps bring 0 + 1 + 2 + 1 + 2 + 1 + 1 = 8 blocks, and the silence is the ninth. It has
    // to come before "stopped", so that whoever reacts to that signal already has the last block.
    EXPECT_EQ(events.takeSignals(), expected);
    EXPECT_FALSE(worker.requestStop()) << "a second stop finds nothing to stop";
}

// Stopped before a single period has passed, so the one block can only be the closing silence. 100
// ms of stereo at 48 kHz are 4800 frames, or 9600 samples.
TEST_F(NullCapture, TheFinalBlockIsOneHundredMillisecondsOfSilence)
{
    Worker worker;
    Events events;
    events.watch(&worker);
    // No stream exists here: a capture starts and stops normally even when there is nothing to
    // hear.
    worker.startCapture(0);
    ASSERT_TRUE(worker.requestStop());
    const std::vector<AudioData> blocks = events.takeBlocks();
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].samples.size(), Worker::finalSilenceSamples);
    EXPECT_EQ(blocks[0].numChannels, 2);
    EXPECT_TRUE(blocks[0].silent);
    EXPECT_TRUE(
        std::all_of(blocks[0].samples.begin(), blocks[0].samples.end(), [](float v) { return v == 0.0f; }));
}

// A start that fails emits only the error, since nothing had started that could stop. A loss while
// capturing emits the error first and then "stopped". In both cases the state stays at Error until
// a stop is requested.
TEST_F(NullCapture, FailuresReportAnErrorAndAStop)
{
    struct Row {
        const char* name;
        bool offered; // the sound system offers application capture at the start
        bool loseLater; // the sound system goes away while capturing
        std::vector<std::string> emitted;
    };
    const Row rows[] = {
        { "no capture offered", false, false, { "hasError" } },
        { "the sound system goes away", true, true, { "started", "hasError", "stopped" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Works on a copy of the current script, so the process table from SetUp is kept and only
        // the one setting changes.
        at::NullScript script = at::script();
        script.offersAppCapture = row.offered;
        at::setScript(script);
        Worker worker;
        Events events;
        events.watch(&worker);
        const int app = stream(20);
        worker.startCapture(20);
        at::pushApplicationAudio(app, level(0.5f, period * 6));
        // Five periods are enough to get past the four that are held back, so in the second row
        // the sound system is lost while blocks are really flowing.
        at::advance(5);
        if (row.loseLater) {
            at::loseAppCaptures();
        }
        // Throws away what was delivered before the failure, so the check below sees only what
        // comes after it.
        events.takeBlocks();
        at::pushApplicationAudio(app, level(0.5f, period * 6));
        at::advance(5);
        EXPECT_TRUE(events.takeBlocks().empty()) << "no block after the failure";
        std::vector<std::string> emitted = events.takeSignals();
        // How many blocks came is not the point here, and their entries would hide the order of
        // the three state signals.
        emitted.erase(std::remove(emitted.begin(), emitted.end(), "block"), emitted.end());
        EXPECT_EQ(emitted, row.emitted);
        EXPECT_EQ(worker.state(), Worker::Error);
        // True in the first row as well, where no capture was ever opened: a worker in the error
        // state still counts as something to stop.
        EXPECT_TRUE(worker.requestStop()) << "a failed capture is stopped too";
        EXPECT_EQ(at::appCapturesOpen(), 0);
        script.offersAppCapture = true;
        at::setScript(script);
    }
}

// The stop is called from the test's thread while the worker lives on another. It returns false
// because nothing runs yet, but it has to be remembered, or the start would go on and leave a
// capture that nobody stops.
TEST_F(NullCapture, AStopDuringTheStartCancelsIt)
{
    struct Row {
        const char* name;
        bool startBegun; // the stop comes while the engine opens the capture, else before the start ran
    };
    for (const Row& row : { Row { "while opening", true }, Row { "before the start ran", false } }) {
        SCOPED_TRACE(row.name);
        // Created without a parent, since an object with a parent cannot be moved to another
        // thread.
        auto* worker = new Worker;
        Events events;
        events.watch(worker);
        QThread thread;
        worker->moveToThread(&thread);
        thread.start();
        if (row.startBegun) {
            // The hold has to be in place before the start is queued. Otherwise the start could
            // finish before the stop is called and the row would test an ordinary stop.
            at::holdAppCaptureStarts(true);
            // Called by name, so the method has to stay invokable with a qint64 argument; a
            // mismatch would show only at run time.
            QMetaObject::invokeMethod(worker, "startCapture", Qt::QueuedConnection, Q_ARG(qint64, 0));
            // Returns when the worker is inside the engine's open call, which is the moment the
            // stop has to hit.
            at::waitForHeldAppCaptureStart();
            EXPECT_FALSE(worker->requestStop()) << "nothing runs yet";
            at::holdAppCaptureStarts(false);
        } else {
            EXPECT_FALSE(worker->requestStop());
            QMetaObject::invokeMethod(worker, "startCapture", Qt::QueuedConnection, Q_ARG(qint64, 0));
        }
        // Once the worker's thread is past the start:
        QMetaObject::invokeMethod(
            worker, [] {}, Qt::BlockingQueuedConnection);
        EXPECT_EQ(at::appCapturesOpen(), 0);
        const int app = stream(20);
        // Sound is offered and played although no capture should be open, so a start that was not
        // cancelled would give itself away with a block.
        at::pushApplicationAudio(app, level(0.5f, period * 6));
        at::advance(6);
        const std::vector<std::string> emitted = events.takeSignals();
        EXPECT_EQ(std::count(emitted.begin(), emitted.end(), "started"), 0);
        EXPECT_EQ(std::count(emitted.begin(), emitted.end(), "block"), 0);
        // The two rows end differently: a start cancelled while opening had already begun and goes
        // to Stopped, while one cancelled beforehand leaves the worker as it was created.
        EXPECT_EQ(worker->state(), row.startBegun ? Worker::Stopped : Worker::NotSetUp);
        QThread* here = QThread::currentThread();
        // An object can be moved only from the thread it lives on, so the worker is brought back
        // by a call that runs over there. The blocking call needs the worker on another thread; on
        // this one it would wait for itself.
        QMetaObject::invokeMethod(
            worker, [worker, here] { worker->moveToThread(here); }, Qt::BlockingQueuedConnection);
        delete worker;
        thread.quit();
        // Destroying a QThread that is still running aborts the program, so its end is awaited
        // before the variable goes out of scope.
        thread.wait();
    }
}

TEST_F(NullCapture, TheElementRunsOneWorkerPerStartOnItsOwnThread)
{
    // Sent on the worker's thread, where the media drives the back end. Declared before the back
    // end, so they outlive its last delivery even when an assertion ends the test early.
    std::mutex mutex;
    std::vector<AudioData> upstream;
    BassAudioBackend backend; // no microphone: media blocks drive the upstream
    QObject::connect(
        &backend, &BassAudioBackend::audioDataOut, &backend,
        [&](AudioData b) {
            std::lock_guard<std::mutex> lock(mutex);
            upstream.push_back(b);
        },
        Qt::DirectConnection);
    SystemAudioCapture capture;
    EXPECT_TRUE(capture.isFeatureAvailable());
    QSignalSpy running(&capture, &SystemAudioCapture::runningChanged);
    QSignalSpy errors(&capture, &SystemAudioCapture::hasErrorChanged);

    const int app = stream(20);
    capture.startSystemCapture();
    // The type is set by the call itself, while running follows once the worker's thread has
    // opened the capture. That is why the one is compared directly and the other awaited.
    EXPECT_EQ(capture.type(), SystemAudioCapture::AllApplications);
    ASSERT_TRUE(spinUntil([&] { return capture.running(); }));
    Worker* first = capture.worker();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->thread()->objectName(), "SystemAudioCaptureThread");
    EXPECT_NE(first->thread(), QThread::currentThread());
    // The element's pause reaches the worker on its thread.
    capture.setPaused(true);
    // The pause is carried out on the worker's thread, so it cannot be expected to have taken
    // effect when setPaused() returns.
    ASSERT_TRUE(spinUntil([&] { return first->isPaused(); }));
    capture.setPaused(false);
    ASSERT_TRUE(spinUntil([&] { return !first->isPaused(); }));
    at::pushApplicationAudio(app, level(0.5f, period * 12));
    at::advance(10);
    // The worker's blocks reach the back end: stereo blocks carry the application.
    ASSERT_TRUE(spinUntil([&] {
        // The back end appends on the worker's thread, so the list is locked anew for each look
        // and released between the looks.
        std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(upstream.begin(), upstream.end(), [](const AudioData& b) {
            return b.numChannels == 2 && !b.samples.isEmpty() && std::fabs(b.samples.back()) > 0.01f;
        });
    }));

    // A second start replaces the worker; the first one is gone on its thread.
    QPointer<Worker> old(first);
    // The pointer kept above turns null when the object is destroyed, so waiting for it proves
    // that the first worker was deleted and not just replaced.
    capture.startSystemCapture();
    ASSERT_TRUE(spinUntil([&] { return old.isNull() && capture.running(); }));
    EXPECT_NE(capture.worker(), nullptr);
    EXPECT_EQ(at::appCapturesOpen(), 1);

    // The sound system goes away: an error and no longer running.
    at::loseAppCaptures();
    ASSERT_TRUE(spinUntil([&] { return capture.hasError() && !capture.running(); }));
    // A start clears the error, a stop leaves no worker.
    QPointer<Worker> failed(capture.worker());
    capture.startSystemCapture();
    // The old error is cleared within the call, before the new worker reports anything.
    EXPECT_FALSE(capture.hasError());
    ASSERT_TRUE(spinUntil([&] { return capture.running(); }));
    QPointer<Worker> last(capture.worker());
    capture.stopCapture();
    // For the element the capture is over at once: it gives up its worker here, although that one
    // still has to finish on its own thread.
    EXPECT_FALSE(capture.running());
    EXPECT_EQ(capture.worker(), nullptr);
    // Its last block (the final silence) reaches the back end on its thread before it goes.
    ASSERT_TRUE(spinUntil([&] { return last.isNull() && failed.isNull(); }));
    EXPECT_EQ(capture.type(), SystemAudioCapture::NoApplication);
    ASSERT_TRUE(spinUntil([&] { return at::appCapturesOpen() == 0; }));
    EXPECT_EQ(errors.count(), 2); // set by the loss, cleared by the next start
    // Running goes on with the first start, off with the loss, on with the start after it and off
    // with the stop, which makes four. Replacing a running worker may add more, so only the lower
    // limit is fixed.
    EXPECT_GE(running.count(), 4);
    std::lock_guard<std::mutex> lock(mutex);
    upstream.clear();
}

TEST_F(NullCapture, TheProcessChecksAskTheWindowSystem)
{
    const auto own = static_cast<WindowSystemInterface::ProcessId>(getpid());
    // Each process stands for one case. 20 has two full windows; 30 has one, beside three that
    // must not count: hidden, on another desktop and no application window. The two windows with
    // process 0 must not be taken for siblings, although their ids are equal.
    FakeWindows windows({
        { 0x100, 10 },
        { 0x200, 20 },
        { 0x201, 20 },
        { 0x300, 30 },
        { 0x301, 30, false }, // hidden
        { 0x302, 30, true, true }, // on another desktop
        { 0x303, 30, true, false, false }, // a pop-up or panel, not an application window
        { 0x400, own },
        { 0x500, 0 }, // no process known
        { 0x501, 0 },
    });
    struct Row {
        const char* name;
        // 0 means that no window is chosen, which is allowed, while an id that the window system
        // does not know is refused.
        qint64 window;
        bool allowed;
        bool multiple;
    };
    const Row rows[] = {
        { "no window", 0, true, false },
        { "an application's only window", 0x100, true, false },
        { "one of two windows of a process", 0x200, true, true },
        { "the other one", 0x201, true, true },
        { "siblings hidden, elsewhere or no application windows", 0x300, true, false },
        { "the client's own window", 0x400, false, false },
        { "a window without a known process", 0x500, false, false },
        { "not a window", 0x999, false, false },
    };
    SystemAudioCapture capture;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(capture.processIsAllowedToShareAudio(row.window), row.allowed);
        EXPECT_EQ(capture.processHasMultipleTopLevelWindows(row.window), row.multiple);
        EXPECT_FALSE(capture.processMayIncludeSoundFromOtherProcesses(row.window));
    }
}

TEST_F(NullCapture, AnApplicationCaptureTakesTheWindowsProcessTree)
{
    FakeWindows windows({ { 0x100, 10 }, { 0x500, 0 } });
    SystemAudioCapture capture;
    // 12 is a grandchild of 10 by way of 11, which has no stream itself, so the capture has to
    // follow the parents over more than one step.
    const int target = stream(10);
    const int child = stream(12);
    const int other = stream(20);
    capture.startApplicationCapture(0x100);
    EXPECT_EQ(capture.type(), SystemAudioCapture::SingleApplication);
    ASSERT_TRUE(spinUntil([&] { return capture.running(); }));
    Worker* worker = capture.worker();
    ASSERT_NE(worker, nullptr);
    Events events;
    // The worker has already started, so "started" is missed here. No block is, because the null
    // engine produces sound only when the test advances it.
    events.watch(worker);
    at::pushApplicationAudio(target, level(0.5f, period * 8));
    at::pushApplicationAudio(child, level(0.25f, period * 8));
    at::pushApplicationAudio(other, level(0.125f, period * 8));
    at::advance(6);
    // The blocks arrive on the worker's thread. The second one is needed, since the first still
    // fades in and its front sample is zero.
    ASSERT_TRUE(spinUntil([&] {
        std::lock_guard<std::mutex> lock(events.mutex);
        return events.blocks.size() >= 2;
    }));
    const std::vector<AudioData> blocks = events.takeBlocks();
    EXPECT_FLOAT_EQ(blocks[1].samples.front(), 0.5f + 0.25f) << "the process and its child, not the other";

    // The same window again: the capture starts anew with another worker.
    QPointer<Worker> first(worker);
    capture.startApplicationCapture(0x100);
    ASSERT_TRUE(spinUntil([&] { return first.isNull() && capture.running(); }));
    EXPECT_NE(capture.worker(), nullptr);
    EXPECT_EQ(at::appCapturesOpen(), 1);

    // A window without a known process cannot be captured, and neither can no window at all.
    for (qint64 window : { qint64(0x500), qint64(0) }) {
        LogCapture::instance().clear();
        // In the first round a capture is still running. The failed start has to end it as well,
        // or sound of the earlier window would go on being shared under an error.
        capture.startApplicationCapture(window);
        EXPECT_TRUE(capture.hasError());
        EXPECT_FALSE(capture.running());
        EXPECT_EQ(capture.worker(), nullptr);
        // One record for each attempt; the log is cleared at the top of the loop, so the first
        // attempt does not count for the second.
        EXPECT_EQ(LogCapture::instance().withMessage("no process known for the window").size(), 1u);
    }
    // The element has dropped its worker already, but the capture is closed on the worker's
    // thread, so this has to be awaited.
    ASSERT_TRUE(spinUntil([&] { return at::appCapturesOpen() == 0; }));
    capture.stopCapture();
    // A stop clears the error even when no worker is left to stop.
    EXPECT_FALSE(capture.hasError());
}

TEST_F(NullCapture, WhatTheElementDoesWithoutCapture)
{
    LogCapture::instance().clear();
    at::NullScript script = at::script();
    script.offersAppCapture = false;
    // Set before the element is created, so that it meets a system without application capture
    // from the beginning.
    at::setScript(script);
    SystemAudioCapture capture;
    EXPECT_FALSE(capture.isFeatureAvailable());
    capture.startSystemCapture();
    EXPECT_EQ(
        LogCapture::instance().withMessage("trying to start audio capture on unsupported system").size(), 1u);
    EXPECT_FALSE(capture.running());
    // An unsupported system is logged but is not an error state, unlike a worker whose own start
    // fails. No worker is created either.
    EXPECT_FALSE(capture.hasError());
    EXPECT_EQ(capture.worker(), nullptr);
}
