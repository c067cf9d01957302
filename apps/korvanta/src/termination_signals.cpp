/*
 * Turns SIGTERM and SIGINT into a Qt signal by way of a pipe. The handler writes one byte, the
 * notifier wakes the event loop, and readPipe() drains the bytes and emits. The handler finds the
 * pipe through a file-wide descriptor, so only one instance may be active at a time.
 */
#include "termination_signals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <QSocketNotifier>

#include "core/flog.h"

namespace {

// The write end of the one active pipe; only the signal handler reads it.
volatile sig_atomic_t writeFd = -1;

extern "C" void onTerminationSignal(int signalNumber)
{
    // write() can change errno, and the handler may interrupt code that is about to read it.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    if (writeFd >= 0)
        (void)!::write(writeFd, &byte, 1);
    errno = saved;
}

const int handledSignals[] = { SIGTERM, SIGINT };

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent)
{
    if (::pipe2(_fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        FLOG_ERROR << "termination signals stay with their default action" << flog::field("errno", errno);
        return;
    }
    // Set before the handlers are installed, so the first signal already finds the pipe.
    writeFd = _fds[1];
    _notifier = new QSocketNotifier(_fds[0], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readPipe);

    struct sigaction action { };
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : handledSignals)
        ::sigaction(signalNumber, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Handlers go before the pipe closes, so a late signal is not written to a closed descriptor.
    for (int signalNumber : handledSignals)
        ::signal(signalNumber, SIG_DFL);
    writeFd = -1;
    for (int fd : _fds) {
        if (fd >= 0)
            ::close(fd);
    }
}

void TerminationSignals::readPipe()
{
    unsigned char byte = 0;
    // One wake-up may cover several signals; the non-blocking read fails once the pipe is empty,
    // which ends the loop.
    while (::read(_fds[0], &byte, 1) == 1) {
        const int signalNumber = byte;
        FLOG_INFO << "termination signal received" << flog::field("signal", signalNumber);
        emit terminationRequested(signalNumber);
    }
}
