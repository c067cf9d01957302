/*
 * Runs call programs as child processes against a local platform and a private PulseAudio server,
 * and measures the sound that passes through. Probes take text commands and answer in JSON lines,
 * which arrive only while waitUntil turns the Qt event loop. PipeFeeder writes samples into a pipe
 * at a steady pace and MonitorRecorder reads a source back through parec, each on its own thread
 * with a mutex over the shared data. Both give times on the scale of now(), so writtenAt() and
 * timeOf() can be subtracted to get a delay, while align() finds where a known sound lies in a
 * recording.
 */
#include "audio_call_rig.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTcpServer>

#include "core/deployment.h"

namespace audiocall {

namespace {

QProcessEnvironment childEnvironment()
{
    // PULSE_SERVER and its companions come from the private server's start.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A proxy inherited from the machine running the tests could take connections meant for the
    // local platform.
    for (const char* name : { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY",
             "all_proxy", "ALL_PROXY" }) {
        env.remove(QString::fromLatin1(name));
    }
    // With no socket at this path, the children fail to reach a system or session bus instead of
    // talking to the desktop's own services.
    env.insert("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/korvanta-no-bus");
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/korvanta-no-bus");
    env.insert("DISPLAY", "");
    env.insert("KORVANTA_AUDIO_BACKEND", "pulse");
    return env;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

double now()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

// The condition is tested before the cap, so one that already holds succeeds even with a cap of 0.
// Handlers such as Probe::read() run inside this loop, on the caller's thread.
bool waitUntil(const std::function<bool()>& done, int capMs)
{
    QDeadlineTimer cap(capMs);
    while (!done()) {
        if (cap.hasExpired()) {
            return false;
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

Probe::Probe(const QString& program, const QString& name, const QStringList& args, const QString& folder)
    : name(name)
{
    process.setProcessEnvironment(childEnvironment());
    // Both files are named after the probe, so probes sharing a folder need different names.
    process.setStandardErrorFile(folder + "/" + name + ".err");
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [this] { read(); });
    process.start(program, args + QStringList { "--log", folder + "/" + name + ".log" });
}

Probe::~Probe()
{
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished(5000);
    }
}

void Probe::send(const QString& command)
{
    process.write(command.toUtf8() + "\n");
}

// Returns the index of the first matching line at or after from, or -1 on timeout or when the
// child has ended without one. Passing the line count taken before a command keeps older lines
// from matching.
int Probe::waitForLine(const std::function<bool(const QJsonObject&)>& match, std::size_t from, int capMs)
{
    int found = -1;
    waitUntil(
        [&] {
            for (std::size_t i = from; i < lines.size(); ++i) {
                if (match(lines[i])) {
                    found = int(i);
                    return true;
                }
            }
            return process.state() == QProcess::NotRunning;
        },
        capMs);
    return found;
}

// True only for a normal exit with code 0; a timeout, a crash or another exit code gives false.
bool Probe::quit()
{
    send("quit");
    if (!waitUntil([&] { return process.state() == QProcess::NotRunning; })) {
        return false;
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void Probe::read()
{
    _buffer.append(process.readAllStandardOutput());
    qsizetype end = 0;
    // Output arrives in pieces of any length, so only text up to a newline is parsed and the rest
    // waits in the buffer for the next call. A line that is not a JSON object is stored as an
    // empty object and still takes an index.
    while ((end = _buffer.indexOf('\n')) >= 0) {
        const QByteArray line = _buffer.left(end);
        _buffer.remove(0, end + 1);
        lines.push_back(QJsonDocument::fromJson(line).object());
    }
}

// Gives an empty object when the line is for another model or has no row for the user. Values
// looked up in it fall back to defaults, so waitForSound() reads "played" as 0.
QJsonObject audioRow(const QJsonObject& line, const QString& userId)
{
    if (line.value("model") != "audio") {
        return {};
    }
    for (const QJsonValue& row : line.value("rows").toArray()) {
        if (row.toObject().value("id") == userId) {
            return row.toObject();
        }
    }
    return {};
}

PipeFeeder::PipeFeeder(const std::string& path)
{
    // The pipe source holds its end open, so this does not block. Writes do not block either: a
    // block nobody reads (the source suspended) is dropped, and the pace stays the clock's.
    _fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
    // Without a descriptor no thread starts: sounds can still be queued, but writtenAt() stays at
    // -1 for them.
    if (_fd < 0) {
        return;
    }
    _thread = std::thread([this] { run(); });
}

PipeFeeder::~PipeFeeder()
{
    // The thread must have ended before the descriptor is closed, or it could write to a number
    // the system has reused. Its writes do not block and its sleeps are short, so the join is
    // quick.
    _stop = true;
    if (_thread.joinable()) {
        _thread.join();
    }
    if (_fd >= 0) {
        ::close(_fd);
    }
}

int PipeFeeder::queue(std::vector<float> samples)
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Both lists grow under one lock, so the returned index fits either of them; -1 marks a sound
    // that has not started.
    _sounds.push_back(std::move(samples));
    _writtenAt.push_back(-1.0);
    return static_cast<int>(_sounds.size()) - 1;
}

double PipeFeeder::writtenAt(int index) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return index >= 0 && static_cast<std::size_t>(index) < _writtenAt.size() ? _writtenAt[index] : -1.0;
}

bool PipeFeeder::idle() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    // Turns true when the last sample has been copied into a block, which is slightly before that
    // block is written.
    return _next >= _sounds.size();
}

void PipeFeeder::run()
{
    constexpr int chunk = rate / 100; // 10 ms
    std::vector<float> block(chunk);
    // Deadlines are added up from one start instead of sleeping 10 ms after each block, so small
    // delays do not pile up. After a long stall the late blocks go out back to back until the pace
    // is regained.
    auto due = Clock::now();
    while (!_stop) {
        // Whatever the queue does not fill stays zero, so the source gets silence between sounds.
        std::fill(block.begin(), block.end(), 0.0f);
        std::size_t filled = 0;
        int startsAt = -1;
        int startIndex = -1;
        {
            std::lock_guard<std::mutex> lock(_mutex);
            while (filled < block.size() && _next < _sounds.size()) {
                // The reference is good only under the lock, since queue() may move the list's
                // elements when it grows.
                const std::vector<float>& sound = _sounds[_next];
                // With 480-sample blocks, a 700-sample sound fills one block and 220 samples of
                // the next. The following sound then starts at position 220 of that block, and its
                // time is the block's time plus 220 / 48000 s, about 4.6 ms.
                if (_offset == 0) {
                    startsAt = static_cast<int>(filled);
                    startIndex = static_cast<int>(_next);
                }
                const std::size_t take = std::min(block.size() - filled, sound.size() - _offset);
                std::copy(sound.begin() + static_cast<std::ptrdiff_t>(_offset),
                    sound.begin() + static_cast<std::ptrdiff_t>(_offset + take),
                    block.begin() + static_cast<std::ptrdiff_t>(filled));
                filled += take;
                _offset += take;
                if (_offset >= sound.size()) {
                    ++_next;
                    _offset = 0;
                }
                if (startIndex >= 0) {
                    break; // one start per block keeps its time exact
                }
            }
        }
        const double before = now();
        // 1920 bytes, below PIPE_BUF: written whole or not at all.
        const ssize_t n = ::write(_fd, block.data(), block.size() * sizeof(float));
        // A full pipe drops the block but still counts it as sent, so a start time is recorded for
        // it too; any other error ends the feeder.
        if (n < 0 && errno != EAGAIN) {
            return;
        }
        if (startIndex >= 0) {
            std::lock_guard<std::mutex> lock(_mutex);
            _writtenAt[static_cast<std::size_t>(startIndex)] = before + static_cast<double>(startsAt) / rate;
        }
        due += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(due);
    }
}

MonitorRecorder::MonitorRecorder(const std::string& source, int fragmentMs)
{
    int ends[2];
    if (::pipe(ends) != 0) {
        return;
    }
    std::vector<std::string> args = { "parec", "--device=" + source, "--format=float32le", "--rate=48000",
        "--channels=1", "--raw", "--latency-msec=" + std::to_string(fragmentMs) };
    // The pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list has to end with a null pointer.
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its samples to the pipe as standard output and drops the original ends. The
    // parent closes its own write end after the spawn, so that the child's exit shows up in run()
    // as end of file.
    posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addclose(&actions, ends[1]);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, "parec", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[1]);
    if (spawned != 0) {
        ::close(ends[0]);
        return;
    }
    _pid = pid;
    _fd = ends[0];
    _thread = std::thread([this] { run(); });
}

MonitorRecorder::~MonitorRecorder()
{
    _stop = true;
    // The thread may be blocked in read(), where it cannot see the stop flag. Ending the child
    // closes the pipe's write end and wakes it, so this has to come before the join, and the
    // descriptor is closed last.
    if (_pid > 0) {
        ::kill(_pid, SIGTERM);
        int status = 0;
        ::waitpid(_pid, &status, 0);
    }
    if (_thread.joinable()) {
        _thread.join();
    }
    if (_fd >= 0) {
        ::close(_fd);
    }
}

void MonitorRecorder::run()
{
    const int fd = _fd;
    std::vector<float> buffer(rate / 100);
    // A read can end inside a sample: 4094 bytes make 1023 samples and leave 2 bytes, which are
    // kept for the next read.
    std::size_t pending = 0; // bytes of a partly read sample
    char partial[sizeof(float)];
    while (!_stop) {
        char bytes[4096];
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        if (n <= 0) {
            return;
        }
        const double arrival = now();
        std::lock_guard<std::mutex> lock(_mutex);
        for (ssize_t i = 0; i < n; ++i) {
            partial[pending++] = bytes[i];
            if (pending == sizeof(float)) {
                float v;
                std::memcpy(&v, partial, sizeof v);
                _samples.push_back(v);
                pending = 0;
            }
        }
        // Arrival time minus the length of everything recorded estimates when sample 0 was taken.
        // Delays only make it later, so the smallest value is kept: 480 samples by 10.030 s give
        // 10.020, 960 by 10.035 s give 10.015, and 10.015 stays.
        _offset = std::min(_offset, arrival - static_cast<double>(_samples.size()) / rate);
    }
}

std::size_t MonitorRecorder::frames() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _samples.size();
}

std::vector<float> MonitorRecorder::samples(std::size_t from, std::size_t count) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    // A range past the end is cut, not refused: with 1000 samples held, 300 from 900 gives 100,
    // and a start of 2000 gives none.
    from = std::min(from, _samples.size());
    count = std::min(count, _samples.size() - from);
    return std::vector<float>(_samples.begin() + static_cast<std::ptrdiff_t>(from),
        _samples.begin() + static_cast<std::ptrdiff_t>(from + count));
}

std::vector<float> MonitorRecorder::all() const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _samples;
}

// The estimate can still move earlier while recording goes on, so the same index may give a
// smaller time later.
double MonitorRecorder::timeOf(std::size_t index) const
{
    std::lock_guard<std::mutex> lock(_mutex);
    return _offset + static_cast<double>(index) / rate;
}

Rig::Rig()
{
    // For a look at the programs' logs after a run.
    if (qEnvironmentVariableIsSet("KORVANTA_KEEP_CALL_FILES")) {
        folder.setAutoRemove(false);
        std::fprintf(stderr, "call files in %s\n", qPrintable(folder.path()));
    }
}

Rig::~Rig()
{
    if (_platform.state() != QProcess::NotRunning) {
        // The platform gets up to 10 s to shut down by itself before it is killed.
        _platform.terminate();
        if (!_platform.waitForFinished(10000)) {
            _platform.kill();
            _platform.waitForFinished(5000);
        }
    }
}

// Has to come before startPlatform() and startProbe(), which copy the environment that the sound
// server's start sets up.
bool Rig::startPulse()
{
    std::vector<std::string> script = PrivatePulse::standardScript();
    script.insert(script.end() - 2,
        "load-module module-pipe-source source_name=korvanta_quiet file=%DIR%/quiet.pipe format=float32le "
        "rate=48000 channels=1 source_properties=device.description=Korvanta_Quiet");
    return pulse.start(script);
}

bool Rig::startPlatform(const QString& platformProgram, QString* problem)
{
    const int port = deployment::platformApiPort();
    {
        // Finds a port already in use before the platform is started. The listener is gone at the
        // end of this block, which frees the port for the platform.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, quint16(port))) {
            *problem = QStringLiteral("port %1 (KORVANTA_PLATFORM_API_PORT) is taken").arg(port);
            return false;
        }
    }
    _platform.setProcessEnvironment(childEnvironment());
    _platform.setStandardErrorFile(folder.path() + "/platform.err");
    _platform.start(platformProgram,
        { "--scenario", "demo", "--stream-port", "0", "--web-port", "0", "--control",
            folder.path() + "/control.sock" });
    QByteArray out;
    const bool listening = waitUntil([&] {
        out.append(_platform.readAllStandardOutput());
        // Output is gathered over all passes, so a message split between two reads still counts.
        // An early exit also ends the wait, which is why the count is tested again afterwards.
        return out.count("listening on") >= 2 || _platform.state() == QProcess::NotRunning;
    });
    if (!listening || out.count("listening on") < 2) {
        *problem
            = QStringLiteral("the local platform did not start on port %1 (KORVANTA_PLATFORM_API_PORT): %2")
                  .arg(port)
                  .arg(QString::fromUtf8(readFile(folder.path() + "/platform.err")));
        return false;
    }
    return true;
}

std::unique_ptr<Probe> Rig::startProbe(
    const QString& probeProgram, const QString& who, const QStringList& extra)
{
    // The name gives the account, the log file names and, for grace alone, the extra sign-in code.
    QStringList args { "--user", who + "@example.com", "--password", "korvanta-demo", "--room", "demo-room" };
    if (who == "grace") {
        args << "--code"
             << "424242";
    }
    return std::make_unique<Probe>(probeProgram, who, args + extra, folder.path());
}

bool Rig::waitForSound(Probe& probe, const QString& other, std::size_t from)
{
    return probe.waitForLine(
               [&](const QJsonObject& line) { return audioRow(line, other).value("played").toInt() > 0; },
               from)
        >= 0;
}

// Gives the root mean square of count blocks of envelopeStep samples each. Positions past the end
// count as silence, so the result has count values even for a short input.
std::vector<double> envelope(const std::vector<float>& s, std::size_t from, std::size_t count)
{
    std::vector<double> e;
    e.reserve(count);
    for (std::size_t f = 0; f < count; ++f) {
        double sum = 0.0;
        for (std::size_t i = 0; i < envelopeStep; ++i) {
            const std::size_t at = from + f * envelopeStep + i;
            const double v = at < s.size() ? s[at] : 0.0;
            sum += v * v;
        }
        e.push_back(std::sqrt(sum / envelopeStep));
    }
    return e;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    if (n == 0) {
        return 0.0;
    }
    double ma = 0.0, mb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        ma += a[i];
        mb += b[i];
    }
    ma /= static_cast<double>(n);
    mb /= static_cast<double>(n);
    double sab = 0.0, saa = 0.0, sbb = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sab += (a[i] - ma) * (b[i] - mb);
        saa += (a[i] - ma) * (a[i] - ma);
        sbb += (b[i] - mb) * (b[i] - mb);
    }
    // The result lies between -1 and 1 and ignores overall loudness: {1,2,3} against {2,4,6} gives
    // 4 / sqrt(2 * 8) = 1. A flat input, such as pure silence, has no variation to divide by and
    // gives 0.
    return saa > 0.0 && sbb > 0.0 ? sab / std::sqrt(saa * sbb) : 0.0;
}

// Searches in two passes: loudness envelopes at every hop samples find the rough place, then the
// waveforms settle the exact sample. best receives the envelope correlation of the first pass, and
// hop must be above 0 for that pass to end.
std::size_t align(
    const std::vector<float>& heard, const std::vector<float>& sound, double* best, std::size_t hop)
{
    const std::size_t frames = sound.size() / envelopeStep;
    const std::vector<double> want = envelope(sound, 0, frames);
    std::size_t coarse = 0;
    *best = -2.0;
    // The starting score of -2 is below any correlation, so the first position is always taken. If
    // heard is shorter than sound, no position fits, best stays -2 and the result is 0.
    for (std::size_t lag = 0; lag + sound.size() <= heard.size(); lag += hop) {
        const double c = correlation(envelope(heard, lag, frames), want);
        if (c > *best) {
            *best = c;
            coarse = lag;
        }
    }
    std::size_t fine = coarse;
    double bestDot = -1e300;
    // The lower bound stops at 0 because an unsigned subtraction would wrap to a huge position.
    const std::size_t from = coarse > envelopeStep ? coarse - envelopeStep : 0;
    for (std::size_t lag = from; lag <= coarse + envelopeStep && lag + sound.size() <= heard.size(); ++lag) {
        double dot = 0.0;
        // Every third sample is enough to compare neighbouring positions and cuts the work to a
        // third.
        for (std::size_t i = 0; i < sound.size(); i += 3) {
            dot += static_cast<double>(heard[lag + i]) * sound[i];
        }
        if (dot > bestDot) {
            bestDot = dot;
            fine = lag;
        }
    }
    return fine;
}

std::vector<float> speech(const std::string& dir, const std::string& text)
{
    const std::string raw = dir + "/speech_raw.wav";
    const std::string out = dir + "/speech.raw";
    const std::string command = "espeak-ng -v en -w '" + raw + "' '" + text + "' && sox '" + raw
        + "' -r 48000 -c 1 -b 32 -e floating-point -t raw '" + out + "'";
    // Needs espeak-ng and sox; if either fails the result is empty. The file names are fixed, so a
    // later call with the same folder overwrites them.
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    const QByteArray bytes = readFile(QString::fromStdString(out));
    // The file holds bare mono 32-bit floats at 48000 Hz, so the bytes are copied as they are; the
    // division drops an incomplete last sample.
    std::vector<float> samples(static_cast<std::size_t>(bytes.size()) / sizeof(float));
    std::memcpy(samples.data(), bytes.constData(), samples.size() * sizeof(float));
    return samples;
}

} // namespace audiocall
