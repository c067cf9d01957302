#pragma once

// The restart after a settings reset: scheduled while the client runs, carried out at the very
// end of the process, after the orderly shutdown.

#include <functional>

#include <QStringList>

namespace appRestart {

// The command line of the restarted client: the program, then the arguments without any launch
// link (so a link is never opened twice), then the option that keeps the credential store when
// the log-in was kept.
QStringList restartCommand(const QStringList& arguments, bool loginCredentialsSaved);

// Remembers the command and that the settings files are to be purged.
void schedule(const QStringList& arguments, bool loginCredentialsSaved);
bool isScheduled();
QStringList scheduledCommand();

// Without a schedule: nothing. Else deletes every "*.ini" of the settings folder, calls
// `releaseInstance` (so that the new process passes the single-instance check), and starts the
// command detached. True when a process was started.
bool restartIfNecessary(const std::function<void()>& releaseInstance);

// Forgets the schedule (tests only).
void clearForTesting();

} // namespace appRestart
