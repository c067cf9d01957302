#pragma once

// A call with sound between separate programs: a private PulseAudio server, the local platform
// program on the deployment's platform port and room_probe processes with --audio. Sound goes in
// through pipe sources at real-time pace and is heard on a sink's monitor; both sides stamp what
// they move with the same steady clock, so a sound's way through the call can be timed.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "private_pulse.h"

namespace audiocall {

constexpr int rate = 48000;
using Clock = std::chrono::steady_clock;

// Seconds on the steady clock.
double now();

// Runs the event loop until `done` holds; the cap only keeps a broken run from hanging.
bool waitUntil(const std::function<bool()>& done, int capMs = 30000);

// One room_probe process and every JSON line it printed.
class Probe {
public:
    Probe(const QString& program, const QString& name, const QStringList& args, const QString& folder);
    ~Probe();

    void send(const QString& command);
    // The index of the first line from `from` on that matches, or -1 once the cap is reached or
    // the process ended.
    int waitForLine(
        const std::function<bool(const QJsonObject&)>& match, std::size_t from = 0, int capMs = 30000);
    std::size_t mark() const { return lines.size(); }
    // Asks it to quit and waits for its end; true when it exited 0.
    bool quit();

    QString name;
    QProcess process;
    std::vector<QJsonObject> lines;

private:
    void read();
    QByteArray _buffer;
};

// The row of `userId` in a probe's per-second audio line, empty when absent.
QJsonObject audioRow(const QJsonObject& line, const QString& userId);

// Writes mono float samples into a pipe source at real-time pace (10 ms at a time), silence
// whenever nothing is queued. Each queued sound gets the steady time its first sample went in.
class PipeFeeder {
public:
    explicit PipeFeeder(const std::string& path);
    ~PipeFeeder();
    bool running() const { return _fd >= 0; }
    // Queues `samples`; returns its number, for writtenAt().
    int queue(std::vector<float> samples);
    // The steady time (seconds) of the first sample of sound `index`; < 0 until written.
    double writtenAt(int index) const;
    // Whether everything queued has been written.
    bool idle() const;

private:
    void run();

    int _fd = -1;
    std::atomic<bool> _stop { false };
    mutable std::mutex _mutex;
    std::vector<std::vector<float>> _sounds;
    std::vector<double> _writtenAt;
    std::size_t _next = 0;
    std::size_t _offset = 0;
    std::thread _thread;
};

// Records one source (a sink's monitor) as mono float with parec, `fragmentMs` per fragment.
// The arrival time of each read is kept, so that sample positions map to the steady clock.
class MonitorRecorder {
public:
    MonitorRecorder(const std::string& source, int fragmentMs);
    ~MonitorRecorder();
    bool running() const { return _fd >= 0; }
    std::size_t frames() const;
    std::vector<float> samples(std::size_t from, std::size_t count) const;
    std::vector<float> all() const;
    // The steady time (seconds) at which sample `index` was captured, estimated from the least
    // delayed read: the reads come after their samples, never before.
    double timeOf(std::size_t index) const;

private:
    void run();

    int _pid = -1;
    int _fd = -1;
    std::atomic<bool> _stop { false };
    mutable std::mutex _mutex;
    std::vector<float> _samples;
    double _offset = 1e300; // min over reads of (arrival - end position / rate)
    std::thread _thread;
};

// The private server, the platform program and the room's probes.
class Rig {
public:
    Rig();
    ~Rig();

    // The standard server set plus a second pipe source "korvanta_quiet" that is never fed.
    bool startPulse();
    // False with `problem` set when the platform does not start (the port is named).
    bool startPlatform(const QString& platformProgram, QString* problem);
    // ada (ada@example.com) or grace (grace@example.com) in "demo-room", with `extra` options.
    std::unique_ptr<Probe> startProbe(
        const QString& probeProgram, const QString& who, const QStringList& extra);
    // Until a line of the probe from `from` on names `other` in the audio rows with a played frame.
    bool waitForSound(Probe& probe, const QString& other, std::size_t from = 0);

    PrivatePulse pulse;
    QTemporaryDir folder;

private:
    QProcess _platform;
};

// Envelope of 20 ms RMS steps and its Pearson correlation.
constexpr int envelopeStep = 960;
std::vector<double> envelope(const std::vector<float>& s, std::size_t from, std::size_t count);
double correlation(const std::vector<double>& a, const std::vector<double>& b);
// The best start of `sound` in `heard` by envelope correlation (coarse, `hop` samples) refined on
// the samples within one step; the correlation found in *best.
std::size_t align(
    const std::vector<float>& heard, const std::vector<float>& sound, double* best, std::size_t hop = 240);

// espeak-ng speech at 48 kHz mono float, through sox; empty when either tool fails.
std::vector<float> speech(const std::string& dir, const std::string& text);

} // namespace audiocall
