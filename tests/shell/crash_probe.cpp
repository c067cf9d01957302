// A client stand-in for the crash tests. "crash <kind> [state options]" opens this run's log file,
// installs the crash handler and dies of the requested fault; "report" starts like a client and
// prints what the crash reporter found. Every run prints its launch id first.

#include <csignal>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include "base/utils_base.h"
#include "core/buildinfo.h"
#include "core/flog.h"
#include "core/utils.h"
#include "crash/crash_handler.h"
#include "crash/crash_reporter.h"

namespace {

volatile bool keepRecursing = true;

// Eats the stack until it overflows; the pad keeps each frame large and the call not a loop.
int recurse(int depth)
{
    volatile char pad[512];
    pad[0] = static_cast<char>(depth);
    if (!keepRecursing)
        return pad[0];
    return recurse(depth + 1) + pad[0];
}

// Lives on a worker thread started through the client's own thread helper.
class Worker : public QObject {
public:
    void overflow() { std::printf("recursed=%d\n", recurse(0)); }
};

void announceAddress(const void* address)
{
    std::printf("address=0x%llx\n", static_cast<unsigned long long>(reinterpret_cast<quintptr>(address)));
    std::fflush(stdout);
}

[[noreturn]] void die(const char* kind)
{
    if (std::strcmp(kind, "read") == 0) {
        volatile quintptr raw = 0x10;
        auto* address = reinterpret_cast<volatile int*>(raw);
        announceAddress(const_cast<int*>(address));
        std::printf("value=%d\n", *address);
    } else if (std::strcmp(kind, "write") == 0) {
        volatile quintptr raw = 0x20;
        auto* address = reinterpret_cast<volatile int*>(raw);
        announceAddress(const_cast<int*>(address));
        *address = 1;
    } else if (std::strcmp(kind, "exec") == 0) {
        // A readable, writable page that may not be executed.
        void* page = mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        std::memset(page, 0xc3, 4096);
        announceAddress(page);
        reinterpret_cast<void (*)()>(page)();
    } else if (std::strcmp(kind, "bus") == 0) {
        // A mapping whose file was cut short: touching it is a bus error.
        const QByteArray path = QFile::encodeName(QDir::temp().filePath(QStringLiteral("crash_probe_bus")));
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
        if (fd >= 0 && ftruncate(fd, 4096) == 0) {
            auto* mapped = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
            if (ftruncate(fd, 0) == 0) {
                announceAddress(const_cast<char*>(mapped));
                std::printf("value=%d\n", mapped[0]);
            }
        }
    } else if (std::strcmp(kind, "worker-overflow") == 0) {
        // The worker's own stack overflows: the handler needs an alternate stack on that thread.
        auto* worker = new Worker;
        utils::runOnNewThread(worker, QStringLiteral("overflowing worker"), QThread::NormalPriority);
        QMetaObject::invokeMethod(
            worker, [worker] { worker->overflow(); }, Qt::QueuedConnection);
        for (int i = 0; i < 1000; ++i)
            QThread::msleep(10);
    } else if (std::strcmp(kind, "external") == 0) {
        announceAddress(nullptr);
        kill(getpid(), SIGSEGV);
    }
    std::printf("still alive\n");
    std::fflush(stdout);
    std::_Exit(3);
}

} // namespace

int main(int argc, char** argv)
{
    // The crashes are expected: no core files.
    const rlimit noCore { 0, 0 };
    setrlimit(RLIMIT_CORE, &noCore);

    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(buildinfo::productName());
    utils::createAndAddFileOutputHook(flog::global_logger, QString());
    std::printf("launchId=%s\n", utils::launchId().c_str());
    std::fflush(stdout);

    const QStringList args = QCoreApplication::arguments();
    if (args.value(1) == QLatin1String("report")) {
        CrashReporter* reporter = CrashReporter::instance();
        std::printf("hasCrashReport=%d\nshowCrashReportView=%d\n", reporter->hasCrashReport(),
            reporter->showCrashReportView());
        const QVariantMap entries = reporter->lastCrashReportMap();
        for (auto it = entries.begin(); it != entries.end(); ++it)
            std::printf("entry %s=%s\n", qPrintable(it.key()), qPrintable(it.value().toString()));
        return 0;
    }
    if (args.value(1) != QLatin1String("crash") || args.size() < 3)
        return 2;

    crash::installCrashHandler();
    CrashReporter* reporter = CrashReporter::instance();
    for (int i = 3; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--state"))
            reporter->setAppState(args[i + 1]);
        else if (args[i] == QLatin1String("--view"))
            reporter->setAppStateView(args[i + 1]);
        else if (args[i] == QLatin1String("--skip"))
            reporter->setSkipCrashReportView(args[i + 1] == QLatin1String("true"));
    }
    die(argv[2]);
}
