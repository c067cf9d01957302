#pragma once

// The process's last word on an invalid memory access: a handler for the fatal memory signals
// that logs the crash, writes the crash report for the next start and lets the signal end the
// process as it would have without the handler.

#include <QString>

namespace crash {

// Installs the handler for every thread of the process. Creates the CrashReporter first (so that
// the previous run's report is consumed before a crash can write a new one) and appends the
// crash-time records to `logFilePath`; without a path, to this run's log file in the logs folder
// (found by the launch id), when there is one. Call on the main thread once the log file exists.
void installCrashHandler(const QString& logFilePath = QString());

// This run's log file: the file of the logs folder named after the launch id; empty when none.
QString findRunLogFile();

} // namespace crash
