/*
 * Checks the helpers behind utils_base.h and the lock that marks the application as running. The
 * pure helpers run through tables of inputs and expected results, and a failing row is reported
 * with its input or name. The thread tests move a worker to a new thread, delete it there and
 * watch the thread end, once through the captured log and once by blocking. The running-mark tests
 * share a fixture that gives each test its own temporary folder, and they steer the lock file into
 * it through environment variables. Clipboard, log capture and environment are process-wide state,
 * so those tests set or clear what they rely on first.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "scoped_env.h"

#include "base/error.h"
#include "base/interprocess_app_running_mutex.h"
#include "base/utils_base.h"
#include "core/buildinfo.h"
#include "log_capture.h"

using namespace std::chrono_literals;

namespace {

// Width and height are rounded down independently: 641x481 gives 640x480, while 1921x1080 changes
// only the width. A side of 1 becomes 0, so callers can get an empty size back from a non-empty
// one.
TEST(UtilsBase, EvenSizeClearsTheLowestBit)
{
    const struct {
        QSize in;
        QSize out;
    } cases[] = {
        { { 641, 481 }, { 640, 480 } },
        { { 640, 480 }, { 640, 480 } },
        { { 1, 1 }, { 0, 0 } },
        { { 0, 0 }, { 0, 0 } },
        { { 1921, 1080 }, { 1920, 1080 } },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utils::evenSize(c.in), c.out) << c.in.width() << "x" << c.in.height();
    }
}

TEST(UtilsBase, BestScreenIndexPrefersLargestOverlapThenNearest)
{
    // The two screens touch at x = 1920. A 200 wide target at x = 1820 covers 100 columns of each,
    // a tie that goes to index 0; at x = 1900 it covers 20 and 180, so index 1 wins.
    const QRect left(0, 0, 1920, 1080);
    const QRect right(1920, 0, 1920, 1080);
    // Lies far to the right with a wide gap. A target at x = 4000 is about 160 pixels from the
    // right screen but about 5800 from this one, so the nearest is index 1.
    const QRect far(10000, 0, 800, 600);
    const struct {
        const char* name;
        QRect target;
        // The result is an index into this list, so the order matters: it settles ties in overlap
        // and in distance. An empty list gives -1, which callers must check before indexing.
        QList<QRect> screens;
        int expected;
    } cases[] = {
        { "equal overlap: the first wins", QRect(1820, 100, 200, 200), { left, right }, 0 },
        { "larger overlap wins", QRect(1900, 100, 200, 200), { left, right }, 1 },
        { "overlap beats a nearer order", QRect(100, 100, 200, 200), { far, left }, 1 },
        { "no overlap: nearest", QRect(4000, 100, 200, 200), { left, right, far }, 1 },
        { "no overlap, equal distance: the first wins", QRect(-300, 1200, 100, 100),
            { QRect(-300, 0, 100, 100), QRect(-300, 2400, 100, 100) }, 0 },
        { "below and beside: both axes count", QRect(2000, 2000, 10, 10),
            { QRect(0, 0, 100, 100), QRect(1990, 0, 100, 100) }, 1 },
        { "empty list", QRect(0, 0, 10, 10), {}, -1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utils::bestScreenIndex(c.target, c.screens), c.expected) << c.name;
    }
}

// Words of the filter may match in any order and in any case, but each must begin where a word of
// the text begins. "an" occurs in "Joanna" only in the middle, so "an sm" fails on "Joanna Smith".
// A filter without words matches nothing instead of everything. Tabs, brackets, no-break space and
// em space all count as word boundaries.
TEST(UtilsBase, MatchesSearchStringNeedsEveryWordAtAWordStart)
{
    const struct {
        QString text;
        QString filter;
        bool expected;
    } cases[] = {
        { "Anna Smith", "an sm", true },
        { "Smith, Anna", "an sm", true },
        { "Joanna Smith", "an sm", false },
        { "Anna Smith", "", false },
        { "Anna Smith", "   ", false },
        { "Anna Smith", "smi", true },
        { "Anna Smith", "SMITH  anna", true },
        { "Joanna", "anna", false },
        { "(Anna)", "anna", true },
        { "Joanna Anna", "anna", true }, // the first hit does not count, a later one does
        { QStringLiteral("x\tAnna"), "anna", true },
        { QStringLiteral("x") + QChar(0x00A0) + QStringLiteral("Anna"), "anna", true },
        { QStringLiteral("x") + QChar(0x2003) + QStringLiteral("Anna"), "anna", true },
        { "Anna Smith", "anna x", false },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(utils::matchesSearchString(c.text, c.filter), c.expected)
            << c.text.toStdString() << " / " << c.filter.toStdString();
    }
}

// The pre-folded search must give what the case-insensitive one gives, including letters whose
// case folding is not plain lower-casing.
TEST(UtilsBase, FoldedSearchMatchesTheCaseInsensitiveOne)
{
    const QString texts[] = {
        "Anna Smith",
        "Smith, Anna",
        "Joanna Anna",
        QStringLiteral("Jürgen Ömer Straße"),
        QStringLiteral("İlkay Işık"),
        QStringLiteral("ΣΟΦΙΑ σοφία"),
        QStringLiteral("\u212A\u00B5\uFB01le"), // Kelvin sign, micro sign, fi ligature
        QStringLiteral("x\tAnna"),
    };
    const QString filters[] = { "an sm", "ANNA", QStringLiteral("jü öM"), QStringLiteral("strasse"),
        QStringLiteral("straß"), QStringLiteral("ilkay"), QStringLiteral("i̇lkay"), QStringLiteral("işık"),
        QStringLiteral("σοφια"), QStringLiteral("ςοφ"), QStringLiteral("k"), QStringLiteral("μ"),
        QStringLiteral("\uFB01"), QStringLiteral("fi"), "   ", "" };
    // Every text is paired with every filter, and only agreement between both searches is
    // demanded, so a pair may match or not as long as they concur.
    for (const QString& text : texts) {
        const QString folded = utils::searchFolded(text);
        ASSERT_FALSE(folded.isNull()) << text.toStdString();
        // Folding must keep the length, because the original text and its folded form are handed
        // over together and a position in one has to mean the same position in the other.
        ASSERT_EQ(folded.size(), text.size());
        for (const QString& filter : filters) {
            QStringList foldedWords;
            // The filter is split first and each word folded afterwards, which is the form
            // matchesFoldedSearchWords expects. Blank filters yield an empty list and must still
            // agree with the plain search.
            for (const QString& word : utils::searchWords(filter)) {
                foldedWords.append(utils::searchFolded(word));
            }
            EXPECT_EQ(utils::matchesFoldedSearchWords(text, folded, foldedWords),
                utils::matchesSearchString(text, filter))
                << text.toStdString() << " / " << filter.toStdString();
        }
    }
    // A null result is the signal that a text cannot be folded this way, so callers have to test
    // for it before using the folded search.
    EXPECT_TRUE(utils::searchFolded(QStringLiteral("a\U0001F600")).isNull()) << "surrogates do not fold";
}

TEST(UtilsBase, KeyToStringNamesModifiersAndDeadKeys)
{
    const struct {
        int key;
        QString text;
    } cases[] = {
        { Qt::Key_Dead_Circumflex, "^" },
        { Qt::Key_Control, "Ctrl" },
        { Qt::Key_Shift, "Shift" },
        { Qt::Key_Alt, "Alt" },
        { Qt::Key_Meta, "Meta" },
        { Qt::Key_F32, "FN" },
        { Qt::Key_AltGr, "AltGr" },
        { Qt::Key_Dead_Grave, "`" },
        { Qt::Key_Dead_Acute, QString(QChar(0x00B4)) },
        { Qt::Key_Dead_Caron, QString(QChar(0x02C7)) },
        { Qt::Key_Dead_Ogonek, QString(QChar(0x02DB)) },
        { Qt::Key_Dead_Semivoiced_Sound, "Semivoiced Sound" },
        { Qt::Key_Dead_Horn, "Horn" },
        { Qt::Key_A, "A" },
        { Qt::Key_F5, "F5" },
    };
    for (const auto& c : cases) {
        // std::hex affects only the failure message, where the key code is easier to look up in
        // Qt's key list in hexadecimal.
        EXPECT_EQ(utils::keyToString(c.key), c.text) << std::hex << c.key;
    }
}

TEST(UtilsBase, SmallConversions)
{
    EXPECT_EQ(utils::qrcUrlToResourcePath("qrc:/images/a.png"), ":/images/a.png");
    // The prefix is replaced wherever it occurs and in any case, not just at the start of the
    // string.
    EXPECT_EQ(utils::qrcUrlToResourcePath("QRC:/x and qRc:/y"), ":/x and :/y");
    EXPECT_EQ(utils::qrcUrlToResourcePath("file:/x"), "file:/x");

    // Looking at the bytes in memory proves the order on any host: network order puts the most
    // significant byte, 1, first and 4 last. A round trip alone would also pass if neither
    // function swapped anything.
    const std::uint32_t network = utils::hostToNetwork32(0x01020304u);
    const auto* bytes = reinterpret_cast<const unsigned char*>(&network);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[3], 4);
    EXPECT_EQ(utils::networkToHost32(network), 0x01020304u);

    EXPECT_FALSE(utils::staticCaptureConfig().flag);
    EXPECT_EQ(utils::staticCaptureConfig().mode, 3);
    EXPECT_FALSE(utils::isCaptureModeOne());

    int a = 0;
    int b = 0;
    EXPECT_TRUE(utils::isSameNonNull(&a, &a));
    EXPECT_FALSE(utils::isSameNonNull(&a, &b));
    // Two null pointers are equal yet must not count as the same object.
    EXPECT_FALSE(utils::isSameNonNull(nullptr, nullptr));

    // Only the shape can be checked since the value changes, for example 09:05:07:042 with a colon
    // before the milliseconds.
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d\\d$").match(utils::currentTimeString()).hasMatch());

    // The code is negative as a signed 32-bit value, but the message must show it as the unsigned
    // hexadecimal form.
    const QString com = utils::comErrorMessage(static_cast<std::int32_t>(0x80004005u));
    EXPECT_TRUE(com.contains("0x80004005")) << com.toStdString();
    EXPECT_TRUE(com.contains("no system message")) << com.toStdString();
}

TEST(UtilsBase, RandomBetweenStaysInItsRange)
{
    EXPECT_EQ(utils::randomBetween(3000ms, 3000ms), 3000ms);
    // An empty or reversed range returns the first argument instead of failing.
    EXPECT_EQ(utils::randomBetween(5000ms, 3000ms), 5000ms);
    // Seeing both halves of the range guards against a generator stuck near one end. With 2000
    // even draws, missing a half by chance is practically impossible.
    bool sawLowHalf = false;
    bool sawHighHalf = false;
    for (int i = 0; i < 2000; ++i) {
        const auto value = utils::randomBetween(1000ms, 3000ms);
        ASSERT_GE(value, 1000ms);
        // The upper bound is exclusive, unlike the lower one.
        ASSERT_LT(value, 3000ms);
        (value < 2000ms ? sawLowHalf : sawHighHalf) = true;
    }
    EXPECT_TRUE(sawLowHalf && sawHighHalf);
    // A range wider than 32 bits must not overflow.
    const auto wide = utils::randomBetween(0ms, std::chrono::milliseconds(1LL << 40));
    EXPECT_GE(wide, 0ms);
    EXPECT_LT(wide, std::chrono::milliseconds(1LL << 40));
}

TEST(UtilsBase, ClipboardAndGuiPlatform)
{
    EXPECT_TRUE(utils::hasGuiPlatform());
    utils::copyToClipboard(QStringLiteral("Grüße aus korvanta"));
    EXPECT_EQ(
        QGuiApplication::clipboard()->text(QClipboard::Clipboard), QStringLiteral("Grüße aus korvanta"));
}

TEST(UtilsBase, DestroyingTheWorkerEndsItsThreadAndLogsIt)
{
    LogCapture& logs = LogCapture::instance();
    // The capture is one shared instance and another test uses the same thread name, so an old
    // record could otherwise end the wait below at once.
    logs.clear();
    auto* worker = new QObject();
    utils::runOnNewThread(worker, QStringLiteral("TestWorkerThread"), QThread::LowPriority);
    QThread* thread = worker->thread();
    // Must hold before going on: were the worker still on this thread, the call below would delete
    // it directly here.
    ASSERT_NE(thread, QThread::currentThread());
    EXPECT_EQ(thread->objectName(), "TestWorkerThread");
    EXPECT_TRUE(thread->isRunning());
    // Taken while the thread object surely exists, since it may be deleted during the wait.
    // Formatting it through flog::field gives the same text form as the logged field.
    const std::string threadPtr = flog::field("p", static_cast<const void*>(thread)).value;

    // The worker belongs to the other thread, so the lambda is queued and the delete runs there.
    QMetaObject::invokeMethod(worker, [worker] { delete worker; });
    QElapsedTimer waited;
    waited.start();
    while (!logs.find("TestWorkerThread destroyed") && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // processEvents does not deliver deferred deletes, so they are sent explicitly; otherwise
        // an object waiting on deleteLater would stay alive through the whole loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const auto record = logs.find("TestWorkerThread destroyed");
    ASSERT_TRUE(record);
    EXPECT_EQ(record->level, flog::debug_level);
    EXPECT_EQ(record->field("threadPtr"), threadPtr);
}

TEST(UtilsBase, TheThreadEndsWithItsWorkerWithoutTheCreatorsEventLoop)
{
    auto* worker = new QObject();
    utils::runOnNewThread(worker, QStringLiteral("TestWorkerThread"), QThread::NormalPriority);
    QThread* thread = worker->thread();
    // The creating thread handles no event from here until the thread has ended.
    QMetaObject::invokeMethod(worker, [worker] { delete worker; });
    // Blocks this thread, so the end of the worker's thread cannot depend on a slot or event
    // handled here. A dependency of that kind would run into the 30 second limit.
    EXPECT_TRUE(thread->wait(QDeadlineTimer(30000)));
    // Handles deferred deletes that piled up in this thread during the blocking wait.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class RunningMark : public ::testing::Test {
protected:
    // A fatal failure here makes the test body be skipped, so no test runs against a folder that
    // could not be created.
    void SetUp() override { ASSERT_TRUE(_dir.isValid()); }
    QTemporaryDir _dir;
};

TEST_F(RunningMark, SecondMarkIsRefusedUntilTheFirstEnds)
{
    ScopedEnv runtime("XDG_RUNTIME_DIR", _dir.path().toLocal8Bit());
    auto first = utils::createAppRunningMutex();
    ASSERT_TRUE(first);
    EXPECT_TRUE(QFile::exists(_dir.path() + "/" + buildinfo::appMutexName() + ".lock"));
    // The second attempt comes from the same process, so the lock must also exclude its own
    // holder.
    EXPECT_THROW(utils::createAppRunningMutex(), AppAlreadyRunningException);
    first.reset();
    EXPECT_NO_THROW(utils::createAppRunningMutex());
}

TEST_F(RunningMark, OtherFailuresCarryErrno)
{
    const QString file = _dir.path() + "/plain-file";
    QFile plain(file);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString withFolderInTheWay = _dir.path() + "/folder-in-the-way";
    // A folder with the lock file's own name makes opening that path as a file fail.
    ASSERT_TRUE(QDir().mkpath(withFolderInTheWay + "/" + buildinfo::appMutexName() + ".lock"));

    const struct {
        const char* name;
        QString runtimeFolder;
        // System texts for ENOTDIR, ENOENT and EISDIR, compared in untranslated English. The
        // missing folder case also shows that a folder named by XDG_RUNTIME_DIR is not created on
        // demand.
        const char* errnoText;
    } cases[] = {
        { "runtime folder is a file", file, "Not a directory" },
        { "runtime folder is missing", _dir.path() + "/missing", "No such file or directory" },
        { "lock file is a folder", withFolderInTheWay, "Is a directory" },
    };
    for (const auto& c : cases) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", c.runtimeFolder.toLocal8Bit());
        try {
            utils::createAppRunningMutex();
            ADD_FAILURE() << c.name << ": no exception";
        } catch (const AppAlreadyRunningException&) {
            ADD_FAILURE() << c.name << ": reported as already running";
        } catch (const std::runtime_error& e) {
            const std::string text = e.what();
            EXPECT_NE(text.find("unknown error occured while trying to create a mutex called '"
                          + buildinfo::appMutexName().toStdString() + "'"),
                std::string::npos)
                << text;
            EXPECT_NE(text.find(c.errnoText), std::string::npos) << c.name << ": " << text;
        }
    }
}

TEST_F(RunningMark, WithoutRuntimeFolderAPrivateFolderUnderTheCacheIsUsed)
{
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv cache("XDG_CACHE_HOME", (_dir.path() + "/cache").toLocal8Bit());
    ScopedEnv temp("TMPDIR", (_dir.path() + "/tmp").toLocal8Bit());
    // Only the temporary folder is made beforehand; the cache path is left for the call to create,
    // down to its last level.
    ASSERT_TRUE(QDir().mkpath(_dir.path() + "/tmp"));
    const QString folder = QStringLiteral("%1/cache/%2/runtime").arg(_dir.path(), buildinfo::productName());

    {
        // The block limits the life of the mark, so that the next creation further down is not
        // refused as already running.
        auto mark = utils::createAppRunningMutex();
        struct stat info { };
        // lstat reports on the path itself and does not follow a link, so a link to a folder would
        // fail the S_ISDIR check.
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The mask drops the file type bits; what remains must give access to the owner alone.
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        EXPECT_TRUE(QFile::exists(folder + "/" + buildinfo::appMutexName() + ".lock"));
    }
    EXPECT_TRUE(QDir(_dir.path() + "/tmp").isEmpty()) << "nothing goes to the shared temporary folder";

    // Our own folder left too open is closed again and used.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
    {
        auto mark = utils::createAppRunningMutex();
        struct stat info { };
        ASSERT_EQ(::lstat(QFile::encodeName(folder).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }

    // A link in its place is refused rather than used.
    ASSERT_TRUE(QDir(folder).removeRecursively());
    // The link points to a real, usable folder, so a refusal can only come from the link itself
    // and not from a dangling target.
    ASSERT_TRUE(QDir().mkpath(_dir.path() + "/elsewhere"));
    ASSERT_EQ(::symlink(QFile::encodeName(_dir.path() + "/elsewhere").constData(),
                  QFile::encodeName(folder).constData()),
        0);
    try {
        utils::createAppRunningMutex();
        ADD_FAILURE() << "a link was followed";
    } catch (const AppAlreadyRunningException&) {
        ADD_FAILURE() << "reported as already running";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
    }
}

} // namespace
