#pragma once

// Helpers shared by the client and the updater: the launch id and request ids, the data folders
// and the run's log file, the masking of secrets and user names before anything is logged, and
// the small start-up functions (environment switches, argument lists, operating-system names,
// languages). Everything here needs QtCore only.

#include <cstdint>
#include <string>

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariantList>

namespace flog {
class logger;
}

namespace utils {

// --- Launch id and ids ---

// The 35 characters of launch ids and random names: a-z, 0-7 and 9 (no 8).
inline constexpr char launchIdAlphabet[] = "abcdefghijklmnopqrstuvwxyz012345679";
constexpr int launchIdAlphabetSize = sizeof(launchIdAlphabet) - 1;
constexpr int launchIdLength = 20;

// A copy of this run's 20-character launch id.
std::string launchId();
// Replaces the launch id and logs the change (the updater takes over the client's id before its
// log file exists). Call only before other threads start.
void overwriteLaunchId(const std::string& id);

// `length` characters from the launch-id alphabet. For ids and names, never for secrets.
std::string randomString(int length);

// The launch id followed by a process-wide counter written with at least six digits.
std::string nextRequestId();

// "yyyyMMdd-HHmm" of `time`, "-", the launch id.
QString timestampedLaunchId(const QDateTime& time);

// --- Data folders (nothing here creates a folder) ---

QString baseDataPath();
QString dataPath(const QString& name);
QString screenshotsPath();
QString settingsPath();
QString recordPath();
// The logs folder + prefix-yyyyMMdd-HHmm-<launch id>.log; an empty prefix means the Qt
// application name.
QString logFilePath(const QString& prefix);

// --- Log files ---

// Creates the run's log file, adds its hook to `logger` and removes log files 90 days old or older.
void createAndAddFileOutputHook(flog::logger& logger, const QString& prefix);
void cleanupOldLogFiles(const QString& folder);
constexpr int logFileMaxAgeDays = 90;

// --- Masking before logging (each returns a masked copy) ---

QString anonymizePath(const QString& text);
QStringList anonymizePaths(const QStringList& texts);
QStringList anonymizeTokenQuery(const QStringList& arguments);
QStringList anonymizeCredentialArguments(const QStringList& arguments);
// Replaces the values of the query items named in `keys` (any letter case) with "..." and drops
// the password of the user info.
QUrl anonymizeUrl(const QUrl& url, const QStringList& keys);
// "key=value" items of `keys` anywhere in a raw text (any letter case), value replaced by "...".
QString maskQueryValues(const QString& text, const QStringList& keys);
// A link given as text: anonymizeUrl when it parses, else maskQueryValues and the user-info
// password dropped.
QString anonymizeLink(const QString& text, const QStringList& keys);
// Every argument that is a link ("scheme://...", after "--url" or as "--url=...") is masked too.
QStringList anonymizeArguments(const QStringList& arguments, const QStringList& keys);
// The query keys of launch and service links whose values are secret.
QStringList secretQueryKeys();

// --- Start-up helpers ---

QStringList argumentsToStringList(int argc, char** argv);
bool isEnvFlagSet(const char* name);
bool stringToBool(const QString& text);
QString applicationName();
QString osName();
bool isSameOs(const QString& a, const QString& b);
QStringList filterArguments(const QStringList& items, const QStringList& prefixes);
// A program's arguments (as QCoreApplication::arguments()) for a restart: without the program
// path (the first item) and without any launch link ("--url <link>", "--url=<link>" or a
// "scheme://" link on its own).
QStringList restartArguments(const QStringList& arguments);
QString filePath(const QString& folder, const QString& name);
QString timeZoneName();
QString localeLanguageTag(const QString& localeName);
QString defaultLanguage();

// True when the running kernel's major.minor.patch is at least the given one.
bool isOsVersionAtLeast(int major, int minor, int build);
// The same comparison for a version text: its first three "."-separated parts, each read as its
// leading decimal digits (none or missing: 0).
bool isVersionAtLeast(const QString& version, int major, int minor, int build);

// --- Conversions ---

// One integer variant per element, in order.
QVariantList toVariantList(const QList<int>& values);

namespace detail {
// Test seam: sets the request counter so the next id carries `value`.
void setRequestCounterForTesting(std::uint32_t value);
} // namespace detail

} // namespace utils
