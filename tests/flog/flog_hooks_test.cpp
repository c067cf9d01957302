// The logger, its hooks and their destinations.

#include "flog_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Binary mode keeps carriage returns visible to the tests. A file that cannot be opened reads as
// an empty string.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A newline ends a line rather than separating two: "a\n\nb" gives "a", "" and "b", and "a\n"
// gives only "a". An unfinished last line is returned too, so torn output is counted.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The folder must exist already, since neither StreamCapture nor QTemporaryDir creates missing
// parents.
std::string tempRoot()
{
    const char* root = std::getenv("KORVANTA_TEST_TMP");
    return root ? root : QDir::tempPath().toStdString();
}

// The lines of `threads` writers that each logged `perThread` info records "<payload of the
// thread> thread=T i=N" (payload: 37 + 13 T times the letter 'a' + T): each is whole, and each
// writer's lines are all there in the order it wrote them.
void expectWholeLinesInOrder(const std::vector<std::string>& lines, int threads, int perThread)
{
    // Together with the gapless numbering checked below, the exact count shows that no line is
    // missing or doubled.
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(threads * perThread));
    // The number expected next from each writer. Lines of different writers may interleave freely;
    // only the order within one writer matters.
    std::vector<int> next(static_cast<std::size_t>(threads), 0);
    for (const std::string& line : lines) {
        const auto threadPos = line.find(" thread=");
        ASSERT_NE(threadPos, std::string::npos) << line;
        // Skips the 8 characters of " thread="; stoi stops at the first character that is not a
        // digit.
        const int t = std::stoi(line.substr(threadPos + 8));
        ASSERT_GE(t, 0);
        ASSERT_LT(t, threads);
        // Writer 2, for example, has 37 + 26 = 63 times 'c'. Length and letter differ between
        // writers, so mixed lines show.
        const std::string payload(37 + t * 13, static_cast<char>('a' + t));
        // The message starts at column 30: 4 for the level, 23 for the time stamp, 2 for its
        // brackets and 1 for the space.
        ASSERT_EQ(line.substr(30, payload.size()), payload) << line;
        // Takes everything up to the end of the line, so text glued on after the number fails as
        // well.
        ASSERT_EQ(line.substr(line.find(" i=") + 3), std::to_string(next[t])) << line;
        ++next[t];
    }
}

// Which debug lines are kept depends on when the level is switched, so they are removed before the
// exact count.
std::vector<std::string> withoutDebugLines(std::vector<std::string> lines)
{
    lines.erase(std::remove_if(lines.begin(), lines.end(),
                    [](const std::string& line) { return line.rfind("DEBU", 0) == 0; }),
        lines.end());
    return lines;
}

// The text with its colour codes ("ESC [ ... m") taken out.
std::string withoutColours(const std::string& text)
{
    std::string plain;
    plain.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\x1b') {
            // Moves to the closing 'm', which the loop's increment then steps over. A code without
            // an end drops the rest of the text.
            i = text.find('m', i);
            if (i == std::string::npos) {
                break;
            }
            continue;
        }
        plain += text[i];
    }
    return plain;
}

// Level and colour set on the logger must reach hooks added before and after the change.
TEST(Logger, SetLevelReturnsPreviousAndReachesEveryHook)
{
    flogtest::CaptureLogger capture;
    auto laterOwned = std::make_unique<flogtest::CaptureHook>();
    // Taken before add_hook receives the ownership; valid as long as the logger keeps the hook.
    flogtest::CaptureHook* later = laterOwned.get();

    EXPECT_EQ(capture.logger.get_level(), flog::info_level);
    EXPECT_EQ(capture.hook->get_level(), flog::info_level);
    {
        capture.logger.debug("f.cpp", 1, "f") << "dropped";
    }
    EXPECT_TRUE(capture.hook->lines().empty());

    EXPECT_EQ(capture.logger.set_level(flog::debug_level), flog::info_level);
    // Returns debug, which shows that the call before it stored the new level and not just
    // reported the old one.
    EXPECT_EQ(capture.logger.set_level(flog::debug_level), flog::debug_level);
    EXPECT_EQ(capture.hook->get_level(), flog::debug_level);
    capture.logger.set_color(true);
    capture.logger.add_hook(std::move(laterOwned));
    EXPECT_EQ(later->get_level(), flog::debug_level);
    EXPECT_TRUE(later->get_color());
    EXPECT_TRUE(capture.hook->get_color());

    {
        capture.logger.debug("f.cpp", 1, "f") << "kept";
    }
    EXPECT_EQ(capture.hook->lines().size(), 1u);
    EXPECT_EQ(later->lines().size(), 1u);

    capture.logger.set_level(flog::error_level);
    {
        capture.logger.warning("f.cpp", 1, "f") << "dropped";
    }
    {
        capture.logger.log(7, "f.cpp", 1, "f") << "level above critical";
    }
    // The two lines are "kept" and the one with level 7. The warning lies below the error level,
    // while a number above critical still passes.
    EXPECT_EQ(capture.hook->lines().size(), 2u);
    capture.logger.add_hook(nullptr); // ignored
}

// Reads the process-wide logger as it stands, so tests in the same process must not leave it
// changed.
TEST(Logger, GlobalLoggerStartsAtInfoWithoutColour)
{
    EXPECT_EQ(flog::global_logger.get_level(), flog::info_level);
    EXPECT_FALSE(flog::global_logger.get_color());
}

TEST(Logger, StreamLocaleSaysYesAndNo)
{
    // No locale is set on this stream: it takes the global C++ locale at construction, which must
    // therefore already carry the yes and no names.
    std::ostringstream stream;
    stream << std::boolalpha << true << '/' << false << ' ' << 1234567 << ' ' << 1.5;
    EXPECT_EQ(stream.str(), "yes/no 1234567 1.5");
}

// Captures what one of the standard streams receives while it lives.
class StreamCapture {
public:
    // Works on the descriptor, so output that bypasses the stream's buffer is caught too. Two
    // captures of the same descriptor must end in reverse order.
    StreamCapture(std::FILE* stream, int fd, const std::string& path)
        : _stream(stream)
        , _fd(fd)
        , _path(path)
    {
        // Text buffered before the capture still goes to the old destination.
        std::fflush(_stream);
        _saved = ::dup(_fd);
        const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(file, _fd);
        ::close(file);
    }

    // Flushes while the descriptor still points to the file; afterwards the buffered text would
    // land in the restored stream. Meant to be called once per capture.
    std::string finish()
    {
        std::fflush(_stream);
        ::dup2(_saved, _fd);
        ::close(_saved);
        _saved = -1;
        return readFile(_path);
    }

    // Restores the stream when a scope ends without finish(), as after a failed assertion.
    ~StreamCapture()
    {
        if (_saved >= 0) {
            finish();
        }
    }

private:
    std::FILE* _stream;
    int _fd;
    std::string _path;
    // Duplicate of the original descriptor, or -1 when there is nothing to restore, which keeps
    // the destructor from restoring twice.
    int _saved = -1;
};

TEST(StdoutHook, ErrorsToStandardErrorOthersToStandardOutput)
{
    flog::logger logger;
    logger.add_stdout_hook();
    logger.set_level(flog::debug_level);
    StreamCapture out(stdout, STDOUT_FILENO, tempRoot() + "/stdout.txt");
    StreamCapture err(stderr, STDERR_FILENO, tempRoot() + "/stderr.txt");
    const char* names[] = { "m-debug", "m-info", "m-warning", "m-error", "m-critical" };
    // Levels 0 to 4 run from debug to critical and index the names above.
    for (flog::level lvl = 0; lvl <= 4; ++lvl) {
        logger.log(lvl, "f.cpp", 1, "f") << names[lvl];
    }
    const auto outLines = splitLines(out.finish());
    const auto errLines = splitLines(err.finish());
    ASSERT_EQ(outLines.size(), 3u);
    ASSERT_EQ(errLines.size(), 2u);
    // rfind with position 0 is a prefix test: it does not search the rest of the text.
    EXPECT_EQ(outLines[0].rfind("DEBU", 0), 0u);
    EXPECT_NE(outLines[2].find("m-warning"), std::string::npos);
    EXPECT_EQ(errLines[0].rfind("ERRO", 0), 0u);
    EXPECT_NE(errLines[1].find("m-critical"), std::string::npos);
    EXPECT_EQ(outLines[0].find('\x1b'), std::string::npos);
}

TEST(StdoutHook, ColoursWhenSwitchedOn)
{
    flog::logger logger;
    logger.add_stdout_hook();
    logger.set_color(true);
    StreamCapture out(stdout, STDOUT_FILENO, tempRoot() + "/stdout-colour.txt");
    logger.info("f.cpp", 1, "f") << "coloured";
    const std::string text = out.finish();
    // The level stands between a reset and the code that selects colour 244 of the 256-colour
    // palette for the bracket.
    EXPECT_EQ(text.rfind("\x1b[mINFO\x1b[38;5;244m[", 0), 0u) << text;
}

TEST(FileHook, AppendsPlainLinesAndKeepsOldContent)
{
    QTemporaryDir dir(QString::fromStdString(tempRoot()) + "/flog-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("app.log").toStdString();
    {
        std::ofstream existing(path);
        existing << "old line\n";
    }
    // A fixed time makes the whole file comparable as one string.
    flogtest::FixedClock clock;
    {
        flog::logger logger;
        logger.add_hook(std::make_unique<flog::file_hook>(path));
        logger.set_color(true); // the file still gets no colour codes
        logger.info("f.cpp", 1, "f") << "first" << flog::field("n", 1);
        logger.critical("g.cpp", 2, "g") << "second";
        // Each line is on disk as soon as it is written.
        const auto lines = splitLines(readFile(path));
        // The old line and both records are read while the logger is still alive, so closing the
        // file cannot be what wrote them.
        ASSERT_EQ(lines.size(), 3u);
    }
    const std::string text = readFile(path);
    // Messages are padded to 55 characters before the fields: 5 + 50 for "first" and 6 + 49 for
    // "second". The critical record also carries its location.
    EXPECT_EQ(text,
        "old line\n"
        "INFO[2024-05-01 08:15:42.007] first"
            + std::string(50, ' ')
            + "func=f n=1\n"
              "CRIT[2024-05-01 08:15:42.007] second"
            + std::string(49, ' ') + "func=g location=g.cpp:2\n");
    EXPECT_EQ(text.find('\r'), std::string::npos);
    EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

TEST(FileHook, UnopenablePathThrowsWithFilename)
{
    QTemporaryDir dir(QString::fromStdString(tempRoot()) + "/flog-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    // A regular file where a folder is expected (root ignores permissions).
    const std::string blocker = dir.filePath("logs").toStdString();
    // The temporary stream is destroyed at the end of the statement, so the file is closed before
    // the hook tries the path beneath it.
    std::ofstream(blocker) << "not a folder";
    const std::string path = blocker + "/app.log";
    try {
        flog::file_hook hook(path);
        FAIL() << "opened " << path;
    } catch (const flog::exception& e) {
        EXPECT_STREQ(e.what(), "failed to open log file");
        ASSERT_EQ(e.fields.size(), 4u);
        EXPECT_EQ(e.fields[0].key, "func");
        EXPECT_EQ(e.fields[0].value, "flog::file_hook::file_hook");
        EXPECT_EQ(e.fields[1].key, "obj");
        // Only the length of this value is checked, not its content.
        EXPECT_EQ(e.fields[1].value.size(), 16u);
        EXPECT_EQ(e.fields[2].key, "filename");
        EXPECT_EQ(e.fields[2].value, path);
        EXPECT_EQ(e.fields[3].key, "error");
        EXPECT_EQ(e.fields[3].value, "Not a directory");
    }
}

// 8 writers with 2000 records each must leave exactly 16000 whole lines.
TEST(FileHook, ConcurrentWritersNeverSplitLines)
{
    QTemporaryDir dir(QString::fromStdString(tempRoot()) + "/flog-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("threads.log").toStdString();
    constexpr int threads = 8;
    constexpr int perThread = 2000;
    {
        flog::logger logger;
        logger.add_hook(std::make_unique<flog::file_hook>(path));
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t) {
            // t is copied because the loop changes it; the logger is shared by reference and must
            // outlive the threads.
            workers.emplace_back([&logger, t] {
                const std::string payload(37 + t * 13, static_cast<char>('a' + t));
                for (int i = 0; i < perThread; ++i) {
                    logger.info("w.cpp", t, "worker")
                        << payload << flog::field("thread", t) << flog::field("i", i);
                }
            });
        }
        for (auto& worker : workers) {
            // Joined inside the logger's scope, since the threads use it by reference.
            worker.join();
        }
    }
    expectWholeLinesInOrder(splitLines(readFile(path)), threads, perThread);
}

// A hook that keeps its lines in memory under the hooks' own spin lock, as a hook with state of
// its own does: the race detector then checks the lock itself, not only the whole lines.
class SpinLockedLinesHook : public flog::output_hook {
public:
    void write(const flog::record& rec) override
    {
        // The hook compares the record with its own level, which the logger may change at the same
        // time from another thread.
        if (rec.lvl < get_level()) {
            return;
        }
        std::string line;
        // Formats into a local string before taking the lock, so other threads wait only for the
        // move into the list.
        flog::format_line(line, rec, get_color());
        lock();
        _lines.push_back(std::move(line));
        unlock();
    }
    // Joins the lines without a separator, since each already ends with its newline. Takes the
    // lock so that it may run beside writers.
    std::string text()
    {
        lock();
        std::string all;
        for (const std::string& line : _lines) {
            all += line;
        }
        unlock();
        return all;
    }

private:
    // Read and changed only between lock() and unlock().
    std::vector<std::string> _lines;
};

// Many short-lived threads log to standard output (flushed after every line), to a file and to
// memory while another thread switches the colour and the level: every thread's lines arrive
// whole and in order on each, and each thread's line buffer goes with it while the others still
// log.
TEST(Hooks, ThreadsComeAndGoWhileTheLevelAndColourChange)
{
    QTemporaryDir dir(QString::fromStdString(tempRoot()) + "/flog-XXXXXX");
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath("waves.log").toStdString();
    // 4 waves of 6 threads with 300 records each make 7200 info lines.
    constexpr int waves = 4;
    constexpr int perWave = 6;
    constexpr int perThread = 300;
    constexpr int switches = 400;
    std::string printed;
    std::string kept;
    {
        flog::logger logger;
        logger.add_stdout_hook();
        logger.add_hook(std::make_unique<flog::file_hook>(path));
        auto memoryOwned = std::make_unique<SpinLockedLinesHook>();
        // The logger owns the hook after the move, so this pointer must be used before the
        // logger's scope ends, as text() is below.
        SpinLockedLinesHook* memory = memoryOwned.get();
        logger.add_hook(std::move(memoryOwned));
        StreamCapture out(stdout, STDOUT_FILENO, dir.filePath("stdout.txt").toStdString());
        std::thread switcher([&logger] {
            for (int i = 0; i < switches; ++i) {
                logger.set_color(i % 2 == 0);
                // The level alternates between debug and info and never rises above info. Info
                // lines may therefore never be lost, while debug lines come and go.
                logger.set_level(i % 3 == 0 ? flog::debug_level : flog::info_level);
            }
        });
        for (int wave = 0; wave < waves; ++wave) {
            std::vector<std::thread> workers;
            for (int w = 0; w < perWave; ++w) {
                // Numbers the writers across waves: worker 3 of wave 2 is 2 * 6 + 3 = 15. The
                // highest is 23, whose letter is 'x', still within the alphabet.
                const int t = wave * perWave + w;
                workers.emplace_back([&logger, t] {
                    const std::string payload(37 + t * 13, static_cast<char>('a' + t));
                    for (int i = 0; i < perThread; ++i) {
                        logger.info("w.cpp", t, "worker")
                            << payload << flog::field("thread", t) << flog::field("i", i);
                        logger.debug("w.cpp", t, "worker") << "sometimes kept";
                    }
                });
            }
            for (auto& worker : workers) {
                // A wave has ended completely before the next one starts, so threads keep
                // disappearing while the logger stays in use.
                worker.join();
            }
        }
        // The switcher uses the logger by reference, so it has to end before the scope does.
        switcher.join();
        printed = out.finish();
        kept = memory->text();
    }
    expectWholeLinesInOrder(withoutDebugLines(splitLines(readFile(path))), waves * perWave, perThread);
    // The colour changes during the run, so codes may appear on some lines here and in memory, but
    // not in the file.
    expectWholeLinesInOrder(
        withoutDebugLines(splitLines(withoutColours(printed))), waves * perWave, perThread);
    expectWholeLinesInOrder(withoutDebugLines(splitLines(withoutColours(kept))), waves * perWave, perThread);
}

} // namespace
