#pragma once

// Console, debugger, environment and audio-session helpers of the start-up code. On Linux a
// program started from a terminal already writes to it, and there is no per-process mixer entry
// to adjust, so several of these have nothing to do.

#include <QString>

namespace utils {

// Gives a GUI program a console. Nothing to do on Linux: the standard streams already lead to
// the terminal the program was started from.
void attachOrCreateConsole(bool create);

// True when a tracer (a debugger) is attached to this process.
bool isDebuggerAttached();
// Stops in the attached debugger (SIGTRAP); does nothing without one, so it never ends the process.
void debugBreak();
void breakIfDebuggerPresent();

// Sets a variable of the process environment; false when the name is empty or has a "=".
bool setEnvironmentVariable(const QString& name, const QString& value);

// Audio-mixer settings of the client's session. Linux has no communication ducking or mixer
// entry that a process sets this way; both do nothing and never throw.
void disableAudioDucking();
void setMixerDisplayName(const QString& name);

} // namespace utils
