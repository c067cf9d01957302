// A small client stand-in for the single-instance tests: each run is one process that takes the
// running-instance mark or joins the single-instance channel, reports on standard output one line
// per event, and takes commands on standard input.
//
//   instance_probe mark                 take the mark; "mark acquired" | "already running" | "error: ..."
//                                       (each run that holds objects of ours also reports
//                                       "own_fds=N inheritable=M": its descriptors of them and how
//                                       many lack close-on-exec)
//   instance_probe channel <key>        join the channel; "main=yes|no threads_added=N", then
//                                       "received <hex>" per message; commands: write <hex>, read (answers
//                                       "message=<hex>"),
//                                       pause (blocks the event loop until "resume"), quit
//   instance_probe send <key> <hex> [lock wait ms]
//                                       join as a later process, write one message, end; the
//                                       block's lock wait shortened when given
//   instance_probe handover <key> <hex> <wait ms>
//                                       join as a later process and hand one message over as the
//                                       client does, each wait cut to <wait ms>; "taken" (exit 0),
//                                       or "slot busy" | "not taken" | "too long" (exit 5)
//   (every join also reports "own_fds=N inheritable=M" and "modes=<octal>,...", the modes of
//   the files in the channel's object folder)
//   instance_probe stuck <key> [locked] serve the channel, then hang (optionally holding the block's
//                                       lock with half a message written), until killed

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include "base/error.h"
#include "base/interprocess_app_running_mutex.h"
#include "base/interprocess_manager.h"
#include "base/interprocess_shared_memory.h"
#include "base/private_object.h"
#include "base/utils_base.h"
#include "core/flog.h"

namespace {

void say(const std::string& line)
{
    std::cout << line << std::endl;
}

std::string hex(const QString& text)
{
    return text.toUtf8().toHex().toStdString();
}

QString fromHex(const char* text)
{
    return QString::fromUtf8(QByteArray::fromHex(QByteArray(text)));
}

int threadCount()
{
    int count = 0;
    if (DIR* tasks = ::opendir("/proc/self/task")) {
        while (const dirent* entry = ::readdir(tasks)) {
            count += entry->d_name[0] != '.' ? 1 : 0;
        }
        ::closedir(tasks);
    }
    return count;
}

// Descriptors of our own objects (the mark's lock file, the channel's shared memory) and how many
// of them a started program would inherit.
std::string ownDescriptors()
{
    int own = 0;
    int inheritable = 0;
    if (DIR* fds = ::opendir("/proc/self/fd")) {
        while (const dirent* entry = ::readdir(fds)) {
            char target[4096] = {};
            const std::string link = std::string("/proc/self/fd/") + entry->d_name;
            if (entry->d_name[0] == '.' || ::readlink(link.c_str(), target, sizeof(target) - 1) < 0
                || std::string(target).find("korvanta") == std::string::npos) {
                continue;
            }
            ++own;
            const int flags = ::fcntl(std::atoi(entry->d_name), F_GETFD);
            inheritable += (flags & FD_CLOEXEC) == 0 ? 1 : 0;
        }
        ::closedir(fds);
    }
    return "own_fds=" + std::to_string(own) + " inheritable=" + std::to_string(inheritable);
}

std::string readLineBlocking()
{
    std::string line;
    char c = 0;
    while (::read(STDIN_FILENO, &c, 1) == 1 && c != '\n') {
        line += c;
    }
    return line;
}

int waitForQuitOnStdin()
{
    while (true) {
        const std::string line = readLineBlocking();
        if (line == "quit" || line.empty()) {
            return 0;
        }
    }
}

int runMark()
{
    try {
        auto mark = utils::createAppRunningMutex();
        say("mark acquired");
        say(ownDescriptors());
        return waitForQuitOnStdin();
    } catch (const AppAlreadyRunningException&) {
        say("already running");
        return 3;
    } catch (const std::exception& e) {
        say(std::string("error: ") + e.what());
        return 4;
    }
}

std::string objectModes()
{
    std::string modes;
    const QByteArray folder = QFile::encodeName(interprocess::objectFolder());
    if (DIR* objects = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(objects)) {
            struct stat info { };
            if (entry->d_name[0] == '.' || ::lstat((folder + '/' + entry->d_name).constData(), &info) != 0) {
                continue;
            }
            char mode[8];
            std::snprintf(mode, sizeof(mode), "%o", static_cast<unsigned>(info.st_mode & 07777));
            modes += (modes.empty() ? "" : ",") + std::string(mode);
        }
        ::closedir(objects);
    }
    return "modes=" + modes;
}

std::unique_ptr<InterprocessManager> join(const QString& key)
{
    const int before = threadCount();
    auto manager = std::make_unique<InterprocessManager>(key);
    say(std::string("main=") + (manager->isMain() ? "yes" : "no")
        + " threads_added=" + std::to_string(threadCount() - before));
    say(ownDescriptors());
    say(objectModes());
    return manager;
}

void handleCommand(const std::string& line, std::unique_ptr<InterprocessManager>& manager)
{
    if (line.rfind("write ", 0) == 0) {
        manager->write(fromHex(line.c_str() + 6));
        say("written");
    } else if (line == "read") {
        say("message=" + hex(manager->readMessage()));
    } else if (line == "pause") {
        say("paused");
        while (readLineBlocking() != "resume") { }
        say("resumed");
    } else if (line == "quit" || line.empty()) {
        manager.reset();
        say("quit");
        QCoreApplication::exit(0);
    }
}

int runChannel(const QString& key)
{
    auto manager = join(key);
    QObject::connect(manager.get(), &InterprocessManager::newDataArrived,
        [](const QString& text) { say("received " + hex(text)); });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        const std::string line = readLineBlocking();
        handleCommand(line, manager);
        if (!manager) {
            input.setEnabled(false);
        }
    });
    say("ready");
    return QCoreApplication::exec();
}

int runSend(const QString& key, const char* message)
{
    auto manager = join(key);
    manager->write(fromHex(message));
    say("written");
    return 0;
}

int runHandOver(const QString& key, const char* message)
{
    auto manager = join(key);
    switch (manager->handOver(fromHex(message))) {
    case InterprocessManager::HandOver::Taken:
        say("taken");
        return 0;
    case InterprocessManager::HandOver::SlotBusy:
        say("slot busy");
        break;
    case InterprocessManager::HandOver::NotTaken:
        say("not taken");
        break;
    case InterprocessManager::HandOver::TooLong:
        say("too long");
        break;
    }
    return 5;
}

[[noreturn]] void hang()
{
    while (true) {
        ::pause();
    }
}

int runStuck(const QString& key, bool locked)
{
    auto manager = join(key);
    InterprocessSharedMemory raw(key);
    if (locked) {
        if (!raw.open(InterprocessManager::blockSize) || !raw.lock()) {
            say("error: " + raw.errorString().toStdString());
            return 4;
        }
        const QByteArray half = "korvanta://cmd/joinRoom?roomId=half-writ";
        std::copy(half.begin(), half.end(), raw.data());
    }
    say("ready");
    hang();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    flog::global_logger.add_stdout_hook();
    flog::global_logger.set_level(flog::debug_level);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    try {
        if (mode == "mark") {
            return runMark();
        }
        if (mode == "channel" && args.size() == 3) {
            return runChannel(args[2]);
        }
        if (mode == "send" && args.size() == 5) {
            InterprocessSharedMemory::setLockTimeoutForTesting(std::chrono::milliseconds(args[4].toInt()));
            return runSend(args[2], argv[3]);
        }
        if (mode == "send" && args.size() == 4) {
            return runSend(args[2], argv[3]);
        }
        if (mode == "handover" && args.size() == 5) {
            InterprocessManager::setHandOverTimeoutForTesting(std::chrono::milliseconds(args[4].toInt()));
            return runHandOver(args[2], argv[3]);
        }
        if (mode == "stuck" && args.size() >= 3) {
            return runStuck(args[2], args.value(3) == "locked");
        }
    } catch (flog::exception& e) {
        FLOG_ERROR << std::move(e);
        say("error");
        return 4;
    } catch (const std::exception& e) {
        say(std::string("error: ") + e.what());
        return 4;
    }
    std::cerr
        << "usage: instance_probe mark | channel <key> | send <key> <hex> [ms] | handover <key> <hex> <ms> | "
           "stuck <key> [locked]\n";
    return 2;
}
