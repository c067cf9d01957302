/*
 * Checks the steps the program's main runs around its event loop: reading the startup switches,
 * setting Qt's environment, mapping failures to exit codes and deciding whether a message can
 * appear without an application object. The tests work on process-wide state, so environment
 * changes are held in scoped objects and the log capture is cleared before records are counted.
 * The last test raises real signals in its own process and follows them through the event loop to
 * a Qt signal.
 */
#include <gtest/gtest.h>

#include <csignal>

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTranslator>

#include "base/error.h"
#include "log_capture.h"
#include "main_steps.h"
#include "scoped_env.h"
#include "termination_signals.h"

namespace {

TEST(MainSteps, SwitchesTable)
{
    struct Row {
        const char* name;
        QStringList arguments;
        const char* envName;
        const char* envValue;
        mainSteps::StartupSwitches expected;
    };
    const QString program = QStringLiteral("korvanta");
    // The expected values stand in the order console, verbose, nostdout, nocolor. Switches match
    // exactly, so another letter case or an attached value turns nothing on, and a repeated switch
    // is harmless. The variables accept "1", "On" and "TRUE" but not "yes".
    const Row rows[] = {
        { "none", { program }, nullptr, nullptr, {} },
        { "console", { program, "--console", "--console" }, nullptr, nullptr, { true, false, false, false } },
        { "verbose", { program, "--verbose" }, nullptr, nullptr, { false, true, false, false } },
        { "other letter case", { program, "--Verbose" }, nullptr, nullptr, {} },
        { "attached value", { program, "--verbose=1" }, nullptr, nullptr, {} },
        { "nostdout and nocolor", { program, "--nostdout", "--nocolor" }, nullptr, nullptr,
            { false, false, true, true } },
        { "verbose On", { program }, "QTVEXO_VERBOSE", "On", { false, true, false, false } },
        { "verbose yes", { program }, "QTVEXO_VERBOSE", "yes", {} },
        { "console 1", { program }, "QTVEXO_CONSOLE", "1", { true, false, false, false } },
        { "no stdout true", { program }, "QTVEXO_NO_STDOUT", "TRUE", { false, false, true, false } },
        { "no colour variable", { program }, "QTVEXO_NOCOLOR", "1", {} },
    };
    // Values inherited from the developer's shell would switch options on in rows that expect them
    // off. QTVEXO_NOCOLOR is left alone because the last row expects it to have no effect.
    const ScopedEnv clearVerbose("QTVEXO_VERBOSE", std::nullopt);
    const ScopedEnv clearConsole("QTVEXO_CONSOLE", std::nullopt);
    const ScopedEnv clearStdout("QTVEXO_NO_STDOUT", std::nullopt);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one row only: the row after "console 1" expects console off again, so the
        // variable must be back to unset by then.
        std::optional<ScopedEnv> env;
        if (row.envName)
            env.emplace(row.envName, QByteArray(row.envValue));
        const mainSteps::StartupSwitches got = mainSteps::readSwitches(row.arguments);
        EXPECT_EQ(got.console, row.expected.console);
        EXPECT_EQ(got.verbose, row.expected.verbose);
        EXPECT_EQ(got.nostdout, row.expected.nostdout);
        EXPECT_EQ(got.nocolor, row.expected.nocolor);
    }
}

TEST(MainSteps, QtEnvironmentOverwritesInheritedValues)
{
    // The starting values differ from the expected ones, so a step that kept what it found would
    // fail. The unset variable covers the case with nothing to overwrite.
    const ScopedEnv stack("QV4_JS_MAX_STACK_SIZE", QByteArray("1"));
    const ScopedEnv wheel("QT_QUICK_FLICKABLE_WHEEL_DECELERATION", std::nullopt);
    const ScopedEnv cache("QML_DISABLE_DISK_CACHE", QByteArray("0"));
    mainSteps::setQtEnvironment();
    EXPECT_EQ(qgetenv("QV4_JS_MAX_STACK_SIZE"), "16777216");
    EXPECT_EQ(qgetenv("QT_QUICK_FLICKABLE_WHEEL_DECELERATION"), "5000");
    EXPECT_EQ(qgetenv("QML_DISABLE_DISK_CACHE"), "1");
}

// What the program's first steps leave behind: the Qt environment, and every resource file the
// background filter and the scripts open at run time, readable and not empty.
TEST(MainSteps, PrepareProcessLeavesEnvironmentAndResources)
{
    const ScopedEnv cache("QML_DISABLE_DISK_CACHE", QByteArray("0"));
    mainSteps::prepareProcess();
    EXPECT_EQ(qgetenv("QML_DISABLE_DISK_CACHE"), "1");
    for (const char* path : { ":/ml_models/mediapipe.onnx", ":/ml_models/selfie_segmentation.onnx",
             ":/ml_models/korvanta_imgproc_template.js", ":/opencl_kernels/utils.cl",
             ":/opencl_kernels/masked_1d_blur.cl" }) {
        QFile file(QString::fromLatin1(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        EXPECT_GT(file.size(), 0) << path;
    }
}

TEST(MainSteps, FailuresToExitCodes)
{
    // The expected titles and texts are the English ones. Qt keeps only a pointer to an installed
    // translator, so this object has to outlive its use.
    QTranslator english;
    ASSERT_TRUE(english.load(QStringLiteral(":/korvanta-en")));
    QCoreApplication::installTranslator(&english);

    // `textStart` is compared as a prefix only, and a null `record` skips the log check.
    struct Row {
        const char* name;
        std::function<int()> body;
        int exitCode;
        bool shown;
        QString title;
        QString textStart;
        const char* record;
    };
    // The body's own result passes through unchanged (7 stays 7). The two application errors give
    // -2, a hand-over to another instance gives 0 without a message, and other exceptions give -1.
    const Row rows[] = {
        { "event loop result", [] { return 7; }, 7, false, {}, {}, nullptr },
        { "corrupted", []() -> int { throw error::AppCorruptedError(); }, -2, true, "Error",
            "The application seems to be corrupted.", "runtime error in main" },
        { "already running",
            []() -> int {
                throw error::AppAlreadyRunningError("running", "Error", "korvanta is already running.");
            },
            -2, true, "Error", "korvanta is already running.", "runtime error in main" },
        { "handed over", []() -> int { throw AppQuietlyQuitException(); }, 0, false, {}, {},
            "quitting, another instance is the main instance" },
        { "flog exception",
            []() -> int { throw FLOG_EXCEPTION("bad scene") << flog::field("file", "Main.qml"); }, -1, true,
            "Critical Failure", "An unexpected critical failure occured.", "bad scene" },
        { "standard exception", []() -> int { throw std::runtime_error("out of luck"); }, -1, true, "Error",
            "out of luck", "exception in main" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Several rows share a record text, so without clearing, the count of exactly one would
        // include earlier rows.
        LogCapture::instance().clear();
        QString title;
        QString text;
        int shown = 0;
        const int code = mainSteps::runGuarded(row.body, [&](const QString& t, const QString& x) {
            ++shown;
            title = t;
            text = x;
        });
        EXPECT_EQ(code, row.exitCode);
        // A process exit status keeps the low byte: -2 is 254, -1 is 255.
        EXPECT_EQ(code & 0xff, row.exitCode & 0xff);
        EXPECT_EQ(shown, row.shown ? 1 : 0);
        if (row.shown) {
            EXPECT_EQ(title, row.title);
            EXPECT_TRUE(text.startsWith(row.textStart)) << text.toStdString();
        }
        if (row.record) {
            const auto records = LogCapture::instance().withMessage(row.record);
            ASSERT_EQ(records.size(), 1u);
            // Of the rows with a record, only the hand-over exits with 0, and it is logged as
            // information; the failures are critical.
            EXPECT_EQ(records[0].level, row.exitCode == 0 ? flog::info_level : flog::critical_level);
        }
    }
    QCoreApplication::removeTranslator(&english);
}

TEST(MainSteps, MessagesWithoutApplicationOnlyOnADesktop)
{
    const ScopedEnv display("DISPLAY", QByteArray(":99"));
    const ScopedEnv wayland("WAYLAND_DISPLAY", std::nullopt);
    EXPECT_TRUE(mainSteps::canShowMessageWithoutApplication("xcb"));
    EXPECT_FALSE(mainSteps::canShowMessageWithoutApplication("wayland"));
    EXPECT_FALSE(mainSteps::canShowMessageWithoutApplication("offscreen"));
    EXPECT_FALSE(mainSteps::canShowMessageWithoutApplication("minimal"));
    {
        // Swaps the two variables for this block: each platform name must look at its own display
        // variable, not at whichever is set.
        const ScopedEnv noDisplay("DISPLAY", std::nullopt);
        const ScopedEnv waylandSet("WAYLAND_DISPLAY", QByteArray("wayland-0"));
        EXPECT_FALSE(mainSteps::canShowMessageWithoutApplication("xcb"));
        EXPECT_TRUE(mainSteps::canShowMessageWithoutApplication("wayland"));
    }
}

TEST(TerminationSignals, ReachTheMainThroughThePipe)
{
    // Filled only after the inner block, once the destructor has run, to see the handlers it
    // leaves behind.
    struct sigaction before { };
    {
        TerminationSignals termination;
        // Must hold before raising: under the default action SIGTERM would end the test process.
        ASSERT_TRUE(termination.isActive());
        QSignalSpy spy(&termination, &TerminationSignals::terminationRequested);
        LogCapture::instance().clear();
        // `raise` returns after the handler has run, so both signals are pending before the event
        // loop delivers either.
        ASSERT_EQ(::raise(SIGTERM), 0);
        ASSERT_EQ(::raise(SIGINT), 0);
        ASSERT_TRUE(spy.wait(10000));
        // The first wait may end with one signal delivered. The loop waits for the second and
        // stops on a timeout, leaving the assertion below to report it.
        while (spy.count() < 2 && spy.wait(10000)) { }
        ASSERT_EQ(spy.count(), 2);
        EXPECT_EQ(spy.at(0).at(0).toInt(), SIGTERM);
        EXPECT_EQ(spy.at(1).at(0).toInt(), SIGINT);
        const auto records = LogCapture::instance().withMessage("termination signal received");
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0].field("signal"), std::to_string(SIGTERM));
    }
    // A null new action makes `sigaction` only read the current one.
    ASSERT_EQ(::sigaction(SIGTERM, nullptr, &before), 0);
    EXPECT_EQ(before.sa_handler, SIG_DFL);
    ASSERT_EQ(::sigaction(SIGINT, nullptr, &before), 0);
    EXPECT_EQ(before.sa_handler, SIG_DFL);
}

} // namespace
