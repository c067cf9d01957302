/*
 * Reads the tracer state from procfs so that the breakpoint signal is raised only under a
 * debugger, and sets environment variables; the console and audio calls are empty.
 */
#include "core/console.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace utils {

void attachOrCreateConsole(bool /*create*/) { }

bool isDebuggerAttached()
{
    // /proc/self/status names the tracing process; 0 means none.
    std::FILE* status = std::fopen("/proc/self/status", "re");
    // An unreadable status file counts as no debugger, so debugBreak then does nothing.
    if (!status) {
        return false;
    }
    bool attached = false;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        static const char key[] = "TracerPid:";
        // Leaving out the terminating NUL compares 10 characters; strtol then starts after the
        // colon and skips whitespace.
        if (std::strncmp(line, key, sizeof key - 1) == 0) {
            attached = std::strtol(line + sizeof key - 1, nullptr, 10) != 0;
            break;
        }
    }
    std::fclose(status);
    return attached;
}

void debugBreak()
{
    if (isDebuggerAttached()) {
        std::raise(SIGTRAP);
    }
}

void breakIfDebuggerPresent()
{
    debugBreak();
}

bool setEnvironmentVariable(const QString& name, const QString& value)
{
    if (name.isEmpty() || name.contains(QLatin1Char('='))) {
        return false;
    }
    return qputenv(name.toLocal8Bit().constData(), value.toLocal8Bit());
}

void disableAudioDucking() { }

void setMixerDisplayName(const QString& /*name*/) { }

} // namespace utils
