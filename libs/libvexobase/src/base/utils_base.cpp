/*
 * Gathers free helpers that other code calls one by one: they start worker threads, match search
 * text, name keys, pick screens and convert values. The search helpers form one chain: a filter is
 * split once into words, then tested against many texts, either ignoring case directly or on text
 * folded beforehand. Both ways judge word starts on the unfolded text, so folded text must keep
 * the same character positions. The one object kept between calls is the capture configuration.
 */
#include "base/utils_base.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMediaDevices>
#include <QObject>
#include <QRandomGenerator>
#include <QTime>
#include <QtEndian>

#include "base/interprocess_app_running_mutex.h"
#include "core/flog.h"
#include "core/thread_crash_stack.h"

namespace utils {

// Must be called on the thread `object` lives in, and `object` must have no parent, because Qt
// refuses to move it otherwise. The new thread runs until `object` is destroyed. Its QThread is
// not returned, since it deletes itself.
void runOnNewThread(QObject* object, const QString& name, QThread::Priority priority)
{
    auto* thread = new QThread();
    thread->setObjectName(name);
    // Emitted on the new thread: the crash handler gets a stack of its own there first.
    QObject::connect(
        thread, &QThread::started, thread, [] { crash::installThreadCrashStack(); }, Qt::DirectConnection);
    // The QThread object belongs to the creating thread, so this deletion waits for that thread's
    // event loop.
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    // Only the address is kept for the log line; it must not be dereferenced, as the thread object
    // is being destroyed by then.
    const void* threadPtr = thread;
    QObject::connect(thread, &QObject::destroyed, [name, threadPtr]() {
        FLOG_DEBUG << (name + QStringLiteral(" destroyed")) << flog::field("threadPtr", threadPtr);
    });
    // Direct: the worker is destroyed on its own thread, and the thread must end then even when the
    // creating thread's event loop has already stopped (at the end of a program).
    QObject::connect(object, &QObject::destroyed, thread, &QThread::quit, Qt::DirectConnection);
    // Moved before the start, so queued calls and events already run on the new thread.
    object->moveToThread(thread);
    thread->start(priority);
}

namespace {

// Punctuation includes "-" and "_", but not symbols: "b" starts a word in "a-b", not in "a+b".
bool startsWord(const QString& text, qsizetype position)
{
    if (position == 0) {
        return true;
    }
    const QChar before = text.at(position - 1);
    return before.isPunct() || before.isSpace();
}

// `searched` is `text` itself or its searchFolded form; word starts are judged on `text`.
bool hasWordStart(const QString& text, const QString& searched, const QString& word, Qt::CaseSensitivity cs)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype hit = searched.indexOf(word, from, cs);
        if (hit < 0) {
            return false;
        }
        if (startsWord(text, hit)) {
            return true;
        }
        // Advances by one character, not by the word's length, since hits may overlap: "a-a" in
        // "ba-a-a" hits at 1, which is no word start, then at 3, which is.
        from = hit + 1;
    }
}

// A modifier alone is written with a trailing plus, such as "Ctrl+", which is cut off here.
QString modifierText(Qt::KeyboardModifier modifier)
{
    QString text = QKeySequence(modifier).toString(QKeySequence::PortableText);
    if (text.endsWith(QLatin1Char('+'))) {
        text.chop(1);
    }
    return text;
}

} // namespace

bool matchesSearchString(const QString& text, const QString& filter)
{
    return matchesSearchWords(text, searchWords(filter));
}

// Only the space character separates words; a tab stays inside its word. A blank filter gives an
// empty list, which matches nothing.
QStringList searchWords(const QString& filter)
{
    return filter.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Each word must begin some word of the text, in whatever order: "set au" matches "Audio
// settings".
bool matchesSearchWords(const QString& text, const QStringList& words)
{
    if (words.isEmpty()) {
        return false;
    }
    for (const QString& word : words) {
        if (!hasWordStart(text, text, word, Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

// Folds character by character to keep the length, which whole-string folding may change.
// Surrogate pairs cannot be folded this way, so such text gives an empty result, in which no word
// is ever found.
QString searchFolded(const QString& text)
{
    QString folded(text.size(), Qt::Uninitialized);
    QChar* out = folded.data();
    for (const QChar c : text) {
        if (c.isSurrogate()) {
            return {};
        }
        *out++ = c.toCaseFolded();
    }
    return folded;
}

// The words must be folded already, because the comparison is case-sensitive. Positions found in
// `foldedText` index `text`, so both need the same length.
bool matchesFoldedSearchWords(const QString& text, const QString& foldedText, const QStringList& foldedWords)
{
    if (foldedWords.isEmpty()) {
        return false;
    }
    for (const QString& word : foldedWords) {
        if (!hasWordStart(text, foldedText, word, Qt::CaseSensitive)) {
            return false;
        }
    }
    return true;
}

QString keyToString(int key)
{
    switch (key) {
    case Qt::Key_Shift:
        return modifierText(Qt::ShiftModifier);
    case Qt::Key_Control:
        return modifierText(Qt::ControlModifier);
    case Qt::Key_Meta:
        return modifierText(Qt::MetaModifier);
    case Qt::Key_Alt:
        return modifierText(Qt::AltModifier);
    case Qt::Key_F32:
        return QStringLiteral("FN");
    case Qt::Key_AltGr:
        return QStringLiteral("AltGr");
    case Qt::Key_Dead_Grave:
        return QStringLiteral("`");
    case Qt::Key_Dead_Acute:
        return QString(QChar(0x00B4));
    case Qt::Key_Dead_Circumflex:
        return QStringLiteral("^");
    case Qt::Key_Dead_Tilde:
        return QStringLiteral("~");
    case Qt::Key_Dead_Macron:
        return QString(QChar(0x00AF));
    case Qt::Key_Dead_Breve:
        return QString(QChar(0x02D8));
    case Qt::Key_Dead_Abovedot:
        return QString(QChar(0x02D9));
    case Qt::Key_Dead_Diaeresis:
        return QString(QChar(0x00A8));
    case Qt::Key_Dead_Abovering:
        return QString(QChar(0x02DA));
    case Qt::Key_Dead_Doubleacute:
        return QString(QChar(0x02DD));
    case Qt::Key_Dead_Caron:
        return QString(QChar(0x02C7));
    case Qt::Key_Dead_Cedilla:
        return QString(QChar(0x00B8));
    case Qt::Key_Dead_Ogonek:
        return QString(QChar(0x02DB));
    case Qt::Key_Dead_Iota:
        return QStringLiteral("Iota");
    case Qt::Key_Dead_Voiced_Sound:
        return QStringLiteral("Voiced Sound");
    case Qt::Key_Dead_Semivoiced_Sound:
        return QStringLiteral("Semivoiced Sound");
    case Qt::Key_Dead_Belowdot:
        return QStringLiteral("Belowdot");
    case Qt::Key_Dead_Hook:
        return QStringLiteral("Hook");
    case Qt::Key_Dead_Horn:
        return QStringLiteral("Horn");
    default:
        return QKeySequence(key).toString(QKeySequence::PortableText);
    }
}

QString qrcUrlToResourcePath(const QString& url)
{
    QString path = url;
    return path.replace(QStringLiteral("qrc:/"), QStringLiteral(":/"), Qt::CaseInsensitive);
}

QString currentTimeString()
{
    return QTime::currentTime().toString(QStringLiteral("mm:ss:zzz"));
}

// Clears the lowest bit, rounding down: 1921x1081 becomes 1920x1080, and a width of 1 becomes 0.
QSize evenSize(const QSize& size)
{
    return QSize(size.width() & ~1, size.height() & ~1);
}

namespace {

// Distance between two ranges on one axis, 0 when they overlap. Ends are inclusive, so ranges that
// merely adjoin are 1 apart. Widening first keeps the subtraction from overflowing.
qint64 gap(int targetLow, int targetHigh, int screenLow, int screenHigh)
{
    const qint64 before = qint64(targetLow) - screenHigh;
    if (before > 0) {
        return before;
    }
    return std::max<qint64>(qint64(screenLow) - targetHigh, 0);
}

} // namespace

// Largest overlap wins, the earlier screen on a tie; without overlap, the nearest one. Returns -1
// for an empty list. With screens at x 0..1919 and 1920..3839 of equal height, a target at
// 1800..2199 overlaps by 120 and 280 columns, giving index 1.
int bestScreenIndex(const QRect& target, const QList<QRect>& screens)
{
    int bestOverlap = -1;
    qint64 bestArea = 0;
    int nearest = -1;
    qint64 nearestDistance = 0;
    for (int i = 0; i < screens.size(); ++i) {
        const QRect& screen = screens.at(i);
        const QRect overlap = screen.intersected(target);
        if (!overlap.isEmpty()) {
            const qint64 area = qint64(overlap.width()) * overlap.height();
            if (bestOverlap < 0 || area > bestArea) {
                bestOverlap = i;
                bestArea = area;
            }
            continue;
        }
        if (bestOverlap >= 0) {
            continue;
        }
        const qint64 dx = gap(target.left(), target.right(), screen.left(), screen.right());
        const qint64 dy = gap(target.top(), target.bottom(), screen.top(), screen.bottom());
        // Squared distances order the same way as real ones, so no root is needed.
        const qint64 distance = dx * dx + dy * dy;
        if (nearest < 0 || distance < nearestDistance) {
            nearest = i;
            nearestDistance = distance;
        }
    }
    return bestOverlap >= 0 ? bestOverlap : nearest;
}

// The platform name stays empty until a QGuiApplication exists.
bool hasGuiPlatform()
{
    return !QGuiApplication::platformName().isEmpty();
}

void copyToClipboard(const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

QList<QCameraDevice> videoInputs()
{
    return QMediaDevices::videoInputs();
}

// The unsigned cast keeps the bit pattern: -1 prints as 0xffffffff.
QString comErrorMessage(std::int32_t code)
{
    return QStringLiteral("COM result 0x%1 has no system message on this platform")
        .arg(static_cast<std::uint32_t>(code), 8, 16, QLatin1Char('0'));
}

std::unique_ptr<IAppRunningMutex> createAppRunningMutex()
{
    return std::make_unique<AppRunningMutex_Linux>();
}

// Includes `min` but not `max`; returns `min` when `max` is not larger. For a range of 1000, a
// draw of 2^31 gives an offset of 500.
std::chrono::milliseconds randomBetween(std::chrono::milliseconds min, std::chrono::milliseconds max)
{
    const std::uint64_t r = QRandomGenerator::global()->generate();
    const std::uint64_t range = max > min ? static_cast<std::uint64_t>((max - min).count()) : 0;
    // floor(r * range / 2^32) without overflow: r is below 2^32, so split range into halves.
    const std::uint64_t offset = r * (range >> 32) + ((r * (range & 0xffffffffu)) >> 32);
    return min + std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(offset));
}

std::uint32_t networkToHost32(std::uint32_t value)
{
    return qFromBigEndian(value);
}

std::uint32_t hostToNetwork32(std::uint32_t value)
{
    return qToBigEndian(value);
}

// Built on the first call, which C++ makes thread-safe; later calls return the same object.
const CaptureConfig& staticCaptureConfig()
{
    static const CaptureConfig config;
    return config;
}

bool isCaptureModeOne()
{
    return staticCaptureConfig().mode == 1;
}

} // namespace utils
