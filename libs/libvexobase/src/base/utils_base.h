#pragma once

// Small helpers of the client's subsystems: worker threads, search matching, key names, screen
// choice, resource paths, random durations, byte order, the clipboard and the running-instance
// mark. The QtCore-only helpers shared with the updater are in "core/utils.h".

#include <chrono>
#include <cstdint>
#include <memory>

#include <QCameraDevice>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThread>

class QObject;
class IAppRunningMutex;

namespace utils {

// The process-wide capture settings; nothing changes them.
struct CaptureConfig {
    bool flag = false;
    std::int32_t mode = 3;
};

// Moves `object` to a new thread named `name` and starts it at `priority`. The caller keeps
// owning `object`; destroying it ends the thread, which then deletes itself.
void runOnNewThread(QObject* object, const QString& name, QThread::Priority priority);

// True when every space-separated word of `filter` starts a word of `text` (case-insensitive).
bool matchesSearchString(const QString& text, const QString& filter);
// The words matchesSearchString looks for: `filter` split at spaces, empty parts dropped.
QStringList searchWords(const QString& filter);
// matchesSearchString with the filter already split by searchWords, for callers that test many
// texts against one filter. No words match nothing.
bool matchesSearchWords(const QString& text, const QStringList& words);
// `text` case-folded one UTF-16 unit at a time, as the case-insensitive search compares it, so
// the result has the same length and positions as `text`. Null when `text` holds surrogates,
// which do not fold unit by unit.
QString searchFolded(const QString& text);
// matchesSearchWords for a text and words already folded by searchFolded (none of them null):
// the same result without folding them again per search.
bool matchesFoldedSearchWords(const QString& text, const QString& foldedText, const QStringList& foldedWords);
// Display text of a Qt key code, with names for modifiers and dead keys.
QString keyToString(int key);
// "qrc:/..." (any case) to ":/...".
QString qrcUrlToResourcePath(const QString& url);
// The local time as "mm:ss:zzz".
QString currentTimeString();

// Width and height rounded down to even numbers.
QSize evenSize(const QSize& size);
// The screen that overlaps `target` most (first on a tie), else the nearest, else -1.
int bestScreenIndex(const QRect& target, const QList<QRect>& screens);

bool hasGuiPlatform();
// Main (GUI) thread only.
void copyToClipboard(const QString& text);
QList<QCameraDevice> videoInputs();

// The text of a COM result code. COM exists only on Windows; here the text names the code and says
// that there is no system message for it.
QString comErrorMessage(std::int32_t code);

// Marks this process as the user's running client for as long as the returned object lives.
// Throws AppAlreadyRunningException when another process holds the mark, std::runtime_error on any
// other failure.
std::unique_ptr<IAppRunningMutex> createAppRunningMutex();

// A random duration in [min, max); `min` when max <= min.
std::chrono::milliseconds randomBetween(std::chrono::milliseconds min, std::chrono::milliseconds max);

inline bool isSameNonNull(const void* a, const void* b)
{
    return a != nullptr && a == b;
}

std::uint32_t networkToHost32(std::uint32_t value);
std::uint32_t hostToNetwork32(std::uint32_t value);

const CaptureConfig& staticCaptureConfig();
bool isCaptureModeOne();

} // namespace utils
