// Logging throughput: records per second to a log file, the cost of a record below the active
// level, and a plain fprintf + fflush per line as the floor for one flushed line. The file hook's
// lock is compared with a std::mutex around the same formatting and write, at 1 and 8 threads:
// BM_FileHookRecord against BM_MutexFileHookRecord.

#include "core/flog.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::string benchFile(const char* name)
{
    const char* root = std::getenv("KORVANTA_TEST_TMP");
    return std::string(root ? root : "/tmp") + "/" + name + "-" + std::to_string(::getpid()) + ".log";
}

// One logger with a file hook, shared by every benchmark thread.
flog::logger& fileLogger()
{
    static const std::string path = benchFile("flog-bench");
    static flog::logger* logger = [] {
        auto* created = new flog::logger;
        created->add_hook(std::make_unique<flog::file_hook>(path));
        std::atexit([] { std::remove(path.c_str()); });
        return created;
    }();
    return *logger;
}

// The file hook with a std::mutex in place of its own lock; formats and writes the same way.
class MutexFileHook : public flog::output_hook {
public:
    explicit MutexFileHook(const std::string& path)
        : _fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600))
    {
    }
    ~MutexFileHook() override { ::close(_fd); }

    void write(const flog::record& rec) override
    {
        if (rec.lvl < get_level())
            return;
        thread_local std::string line;
        line.clear();
        flog::format_line(line, rec, false);
        std::lock_guard<std::mutex> guard(_mutex);
        [[maybe_unused]] const ssize_t written = ::write(_fd, line.data(), line.size());
    }

private:
    int _fd;
    std::mutex _mutex;
};

flog::logger& mutexFileLogger()
{
    static const std::string path = benchFile("flog-bench-mutex");
    static flog::logger* logger = [] {
        auto* created = new flog::logger;
        created->add_hook(std::make_unique<MutexFileHook>(path));
        std::atexit([] { std::remove(path.c_str()); });
        return created;
    }();
    return *logger;
}

void recordLoop(benchmark::State& state, flog::logger& logger)
{
    int counter = 0;
    for (auto _ : state) {
        logger.info(__FILE__, __LINE__, FLOG_FUNCTION)
            << "participant joined the room (40 bytes)" << flog::field("roomId", 42)
            << flog::field("user", "alice") << flog::field("muted", false)
            << flog::field("attempt", ++counter);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FileHookRecord(benchmark::State& state)
{
    recordLoop(state, fileLogger());
}
BENCHMARK(BM_FileHookRecord);
BENCHMARK(BM_FileHookRecord)->Threads(8)->UseRealTime();

void BM_MutexFileHookRecord(benchmark::State& state)
{
    recordLoop(state, mutexFileLogger());
}
BENCHMARK(BM_MutexFileHookRecord);
BENCHMARK(BM_MutexFileHookRecord)->Threads(8)->UseRealTime();

void BM_RecordBelowLevel(benchmark::State& state)
{
    flog::logger& logger = fileLogger();
    int counter = 0;
    for (auto _ : state) {
        logger.debug(__FILE__, __LINE__, FLOG_FUNCTION)
            << "dropped debug record" << flog::field("roomId", 42) << flog::field("user", "alice")
            << flog::field("attempt", ++counter);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RecordBelowLevel);

void BM_FprintfFlushBaseline(benchmark::State& state)
{
    const std::string path = benchFile("fprintf-bench");
    std::FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        state.SkipWithError("cannot open the baseline file");
        return;
    }
    int counter = 0;
    for (auto _ : state) {
        std::fprintf(file,
            "INFO[2024-05-01 08:15:42.007] participant joined the room (40 bytes)               "
            "func=BM_FprintfFlushBaseline roomId=42 user=alice muted=no attempt=%d\n",
            ++counter);
        std::fflush(file);
    }
    std::fclose(file);
    std::remove(path.c_str());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FprintfFlushBaseline);

void BM_FunctionName(benchmark::State& state)
{
    const char* pretty
        = "std::map<int, std::vector<T> > korvanta::media::StreamManager<T>::createVandrelDownstream("
          "const std::map<T, int>&, QObject*) const [with T = int]";
    for (auto _ : state) {
        benchmark::DoNotOptimize(flog::detail::functionName(pretty));
    }
}
BENCHMARK(BM_FunctionName);

} // namespace
