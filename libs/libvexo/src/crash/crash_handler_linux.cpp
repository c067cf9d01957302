/*
 * Catches SIGSEGV and SIGBUS, records the crash in the log and in a JSON report, then lets the
 * signal's default action end the process. installCrashHandler does the work that needs Qt or
 * memory allocation in advance and leaves the results in detail::context(); the handler only reads
 * that context and formats into fixed buffers on its stack. The first thread to crash writes the
 * records, and others wait for it, coordinated by two atomic flags.
 */
#include "crash/crash_handler.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>

#include "core/utils.h"
#include "crash/crash_reporter.h"
#include "crash/crash_signal_context.h"

// Everything reached from the handler below is async-signal-safe: no allocation, no locks, no
// stdio; only clock_gettime, stat, mkdir, open, write, close, nanosleep, sigaction and raise.

namespace crash {

void unhandledExceptionHandler(int signal, siginfo_t* info, void* context);

namespace {

using detail::FixedText;
using detail::LogField;

// Named in the log records in place of the functions here; the second is the normal-run method
// whose messages writeCrashReport repeats.
constexpr const char* handlerFunction = "crash::unhandledExceptionHandler";
constexpr const char* reportFunction = "CrashReporter::createCrashReport";
constexpr int criticalLevel = 4;
constexpr int errorLevel = 3;
// x86-64 trap number of a page fault, whose error code tells how the memory was accessed.
constexpr long pageFaultTrap = 14;

// The first is claimed by exchange, so one thread reports; the second is set once its report has
// been attempted and releases the waiting threads.
std::atomic<int> handlerEntered { 0 };
std::atomic<int> handlerFinished { 0 };

// The main thread's stack may be the one that overflowed; the handler runs on its own.
alignas(16) char alternateStack[64 * 1024];

// The texts point to string literals, so nothing is owned or freed. An address of 0 means it is
// not known.
struct Fault {
    const char* errorType;
    const char* accessType;
    std::uint64_t accessAddress;
    std::uint64_t instructionAddress;
};

Fault describeFault(int signal, const siginfo_t* info, const void* context)
{
    Fault fault { signal == SIGBUS ? "Page Access Error" : "Memory Access Violation", "UNKNOWN", 0, 0 };
    // A positive code means the kernel raised the signal for a fault; a signal sent by a process
    // carries no fault address.
    const bool fromFault = info && info->si_code > 0;
    if (fromFault)
        fault.accessAddress = reinterpret_cast<std::uintptr_t>(info->si_addr);
#if defined(__x86_64__)
    // The saved registers tell where the thread was interrupted, even for a signal sent by a
    // process.
    if (const auto* uc = static_cast<const ucontext_t*>(context)) {
        fault.instructionAddress = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_RIP]);
        if (fromFault && uc->uc_mcontext.gregs[REG_TRAPNO] == pageFaultTrap) {
            const auto error = static_cast<std::uint64_t>(uc->uc_mcontext.gregs[REG_ERR]);
            // The instruction fetch bit is tested first, then the write bit: error code 0x14 gives
            // "DEP", 0x6 "WRITE" and 0x4 "READ". Traps other than a page fault keep "UNKNOWN".
            fault.accessType = (error & 0x10) ? "DEP" : (error & 0x2) ? "WRITE" : "READ";
        }
    }
#else
    (void)context;
#endif
    return fault;
}

// Ticks are 100 ns long and count from the Unix epoch: 1 s and 500 ns give 10000005. The whole
// seconds go out separately for the report's timestamp.
std::int64_t nowTicks(std::int64_t* seconds)
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    *seconds = now.tv_sec;
    return static_cast<std::int64_t>(now.tv_sec) * 10000000 + now.tv_nsec / 100;
}

// write may take only part of the data or be interrupted, so it repeats until all is out. Any
// other error ends it silently, as a crashing process has nowhere to report it.
void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
}

// `line` comes from the caller, because __LINE__ in here would name this function for every
// record. Does nothing without an open log.
void writeLogLine(int level, const char* message, const char* function, const LogField* fields,
    std::size_t fieldCount, int line)
{
    const int fd = detail::context().logFd.load(std::memory_order_relaxed);
    if (fd < 0)
        return;
    std::int64_t seconds = 0;
    const std::int64_t ticks = nowTicks(&seconds);
    // This buffer and the report's live on the handler's stack, 64 KiB when it is the alternate
    // one; keep that in mind when enlarging them.
    char buffer[4 * detail::pathCapacity];
    FixedText text(buffer, sizeof(buffer));
    detail::appendLogLine(text, ticks, level, message, function, fields, fieldCount, __FILE__, line);
    writeAll(fd, text.data(), text.size());
}

// Creates only the last folder of the path, so its parent must exist. A plain file of that name
// counts as failure.
bool ensureCrashFolder(const char* folder)
{
    if (folder[0] == '\0')
        return false;
    struct stat info { };
    if (::stat(folder, &info) == 0)
        return S_ISDIR(info.st_mode);
    return ::mkdir(folder, 0777) == 0;
}

// The crash-time twin of CrashReporter::createCrashReport, with the same records and file.
void writeCrashReport(const Fault& fault, const char* accessAddress)
{
    detail::Context& c = detail::context();
    if (!ensureCrashFolder(c.crashFolder)) {
        const LogField fields[] = { { "dir", c.maskedCrashFolder } };
        writeLogLine(
            errorLevel, "failed to create directory for crash logs", reportFunction, fields, 1, __LINE__);
        return;
    }
    const int fd = ::open(c.reportPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        const LogField fields[] = { { "filename", c.reportPath } };
        writeLogLine(
            errorLevel, "attempt to create crash info file failed", reportFunction, fields, 1, __LINE__);
        return;
    }

    // The index is loaded once, so the texts, the skip flag and the UTC offset all come from the
    // same slot.
    const detail::StateSlot& state = c.stateSlots[c.publishedSlot.load(std::memory_order_acquire)];
    std::int64_t seconds = 0;
    nowTicks(&seconds);
    char timestamp[40];
    FixedText timestampText(timestamp, sizeof(timestamp));
    // localtime is not async-signal-safe, so the local time is worked out from the offset stored
    // with the state.
    detail::appendLocalIsoTime(timestampText, seconds, state.utcOffset.at(seconds));

    // Filled by position: the order must match the fields of ReportValues.
    const detail::ReportValues values { accessAddress, fault.accessType, state.appState, state.appStateView,
        c.build, fault.errorType, state.skipCrashReportView ? "true" : "false", timestamp, c.version };
    char buffer[4 * detail::stateCapacity + 1024];
    FixedText report(buffer, sizeof(buffer));
    detail::appendReport(report, values);
    writeAll(fd, report.data(), report.size());
    ::close(fd);
}

void waitForFirstCrash()
{
    // Another thread is already writing the report; the process ends when it is done.
    const timespec pause { 0, 10 * 1000 * 1000 };
    // Waits at most 500 times 10 ms, about 5 s, so a first handler that gets stuck cannot keep the
    // process alive.
    for (int i = 0; i < 500 && handlerFinished.load() == 0; ++i)
        nanosleep(&pause, nullptr);
}

// The default action must be in place before the raise, or the signal would enter the handler
// again. The raise matters for a signal sent by a process: no faulting instruction would repeat
// it.
void raiseWithDefaultAction(int signal)
{
    struct sigaction action { };
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    // Pending until the handler returns; a fault raised by the kernel also recurs on return.
    raise(signal);
}

} // namespace

void unhandledExceptionHandler(int signal, siginfo_t* info, void* context)
{
    const int savedErrno = errno;
    // Whoever finds the flag already set writes nothing, so the report file has one writer.
    if (handlerEntered.exchange(1) != 0) {
        waitForFirstCrash();
        raiseWithDefaultAction(signal);
        errno = savedErrno;
        return;
    }

    const Fault fault = describeFault(signal, info, context);

    char code[20];
    FixedText codeText(code, sizeof(code));
    codeText.appendHex(static_cast<std::uint64_t>(signal));
    char instruction[24];
    FixedText instructionText(instruction, sizeof(instruction));
    instructionText.append("0x");
    instructionText.appendHex(fault.instructionAddress);
    const LogField exceptionFields[] = { { "exceptionCode", code }, { "exceptionAddress", instruction } };
    writeLogLine(
        criticalLevel, "unhandled exception occurred", handlerFunction, exceptionFields, 2, __LINE__);

    char access[24];
    FixedText accessText(access, sizeof(access));
    accessText.append("0x");
    accessText.appendHex(fault.accessAddress);
    const LogField detailFields[] = { { "errorType", fault.errorType }, { "accessType", fault.accessType },
        { "accessAddress", access } };
    writeLogLine(criticalLevel, "exception details", handlerFunction, detailFields, 3, __LINE__);

    writeCrashReport(fault, access);

    // Set only after the report is closed; earlier, a waiting thread could end the process in the
    // middle of the write.
    handlerFinished.store(1);
    raiseWithDefaultAction(signal);
    errno = savedErrno;
}

// With application name "app" and launch id "7", both "aux-7.log" and "app-7.log" match, and
// "app-7.log" is returned. Without such a prefix the first by name is taken.
QString findRunLogFile()
{
    const QDir logs(utils::dataPath(QStringLiteral("logs")));
    const QString suffix
        = QStringLiteral("-") + QString::fromStdString(utils::launchId()) + QStringLiteral(".log");
    const QStringList files = logs.entryList({ QLatin1Char('*') + suffix }, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return QString();
    // The client's own file is named after the application; another prefix is a second choice.
    const QString appName = QCoreApplication::applicationName();
    for (const QString& file : files) {
        if (!appName.isEmpty() && file.startsWith(appName + QLatin1Char('-')))
            return logs.filePath(file);
    }
    return logs.filePath(files.constFirst());
}

void installCrashHandler(const QString& logFilePath)
{
    CrashReporter::instance();
    detail::prepare(logFilePath.isEmpty() ? findRunLogFile() : logFilePath);

    // The alternate stack is registered before the handler that asks for it. sigaltstack covers
    // the calling thread only; elsewhere the handler runs on the thread's own stack unless that
    // thread registers one.
    stack_t stack {};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    sigaltstack(&stack, nullptr);

    struct sigaction action { };
    action.sa_sigaction = &unhandledExceptionHandler;
    // SA_SIGINFO selects the three-argument handler, which needs the fault's details; SA_ONSTACK
    // lets it run after a stack overflow.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, nullptr);
    sigaction(SIGBUS, &action, nullptr);
}

} // namespace crash
