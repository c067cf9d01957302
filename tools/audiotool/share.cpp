/*
 * Captures sound on a worker thread and writes it to a WAV file once a timer ends the main event
 * loop. Blocks are appended to a shared buffer on the capturing thread, while start, error, pause
 * and stop events pass through the main loop. The worker is then stopped and deleted on its own
 * thread, and the thread is joined before the file is written. A capture error ends the loop with
 * a failure code, and no file is written.
 */
#include "share.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <mutex>

#include <QCoreApplication>
#include <QThread>
#include <QTimer>

#include "audio/system_audio_capture_pulse.h"

namespace {

constexpr int exitFailure = 1;
constexpr int exitUsage = 2;

int usage(const std::string& what)
{
    std::cerr << "korvanta-audiotool: " << what << "\n";
    return exitUsage;
}

// The whole text must be a number of at least 0. Negative values are refused, which leaves -1 free
// to mean "not given" for the pause and resume times.
bool toNumber(const std::string& text, double* value)
{
    try {
        std::size_t used = 0;
        *value = std::stod(text, &used);
        return used == text.size() && *value >= 0.0;
    } catch (...) {
        return false;
    }
}

// Zero is refused because startCapture receives 0 for --all. The upper limit is the largest
// positive signed 32-bit value.
bool toPid(const std::string& text, qint64* value)
{
    try {
        std::size_t used = 0;
        const long long pid = std::stoll(text, &used);
        *value = pid;
        return used == text.size() && pid > 0 && pid <= 0x7fffffff;
    } catch (...) {
        return false;
    }
}

// WAV fields are little-endian whatever the host: 48000, or 0xBB80, is written as 80 BB 00 00.
void put32(std::ofstream& out, std::uint32_t v)
{
    const char b[4]
        = { char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff), char((v >> 24) & 0xff) };
    out.write(b, 4);
}

void put16(std::ofstream& out, std::uint16_t v)
{
    const char b[2] = { char(v & 0xff), char((v >> 8) & 0xff) };
    out.write(b, 2);
}

// Stereo float at 48000 Hz as an IEEE-float WAV (with the extension size and the fact chunk).
bool writeStereoWav(const std::string& path, const std::vector<float>& stereo)
{
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        return false;
    }
    const auto dataBytes = static_cast<std::uint32_t>(stereo.size() * sizeof(float));
    out.write("RIFF", 4);
    // Counts everything after this field: "WAVE" 4, format chunk 26, fact chunk 12, data header 8,
    // then the samples. One second is 384000 bytes of data, so the field holds 384050.
    put32(out, 4 + (8 + 18) + (8 + 4) + (8 + dataBytes));
    out.write("WAVEfmt ", 8);
    put32(out, 18);
    put16(out, 3); // IEEE float
    put16(out, 2);
    put32(out, 48000);
    put32(out, 48000 * 2 * 4);
    put16(out, 8);
    put16(out, 32);
    put16(out, 0);
    out.write("fact", 4);
    put32(out, 4);
    // The fact chunk counts frames, not floats: 96000 stereo floats are 48000 frames.
    put32(out, static_cast<std::uint32_t>(stereo.size() / 2));
    out.write("data", 4);
    put32(out, dataBytes);
    out.write(reinterpret_cast<const char*>(stereo.data()), static_cast<std::streamsize>(dataBytes));
    return static_cast<bool>(out);
}

} // namespace

int runShare(const std::vector<std::string>& args)
{
    qint64 pid = -1;
    bool all = false;
    double pauseAt = -1.0;
    double resumeAt = -1.0;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--all") {
            all = true;
        } else if (a == "--pid") {
            // The index advances only if a value exists, as the test for it comes first.
            if (!hasValue || !toPid(args[++i], &pid)) {
                return usage("bad --pid");
            }
        } else if (a == "--pause-at" || a == "--resume-at") {
            // The reference still names the option after the index has moved on to the value, so
            // the comparison picks the right target.
            if (!hasValue || !toNumber(args[++i], a == "--pause-at" ? &pauseAt : &resumeAt)) {
                return usage("bad " + a);
            }
        } else if (a.rfind("--", 0) == 0) {
            return usage("bad option " + a);
        } else {
            positional.push_back(a);
        }
    }
    double seconds = 0.0;
    if (positional.size() != 2 || !toNumber(positional[0], &seconds)) {
        return usage("share needs (--pid N|--all) SECONDS OUT.wav");
    }
    // True when both or neither were given, so exactly one source remains.
    if (all == (pid > 0)) {
        return usage("share needs one of --pid N and --all");
    }
    const std::string outPath = positional[1];

    const auto start = std::chrono::steady_clock::now();
    auto millis = [start] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    std::mutex mutex;
    std::vector<float> captured;
    int blocks = 0;

    QThread thread;
    thread.setObjectName(QStringLiteral("SystemAudioCaptureThread"));
    // Created without a parent, since Qt does not move an object that has one to another thread.
    auto* worker = new SystemAudioCapturePulse;
    worker->moveToThread(&thread);
    // The direct connection runs the handler on the emitting thread, without waiting for the main
    // loop; the mutex therefore guards the buffer.
    QObject::connect(
        worker, &AudioSource::audioDataOut, worker,
        [&](AudioData block) {
            std::lock_guard<std::mutex> lock(mutex);
            captured.insert(captured.end(), block.samples.cbegin(), block.samples.cend());
            std::fprintf(stderr, "block %d frames %d at %.1f ms%s\n", ++blocks, block.frames(), millis(),
                block.silent ? " silent" : "");
        },
        Qt::DirectConnection);
    // With qApp as context this handler and the next run in the main thread, where exit() ends the
    // loop below.
    QObject::connect(worker, &SystemAudioCapturePulse::started, qApp,
        [&] { std::fprintf(stderr, "started at %.1f ms\n", millis()); });
    QObject::connect(worker, &SystemAudioCapturePulse::hasError, qApp, [&] {
        std::fprintf(stderr, "capture failed at %.1f ms\n", millis());
        QCoreApplication::exit(exitFailure);
    });
    thread.start();
    // Queued, so it runs on the worker's thread once its event loop is up.
    QMetaObject::invokeMethod(worker, "startCapture", Qt::QueuedConnection, Q_ARG(qint64, all ? 0 : pid));
    auto setPaused = [worker, &millis](bool paused) {
        std::fprintf(stderr, "%s at %.1f ms\n", paused ? "pause" : "resume", millis());
        QMetaObject::invokeMethod(worker, "setPaused", Qt::QueuedConnection, Q_ARG(bool, paused));
    };
    if (pauseAt >= 0.0) {
        QTimer::singleShot(static_cast<int>(pauseAt * 1000), qApp, [setPaused] { setPaused(true); });
    }
    if (resumeAt >= 0.0) {
        QTimer::singleShot(static_cast<int>(resumeAt * 1000), qApp, [setPaused] { setPaused(false); });
    }
    // The time counts from here and not from the "started" signal: 2.5 seconds is a 2500 ms timer.
    QTimer::singleShot(static_cast<int>(seconds * 1000), qApp, [] { QCoreApplication::exit(0); });
    int result = QCoreApplication::exec();

    // Called directly, so it need not queue behind work still running on the worker's thread, as
    // the deletion below must.
    worker->requestStop();
    // The worker is deleted on the thread it lives on, and this call waits for that. It has to
    // come before quit(), because without a running event loop there the wait would never end.
    QMetaObject::invokeMethod(
        worker, [worker] { delete worker; }, Qt::BlockingQueuedConnection);
    thread.quit();
    // A QThread must not be destroyed while it is still running.
    thread.wait();
    if (result == 0) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!writeStereoWav(outPath, captured)) {
            std::cerr << "cannot write " << outPath << "\n";
            result = exitFailure;
        }
    }
    return result;
}
