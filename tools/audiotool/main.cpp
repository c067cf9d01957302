// korvanta-audiotool: test tooling for the audio engine and the microphone chain (never
// installed with the client).
//   devices                              list the devices, then log them
//   play FILE [--device ID]              play a sound file to its end
//   record SECONDS OUT.wav [--device ID] record from a capture device
//   chain IN.wav OUT.wav [--far FAR.wav] [--stage NAME] [--modes N] [--config KEY=VALUE]...
//                                        run the microphone chain offline, sending on
//   testcall [--save OUT.wav]            the microphone test on the default devices: record 5 s,
//                                        play them back; exit 0 once it is back at rest
//   models [--watch S] [--input ID] [--output ID]
//                                        both device lists as the client sees them (rows,
//                                        defaults, mapped devices, companions), then S seconds of
//                                        changes and lost devices
//   share (--pid N|--all) SECONDS OUT.wav [--pause-at S] [--resume-at S]
//                                        capture other applications' sound (share.h)
// Exit codes: 0 done, 1 failure, 2 bad usage (naming the option), 3 device lost.

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QMetaEnum>
#include <QTimer>
#include <QVariantMap>

#include "audio/audio_device_manager.h"
#include "audio/audio_device_proxy_model.h"
#include "audio/audio_pipeline_stage.h"
#include "audio/audio_player.h"
#include "audio/bass_audio_backend.h"
#include "audio/bass_device_manager.h"
#include "audio/test_call.h"
#include "audioengine/engine.h"
#include "audioengine/sound_decoder.h"
#include "core/flog.h"
#include "shutdown/shutdown_handler.h"
#include "share.h"

namespace ae = audioengine;

namespace {

// Turns the command line into Options and passes it to one run function, whose return value
// becomes the exit code. Playing and recording block on a Waiter that engine callbacks signal. The
// offline chain feeds a file through the client's backend block by block and keeps what a tap
// hands back. The models and testcall commands build a ShutdownHandler and an AudioDeviceManager
// on it, run the Qt event loop, and leave through shutDown() while both objects still exist. The
// share command skips this option parsing and does its own in runShare().
constexpr int exitFailure = 1;
constexpr int exitUsage = 2;
constexpr int exitDeviceLost = 3;
// Samples in one mono block of the offline chain: 960 at 48 kHz is 20 ms.
constexpr int frame = 960;

// Log records go to stderr, so that stdout carries only the tool's own output.
class StderrHook : public flog::output_hook {
public:
    void write(const flog::record& rec) override { flog::format_line(std::cerr, rec, false); }
};

// Returns the usage code itself, so a caller can report and leave in one statement.
int usage(const std::string& what)
{
    std::cerr << "korvanta-audiotool: " << what << "\n";
    return exitUsage;
}

// The run functions test single.count() before single.at(), because at() throws for an option that
// was not given. Names are stored with their leading dashes.
struct Options {
    std::vector<std::string> positional;
    std::map<std::string, std::string> single;
    std::vector<std::string> configs;
};

// Parses "--name value" pairs of the allowed names; false with the offending option named.
bool parseOptions(const std::vector<std::string>& args, const std::vector<std::string>& allowed, Options* out,
    std::string* bad)
{
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only a double dash marks an option, so a word such as "-5" is positional and the command
        // has to refuse it.
        if (a.rfind("--", 0) != 0) {
            out->positional.push_back(a);
            continue;
        }
        // An unknown name and a known name without a value after it are refused alike. The value
        // itself is not examined: "--device -1" stores "-1", and "--far --stage" stores "--stage"
        // as the file name.
        if (std::find(allowed.begin(), allowed.end(), a) == allowed.end() || i + 1 >= args.size()) {
            *bad = a;
            return false;
        }
        if (a == "--config") {
            out->configs.push_back(args[++i]);
        } else {
            // A repeated option overwrites its earlier value, whereas each --config above is kept
            // in order.
            out->single[a] = args[++i];
        }
    }
    return true;
}

// Accepts the text only if stoi consumes all of it: "12" passes, while "12x" stops after two
// characters and fails. Empty, non-numeric and out-of-range text makes stoi throw, which also ends
// as false. The target may have been written even when the result is false, so callers must leave
// on failure.
bool toInt(const std::string& text, int* value)
{
    try {
        std::size_t used = 0;
        *value = std::stoi(text, &used);
        return used == text.size();
    } catch (...) {
        return false;
    }
}

// A file that cannot be opened gives an empty vector, not an error of its own; callers notice only
// when decoding fails.
std::vector<unsigned char> readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// Mono 48 kHz float of a sound file (channels averaged).
bool readMono(const std::string& path, std::vector<float>* mono)
{
    const std::vector<unsigned char> bytes = readFile(path);
    ae::DecodedSound sound;
    if (!ae::decodeSound(bytes.data(), bytes.size(), &sound)) {
        return false;
    }
    mono->clear();
    // Samples are interleaved, so each step skips one whole frame. A stereo frame of 0.2 and 0.6
    // becomes the single value 0.4.
    for (std::size_t i = 0; i < sound.samples.size(); i += static_cast<std::size_t>(sound.channels)) {
        float sum = 0.0f;
        for (int c = 0; c < sound.channels; ++c) {
            sum += sound.samples[i + static_cast<std::size_t>(c)];
        }
        mono->push_back(sum / static_cast<float>(sound.channels));
    }
    return true;
}

// Waits for the end of playback, the wanted samples or a device loss.
struct Waiter {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    bool lost = false;
    std::vector<float> samples;
    std::size_t wanted = 0;

    static void ended(ae::Handle, ae::Handle, std::uint32_t, void* user)
    {
        static_cast<Waiter*>(user)->finish(false);
    }
    static void deviceFailed(ae::Handle, ae::Handle, std::uint32_t, void* user)
    {
        static_cast<Waiter*>(user)->finish(true);
    }
    static bool recorded(ae::Handle, const void* buffer, std::uint32_t bytes, void* user)
    {
        auto* w = static_cast<Waiter*>(user);
        std::lock_guard<std::mutex> lock(w->mutex);
        const auto* f = static_cast<const float*>(buffer);
        // The size comes in bytes: a block of 3840 bytes adds 960 floats.
        w->samples.insert(w->samples.end(), f, f + bytes / sizeof(float));
        // The whole block is kept even when it passes the wanted count, so the buffer may end up
        // longer than asked for. The false result tells the engine that enough has arrived.
        if (w->samples.size() >= w->wanted) {
            w->done = true;
            w->cv.notify_all();
            return false;
        }
        return true;
    }
    void finish(bool deviceLost)
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        // A loss sticks: a normal end reported after it cannot turn the result back into success.
        lost = lost || deviceLost;
        cv.notify_all();
    }
    bool wait()
    {
        std::unique_lock<std::mutex> lock(mutex);
        // The predicate is checked before sleeping, so a finish() that came before wait() is not
        // missed. It also covers spurious wakeups.
        cv.wait(lock, [&] { return done; });
        return !lost;
    }
};

// Writes the result; says why on stderr when it cannot.
int writeOutput(const std::string& path, const std::vector<float>& samples)
{
    std::string error;
    if (!ae::writeMonoWav(path, samples, &error)) {
        std::cerr << "cannot write " << path << ": " << error << "\n";
        return exitFailure;
    }
    return 0;
}

int lostDevice()
{
    std::cerr << "device lost\n";
    return exitDeviceLost;
}

int runDevices()
{
    // Outputs are listed first, then inputs. Each index runs up from 0 until the engine reports no
    // device there, and the printed index is the number that --device passes on.
    for (const bool output : { true, false }) {
        ae::DeviceInfo info;
        for (int i = 0; output ? ae::getDeviceInfo(i, &info) : ae::recordGetDeviceInfo(i, &info); ++i) {
            std::cout << (output ? "output " : "input ") << i << " \"" << info.name << "\" " << info.flags
                      << "\n";
        }
    }
    // Log records go to stderr, so the buffered list is flushed first to keep it ahead of them
    // when both streams share a terminal.
    std::cout.flush();
    BassDeviceManager::logDevices();
    return 0;
}

// Plays one sample through a mixer and sleeps until a callback reports its end or the loss of the
// device. Once the device is open, every way out frees it.
int runPlay(const Options& o)
{
    if (o.positional.size() != 1) {
        return usage("play needs FILE");
    }
    int device = ae::playbackDeviceDefault;
    // Without the option the default device stays selected; the text is parsed only when it was
    // given.
    if (o.single.count("--device") && !toInt(o.single.at("--device"), &device)) {
        return usage("bad --device");
    }
    const std::vector<unsigned char> bytes = readFile(o.positional[0]);
    if (!ae::init(device)) {
        std::cerr << "cannot open playback device " << device << " (error " << ae::errorCode() << ")\n";
        return exitFailure;
    }
    Waiter waiter;
    const ae::Handle mixer = ae::mixerCreate(ae::mixRate, 2);
    const ae::Handle sample = ae::sampleLoad(bytes.data(), bytes.size(), 1, 0);
    if (!sample) {
        std::cerr << "cannot decode " << o.positional[0] << "\n";
        ae::freeDevice();
        return exitFailure;
    }
    const ae::Handle channel = ae::sampleGetChannel(sample);
    // Both syncs are set before the mixer starts, so even a very short sound cannot end before
    // someone listens for it.
    ae::channelSetSync(mixer, ae::syncDeviceFail, Waiter::deviceFailed, &waiter);
    ae::mixerChannelSetSync(channel, ae::mixerSyncEnd, Waiter::ended, &waiter);
    ae::mixerAddChannel(mixer, channel, 0);
    ae::channelPlay(mixer, false);
    const bool ok = waiter.wait();
    // The end sync comes when the sample's end is mixed: the server still holds what was mixed
    // before it, so the device plays that out before it is freed.
    if (ok && !ae::drainDevice()) {
        std::cerr << "could not play out the end (error " << ae::errorCode() << ")\n";
    }
    // Frees the device while the waiter is still in scope, because the syncs hold its address.
    ae::freeDevice();
    return ok ? 0 : lostDevice();
}

// Records into the Waiter until it has the wanted number of samples, then cuts the surplus and
// writes the file. A lost device ends with its own exit code and no file, even if some samples had
// arrived.
int runRecord(const Options& o)
{
    int seconds = 0;
    if (o.positional.size() != 2 || !toInt(o.positional[0], &seconds) || seconds < 0) {
        return usage("record needs SECONDS OUT.wav");
    }
    int device = ae::captureDeviceDefault;
    if (o.single.count("--device") && !toInt(o.single.at("--device"), &device)) {
        return usage("bad --device");
    }
    if (!ae::recordInit(device)) {
        std::cerr << "cannot open capture device " << device << " (error " << ae::errorCode() << ")\n";
        return exitFailure;
    }
    Waiter waiter;
    // The target is set before recording starts, since the callback compares against it on each
    // block. One mono channel makes samples and frames the same count.
    waiter.wanted = static_cast<std::size_t>(seconds) * ae::mixRate;
    const ae::Handle rec = ae::recordStart(ae::mixRate, 1, Waiter::recorded, &waiter);
    if (!rec) {
        std::cerr << "cannot start recording (error " << ae::errorCode() << ")\n";
        ae::recordFree();
        return exitFailure;
    }
    ae::channelSetSync(rec, ae::syncDeviceFail, Waiter::deviceFailed, &waiter);
    if (waiter.wanted > 0) {
        ae::channelPlay(rec, false);
    } else {
        // With 0 seconds the recording is never started and no callback would come, so the wait is
        // released by hand. The result is a file without samples.
        waiter.finish(false);
    }
    const bool ok = waiter.wait();
    // From here the samples are used without the lock, so recording has to be over first.
    ae::recordFree();
    if (!ok) {
        return lostDevice();
    }
    // Drops what the last block brought beyond the target. With 48000 wanted and blocks of 1024,
    // the 47th block reaches 48128 and 128 samples are cut.
    waiter.samples.resize(waiter.wanted);
    return writeOutput(o.positional[1], waiter.samples);
}

// Checks every option before reading a file, then runs the near signal through the backend in
// fixed blocks. The output is not the block buffer but what the tap saw at the chosen stage.
int runChain(const Options& o)
{
    if (o.positional.size() != 2) {
        return usage("chain needs IN.wav OUT.wav");
    }
    // Minus one means "not given" and leaves the backend's own modes alone. It cannot be 0,
    // because 0 is a valid choice; the upper limit of 31 is five bits all set.
    int modes = -1;
    if (o.single.count("--modes") && (!toInt(o.single.at("--modes"), &modes) || modes < 0 || modes > 31)) {
        return usage("bad --modes");
    }
    QVariantMap config;
    for (const std::string& kv : o.configs) {
        // Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c". An empty
        // value is accepted, an empty key is not.
        const std::size_t eq = kv.find('=');
        if (eq == std::string::npos || eq == 0) {
            return usage("bad --config " + kv);
        }
        config[QString::fromStdString(kv.substr(0, eq))] = QString::fromStdString(kv.substr(eq + 1));
    }
    int stage = AudioPipelineStage::PostProcessing;
    if (o.single.count("--stage")) {
        bool known = false;
        // The name must match an enum key as spelled in the code. Success is read from the flag
        // and not from the returned number.
        stage = QMetaEnum::fromType<AudioPipelineStage::Type>().keyToValue(
            o.single.at("--stage").c_str(), &known);
        if (!known) {
            return usage("bad --stage " + o.single.at("--stage"));
        }
    }
    std::vector<float> near;
    if (!readMono(o.positional[0], &near)) {
        std::cerr << "cannot read " << o.positional[0] << "\n";
        return exitFailure;
    }
    std::vector<float> far;
    if (o.single.count("--far") && !readMono(o.single.at("--far"), &far)) {
        std::cerr << "cannot read " << o.single.at("--far") << "\n";
        return exitFailure;
    }
    BassAudioBackend backend;
    backend.setInputSendEnabled(true);
    if (modes >= 0) {
        backend.setVadModes(VADDetector::Modes(modes));
    }
    if (!config.isEmpty()) {
        backend.webRTCAudioProcessor()->setDebugConfig(config);
    }
    std::vector<float> tapped;
    // Every stage reports here, and only blocks of the chosen one are appended, so the output is
    // as long as what that stage delivered.
    backend.setStageTapForTesting([&](AudioPipelineStage::Type s, audio::span<const float> block) {
        if (s == stage) {
            tapped.insert(tapped.end(), block.begin(), block.end());
        }
    });
    std::vector<float> block(frame);
    std::vector<float> farBlock(frame * 2);
    // Only full blocks are processed. An input of 2500 samples gives two blocks, 1920 samples, and
    // the last 580 are left out.
    for (std::size_t offset = 0; offset + frame <= near.size(); offset += frame) {
        if (!far.empty()) {
            for (std::size_t i = 0; i < frame; ++i) {
                // A far signal shorter than the near one continues as silence; anything beyond the
                // near signal's last full block goes unused. The mono value is copied to both
                // channels of the stereo block.
                const float v = offset + i < far.size() ? far[offset + i] : 0.0f;
                farBlock[2 * i] = v;
                farBlock[2 * i + 1] = v;
            }
            // The far block goes in before the near block of the same offset, so the processor
            // knows what was being played when it handles the microphone signal.
            backend.webRTCAudioProcessor()->processRender(farBlock);
        }
        std::copy(near.begin() + static_cast<std::ptrdiff_t>(offset),
            near.begin() + static_cast<std::ptrdiff_t>(offset + frame), block.begin());
        // The block is changed in place and handed on, together with the decision whether it is to
        // be sent, so the order of these two calls matters.
        const bool transmit = backend.applyPreprocessorsToRecording(block);
        backend.applyPostProcessing(block, transmit);
    }
    return writeOutput(o.positional[1], tapped);
}

// --- The client's device objects ---

std::string quoted(const QString& text)
{
    return "\"" + text.toStdString() + "\"";
}

// A missing device prints as a bare dash, which differs from a device whose id is a dash, since
// real ids are quoted.
std::string idOf(const AudioDevice* device)
{
    return device ? quoted(device->id()) : std::string("-");
}

const char* yesNo(bool value)
{
    return value ? "yes" : "no";
}

const char* direction(const AudioDeviceModel* model)
{
    return model->type() == AudioDeviceType::Output ? "output" : "input";
}

// A device of a list chosen by its id; false when the list has none.
bool chooseDevice(AudioDeviceModel* model, const std::string& id, AudioDevice** out)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->deviceAt(row)->id().toStdString() == id) {
            *out = model->deviceAt(row);
            return true;
        }
    }
    return false;
}

void printModels(AudioDeviceManager& manager, LinkedAudioDeviceProxyModel& linked)
{
    for (AudioDeviceModel* model : { manager.inputDeviceModel(), manager.outputDeviceModel() }) {
        const bool output = model->type() == AudioDeviceType::Output;
        for (int row = 0; row < model->rowCount(); ++row) {
            const AudioDevice* d = model->deviceAt(row);
            std::cout << direction(model) << " " << row << " id=" << quoted(d->id())
                      << " name=" << quoted(d->name()) << " default=" << yesNo(d->isDefault())
                      << " headset=" << yesNo(d->isHeadset())
                      << " likelyHeadset=" << yesNo(d->isLikelyHeadset())
                      << " mapped=" << idOf(d->mappedDevice());
            // Only outputs are asked for a companion, because the proxy model looks up the input
            // that belongs to an output.
            if (output) {
                AudioDevice* device = model->deviceAt(row);
                std::cout << " companion=" << idOf(linked.getCompanionInputDevice(device));
            }
            std::cout << "\n";
        }
        std::cout << "default " << direction(model) << " " << idOf(model->defaultDevice()) << "\n";
    }
    std::cout << "current input " << idOf(manager.inputDevice()) << "\n";
    std::cout << "current output " << idOf(manager.outputDevice()) << "\n";
    std::cout.flush();
}

// Prints each change as it is signalled. Lines end with std::endl so that a reader on a pipe sees
// them at once. The handlers keep references to both arguments, which therefore have to outlive
// the event loop.
void watchModels(AudioDeviceManager& manager, LinkedAudioDeviceProxyModel& linked)
{
    for (AudioDeviceModel* model : { manager.inputDeviceModel(), manager.outputDeviceModel() }) {
        QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
            [model](const QModelIndex&, int first, int last) {
                // Both ends of the range are included: first 2 and last 3 print two devices.
                for (int row = first; row <= last; ++row) {
                    const AudioDevice* d = model->deviceAt(row);
                    std::cout << "added " << direction(model) << " id=" << quoted(d->id())
                              << " name=" << quoted(d->name()) << std::endl;
                }
            });
        QObject::connect(model, &AudioDeviceModel::deviceRemoved, model, [model](AudioDevice* d) {
            std::cout << "removed " << direction(model) << " id=" << idOf(d) << std::endl;
        });
        QObject::connect(model, &AudioDeviceModel::defaultDeviceChanged, model, [model](AudioDevice* d) {
            std::cout << "default " << direction(model) << " " << idOf(d) << std::endl;
        });
    }
    QObject::connect(
        &linked, &LinkedAudioDeviceProxyModel::outputDeviceAdded, &linked, [&linked](AudioDevice* d) {
            std::cout << "companion output id=" << idOf(d)
                      << " input=" << idOf(linked.getCompanionInputDevice(d)) << std::endl;
        });
    QObject::connect(&manager, &AudioDeviceManager::currentInputDeviceLost, &manager,
        [&manager] { std::cout << "lost input, now " << idOf(manager.inputDevice()) << std::endl; });
    QObject::connect(&manager, &AudioDeviceManager::currentOutputDeviceLost, &manager,
        [&manager] { std::cout << "lost output, now " << idOf(manager.outputDevice()) << std::endl; });
}

// The client's orderly end: the manager closes its devices and lets its enumerator go.
void shutDown(ShutdownHandler& handler)
{
    bool done = false;
    QObject::connect(&handler, &ShutdownHandler::shutdownCompleted, &handler, [&done] {
        done = true;
        QCoreApplication::quit();
    });
    handler.shutdown();
    // Completion may be signalled inside shutdown() itself. The quit() then came before any loop
    // ran and has no effect, so entering exec() would wait forever; the flag prevents that.
    if (!done) {
        QCoreApplication::exec();
    }
}

// Applies the chosen devices first, so the printed "current" lines show them, then optionally
// watches for changes. The handler is declared before the manager so that it is destroyed after
// it.
int runModels(const Options& o)
{
    if (!o.positional.empty()) {
        return usage("bad argument " + o.positional.front());
    }
    int seconds = 0;
    if (o.single.count("--watch") && (!toInt(o.single.at("--watch"), &seconds) || seconds < 0)) {
        return usage("bad --watch");
    }
    ShutdownHandler handler(nullptr);
    AudioDeviceManager manager(&handler.registry());
    LinkedAudioDeviceProxyModel linked;
    linked.setOutputDeviceModel(manager.outputDeviceModel());
    linked.setInputDeviceModel(manager.inputDeviceModel());
    for (const char* option : { "--input", "--output" }) {
        if (!o.single.count(option)) {
            continue;
        }
        const bool output = std::string(option) == "--output";
        AudioDevice* device = nullptr;
        if (!chooseDevice(output ? manager.outputDeviceModel() : manager.inputDeviceModel(),
                o.single.at(option), &device)) {
            std::cerr << "no " << (output ? "output" : "input") << " device " << o.single.at(option) << "\n";
            // The manager already exists here, so even this early exit goes through the orderly
            // shutdown.
            shutDown(handler);
            return exitFailure;
        }
        output ? manager.setOutputDevice(device) : manager.setInputDevice(device);
    }
    printModels(manager, linked);
    if (seconds > 0) {
        watchModels(manager, linked);
        // The timer only ends the watching loop; shutDown() below may run a second one.
        QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();
    }
    shutDown(handler);
    return 0;
}

int runTestCall(const Options& o)
{
    if (!o.positional.empty()) {
        return usage("bad argument " + o.positional.front());
    }
    ShutdownHandler handler(nullptr);
    AudioDeviceManager manager(&handler.registry());
    // Negative while undecided. finish() stores only the first result, so a later event cannot
    // replace a failure with success.
    int code = -1;
    auto finish = [&code](int value) {
        if (code < 0) {
            code = value;
            QCoreApplication::quit();
        }
    };
    QObject::connect(&manager, &AudioDeviceManager::currentInputDeviceLost, [&] { finish(exitDeviceLost); });
    QObject::connect(&manager, &AudioDeviceManager::currentOutputDeviceLost, [&] { finish(exitDeviceLost); });
    std::unique_ptr<TestCall> call;
    // Called on every state change of either device and once directly; it goes on only when both
    // are open. The test on code matters at the end too: call is empty again during shutDown(),
    // and a state change then must not start another test.
    auto startWhenOpen = [&] {
        if (call || code >= 0) {
            return;
        }
        for (const bool output : { false, true }) {
            if ((output ? manager.outputState() : manager.inputState()) == AudioDeviceManager::Error) {
                std::cerr << "cannot open the " << (output ? "output" : "input") << " device\n";
                finish(exitFailure);
                return;
            }
        }
        if (manager.inputState() != AudioDeviceManager::Open
            || manager.outputState() != AudioDeviceManager::Open) {
            return;
        }
        call = std::make_unique<TestCall>();
        bool played = false;
        // The flag is captured by copy because the local variable is gone once startWhenOpen
        // returns. The lambda is mutable so that its own copy remembers Playing until Stopped
        // arrives.
        QObject::connect(call.get(), &TestCall::stateChanged, call.get(), [&, played]() mutable {
            const char* name = QMetaEnum::fromType<TestCall::State>().valueToKey(call->state());
            std::cout << "state " << (name ? name : "invalid") << std::endl;
            if (call->state() == TestCall::Playing) {
                played = true;
                // Reaching the Playing state is not enough: the player must exist and really be
                // playing, otherwise the test fails at once.
                if (!call->player() || !call->player()->isPlaying()) {
                    std::cerr << "the playback did not start\n";
                    finish(exitFailure);
                }
            } else if (call->state() == TestCall::Stopped) {
                if (o.single.count("--save")) {
                    const std::vector<float> samples(call->recording().begin(), call->recording().end());
                    if (writeOutput(o.single.at("--save"), samples) != 0) {
                        finish(exitFailure);
                        return;
                    }
                }
                // Stopping without having played counts as failure. Recording, then Playing, then
                // Stopped gives 0; Recording straight to Stopped gives 1.
                finish(played ? 0 : exitFailure);
            }
        });
        // Starts only after the handler is connected, so the first state change is printed too.
        call->record();
    };
    QObject::connect(&manager, &AudioDeviceManager::inputStateChanged, startWhenOpen);
    QObject::connect(&manager, &AudioDeviceManager::outputStateChanged, startWhenOpen);
    for (const bool output : { false, true }) {
        // With no device listed there is nothing to open, so this is reported now instead of
        // waiting for a state change.
        if (!(output ? manager.outputDevice() : manager.inputDevice())) {
            std::cerr << "cannot open the " << (output ? "output" : "input") << " device: none is listed\n";
            shutDown(handler);
            return exitFailure;
        }
    }
    manager.setInputOpen(true);
    manager.setOutputOpen(true);
    startWhenOpen();
    // The devices may have failed or been lost already during the calls above. The quit() in
    // finish() would then have had no loop to end, so the loop is skipped.
    if (code < 0) {
        QCoreApplication::exec();
    }
    // The test call goes before the manager closes the devices under it.
    call.reset();
    shutDown(handler);
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before any command runs, since several use its event loop or its instance.
    QCoreApplication app(argc, argv);
    flog::global_logger.add_hook(std::make_unique<StderrHook>());
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        return usage("missing command (devices, play, record, chain, testcall, models, share)");
    }
    const std::string command = args.front();
    args.erase(args.begin());
    // Handled before parseOptions(), which demands a value after every option, while --all takes
    // none.
    if (command == "share") {
        return runShare(args);
    }
    Options options;
    std::string bad;
    std::vector<std::string> allowed;
    if (command == "play" || command == "record") {
        allowed = { "--device" };
    } else if (command == "chain") {
        allowed = { "--far", "--stage", "--modes", "--config" };
    } else if (command == "testcall") {
        allowed = { "--save" };
    } else if (command == "models") {
        allowed = { "--watch", "--input", "--output" };
    } else if (command != "devices") {
        // For devices the allowed list stays empty, so any option given to it is refused below.
        return usage("unknown command " + command);
    }
    if (!parseOptions(args, allowed, &options, &bad)) {
        return usage("bad option " + bad);
    }
    if (command == "devices") {
        if (!options.positional.empty()) {
            return usage("bad argument " + options.positional.front());
        }
        return runDevices();
    }
    if (command == "play") {
        return runPlay(options);
    }
    if (command == "record") {
        return runRecord(options);
    }
    if (command == "testcall") {
        return runTestCall(options);
    }
    if (command == "models") {
        return runModels(options);
    }
    // Only chain can get here: other known commands have returned, and unknown names were refused
    // above.
    return runChain(options);
}
