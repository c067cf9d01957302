/*
 * Checks the code that writes crash reports and log lines into fixed buffers by comparing its
 * output with what Qt and the normal logger produce for the same input. The plain tests feed the
 * formatting functions directly. The CrashReporterTest fixture works with the shared CrashReporter
 * instance and real files: a report is written, read back and compared with the text built from
 * the published state slot. That instance keeps its state between tests, so a test that depends on
 * the state sets it first.
 */
#include <functional>
#include <sstream>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "qt_print.h"

#include "core/buildinfo.h"
#include "core/flog.h"
#include "core/utils.h"
#include "crash/crash_reporter.h"
#include "crash/crash_signal_context.h"
#include "log_capture.h"

namespace {

using namespace crash::detail;

std::string fixedReport(const ReportValues& values)
{
    char buffer[8192];
    FixedText text(buffer, sizeof(buffer));
    appendReport(text, values);
    return std::string(text.data(), text.size());
}

QByteArray qtReport(const QVariantMap& entries)
{
    // QJsonObject keeps its keys sorted, so the output does not depend on insertion order, and
    // appendReport must write its keys in that same order.
    QJsonObject object;
    for (auto it = entries.begin(); it != entries.end(); ++it)
        object.insert(it.key(), it.value().toString());
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

TEST(CrashFormatTest, ReportTextEqualsQtsIndentedJson)
{
    const QString tricky[] = {
        QStringLiteral("StateInRoom"),
        QString(),
        QStringLiteral("quote\" backslash\\ slash/ tab\t newline\n"),
        QStringLiteral("control\x01\x1f del\x7f"),
        QStringLiteral("Grüße ☃ ") + QString::fromUtf8("\xF0\x9F\x98\x80"),
    };
    for (const QString& state : tricky) {
        SCOPED_TRACE(state.toStdString());
        // The state texts go in already escaped, since appendReport copies them as they are; the
        // Qt side gets the raw text and does its own escaping.
        const QByteArray escaped = jsonEscaped(state);
        const ReportValues values { "0x7f00dead", "WRITE", escaped.constData(), escaped.constData(), "317567",
            "Memory Access Violation", "false", "2026-01-02T03:04:05", "9.22.8" };
        const QVariantMap entries {
            { "CrashReport.AccessAddress", "0x7f00dead" },
            { "CrashReport.AccessType", "WRITE" },
            { "CrashReport.AppState", state },
            { "CrashReport.AppStateView", state },
            { "CrashReport.Build", "317567" },
            { "CrashReport.ExceptionInfo", "Memory Access Violation" },
            { "CrashReport.SkipCrashReportView", "false" },
            { "CrashReport.Timestamp", "2026-01-02T03:04:05" },
            { "CrashReport.Version", "9.22.8" },
        };
        EXPECT_EQ(fixedReport(values), qtReport(entries).toStdString());
    }
}

TEST(CrashFormatTest, LogLinesMatchTheLoggersLayout)
{
    struct Case {
        flog::level level;
        const char* message;
        std::vector<LogField> fields;
    };
    // The table stores bare pointers from c_str(), so these strings must outlive it.
    const std::string longMessage(60, 'm');
    const std::string exact(54, 'x');
    const Case cases[] = {
        { flog::critical_level, "unhandled exception occurred",
            { { "exceptionCode", "b" }, { "exceptionAddress", "0x40123f" } } },
        { flog::critical_level, "exception details",
            { { "errorType", "Memory Access Violation" }, { "accessType", "READ" },
                { "accessAddress", "0x0" } } },
        { flog::error_level, "attempt to create crash info file failed",
            { { "filename", "/tmp/x/latest_crash.json" } } },
        { flog::error_level, exact.c_str(), { { "dir", "/home/.../crashes" } } },
        { flog::error_level, longMessage.c_str(), {} },
        { flog::error_level, "", {} },
    };
    // 2026-03-04 05:06:07.089 UTC, and the first millisecond of 1970.
    const std::int64_t times[] = { 1772600767089LL * 10000 + 1234, 10000 };
    for (const Case& c : cases) {
        // Timestamps count units of 100 nanoseconds: 10000 make one millisecond, and the extra
        // 1234 in the first value is a remainder of 0.1234 ms.
        for (const std::int64_t ticks : times) {
            SCOPED_TRACE(c.message);
            flog::record rec(
                "/src/crash_handler_linux.cpp", 123, "crash::unhandledExceptionHandler", c.level, nullptr);
            rec.timestamp = ticks;
            rec << c.message;
            for (const LogField& f : c.fields)
                rec << flog::field(f.key, f.value);
            std::ostringstream expected;
            flog::format_line(expected, rec, false);

            char buffer[4096];
            FixedText text(buffer, sizeof(buffer));
            appendLogLine(text, ticks, c.level, c.message, "crash::unhandledExceptionHandler",
                c.fields.data(), c.fields.size(), "/src/crash_handler_linux.cpp", 123);
            EXPECT_EQ(std::string(text.data(), text.size()), expected.str());
        }
    }
}

TEST(CrashFormatTest, CalendarAndLocalTimeMatchQt)
{
    // The values cover times before 1970, a leap day, a century year without one, and the first
    // second beyond the signed 32-bit range.
    const std::int64_t seconds[] = { 0, -1, 951782400 /* 2000-02-29 */, 4107542400 /* 2100-03-01 */,
        2147483648LL, 1772600767, -2208988800LL /* 1900-01-01 */, 253402300799LL /* 9999-12-31 */ };
    // An offset can move the date: 2100-03-01 00:00 UTC at -18000 is 2100-02-28 19:00, since 2100
    // has no 29 February. 19800 and -34200 are offsets with half hours.
    const int offsets[] = { 0, 3600, 7200, -18000, 19800, -34200 };
    for (const std::int64_t s : seconds) {
        for (const int offset : offsets) {
            SCOPED_TRACE(std::to_string(s) + " " + std::to_string(offset));
            char buffer[64];
            FixedText text(buffer, sizeof(buffer));
            appendLocalIsoTime(text, s, offset);
            const QDateTime expected = QDateTime::fromSecsSinceEpoch(s, Qt::OffsetFromUTC, offset);
            EXPECT_EQ(std::string(text.data(), text.size()),
                expected.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString());
        }
    }
}

TEST(CrashFormatTest, FixedTextDropsWhatDoesNotFit)
{
    // Eight bytes leave room for seven characters and the terminating zero, so 0xdeadbeef is cut
    // after 0xdeadb and size() counts 7.
    char buffer[8];
    FixedText text(buffer, sizeof(buffer));
    text.append("0x");
    text.appendHex(0xdeadbeefULL);
    EXPECT_EQ(std::string(text.data()), "0xdeadb");
    EXPECT_EQ(text.size(), 7u);

    char digits[32];
    FixedText numbers(digits, sizeof(digits));
    // The second argument is a minimum width filled with zeros, so 7 becomes 007. The next number
    // is the largest unsigned 64-bit value and has 20 digits.
    numbers.appendDecimal(7, 3);
    numbers.appendChar(' ');
    numbers.appendDecimal(18446744073709551615ULL);
    numbers.appendChar(' ');
    numbers.appendHex(0);
    EXPECT_EQ(std::string(numbers.data()), "007 18446744073709551615 0");
}

class CrashReporterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        LogCapture::instance().clear();
        QDir(CrashReporter::crashFolder()).removeRecursively();
        // The write failure test puts a plain file at the folder's path; if it stopped before its
        // cleanup, removing a directory would not get rid of it.
        QFile::remove(CrashReporter::crashFolder());
        // The product's data folder exists once the client has opened its log file.
        ASSERT_TRUE(QDir().mkpath(utils::baseDataPath()));
    }
    static QJsonObject readReport(const QString& path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }
};

TEST_F(CrashReporterTest, ReportMergesTheCallersEntriesUnderItsOwn)
{
    CrashReporter* reporter = CrashReporter::instance();
    reporter->setAppState(QStringLiteral("StateInRoom"));
    reporter->setAppStateView(QStringLiteral("Stage"));
    reporter->setSkipCrashReportView(false);

    // The report's time has whole seconds. A report made at 10:00:00.7 is stamped 10:00:00, which
    // would lie before an unadjusted start time, so the start is moved back by one second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The caller's AppState entry must lose against the reporter's own value, while keys the
    // reporter does not set pass through as text.
    const QString path
        = reporter->createCrashReport({ { "CrashReport.ExceptionInfo", "Memory Access Violation" },
            { "CrashReport.AccessType", "READ" }, { "CrashReport.AccessAddress", "0x10" },
            { "CrashReport.AppState", "overwritten" }, { "Extra.Number", 42 }, { "Extra.Flag", true } });
    ASSERT_EQ(path, CrashReporter::latestReportPath()) << "the folder is created in the same call";

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const QJsonObject report = QJsonDocument::fromJson(content).object();
    // Parsing and writing the content again must give the same bytes, which pins the indentation
    // and key order as well as the values.
    EXPECT_EQ(QJsonDocument(report).toJson(QJsonDocument::Indented), content);
    EXPECT_EQ(report.value("CrashReport.AppState").toString(), QStringLiteral("StateInRoom"));
    EXPECT_EQ(report.value("CrashReport.AppStateView").toString(), QStringLiteral("Stage"));
    EXPECT_EQ(report.value("CrashReport.SkipCrashReportView").toString(), QStringLiteral("false"));
    EXPECT_EQ(report.value("CrashReport.Version").toString(), buildinfo::version());
    EXPECT_EQ(report.value("CrashReport.Build").toString(), QString::number(buildinfo::buildNumber()));
    EXPECT_EQ(report.value("CrashReport.AccessType").toString(), QStringLiteral("READ"));
    EXPECT_EQ(report.value("Extra.Number").toString(), QStringLiteral("42"));
    EXPECT_EQ(report.value("Extra.Flag").toString(), QStringLiteral("true"));
    const QDateTime stamp
        = QDateTime::fromString(report.value("CrashReport.Timestamp").toString(), Qt::ISODate);
    EXPECT_TRUE(stamp >= before && stamp <= QDateTime::currentDateTime().addSecs(1))
        << report.value("CrashReport.Timestamp").toString().toStdString();
}

TEST_F(CrashReporterTest, CrashTimeStateMatchesTheReportersState)
{
    CrashReporter* reporter = CrashReporter::instance();
    const QString state = QStringLiteral("State\"With\\Escapes\u00e9");
    reporter->setAppState(state);
    reporter->setAppStateView(QStringLiteral("Settings"));
    reporter->setSkipCrashReportView(true);

    const QString path = reporter->createCrashReport({ { "CrashReport.ExceptionInfo", "Page Access Error" },
        { "CrashReport.AccessType", "UNKNOWN" }, { "CrashReport.AccessAddress", "0x0" } });
    ASSERT_FALSE(path.isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // The time is taken from the written report, because a second clock reading could fall into
    // the next second.
    const QString timestamp
        = QJsonDocument::fromJson(written).object().value("CrashReport.Timestamp").toString();

    // What the signal handler would write from the prepared context, with the same time stamp.
    prepare(QString());
    const Context& c = context();
    // publishedSlot is the index of the current slot. Its texts are already in JSON form, as
    // appendReport expects, so they go into the values without another jsonEscaped call.
    const StateSlot& slot = c.stateSlots[c.publishedSlot.load()];
    const QByteArray stamp = timestamp.toUtf8();
    const ReportValues values { "0x0", "UNKNOWN", slot.appState, slot.appStateView, c.build,
        "Page Access Error", slot.skipCrashReportView ? "true" : "false", stamp.constData(), c.version };
    EXPECT_EQ(fixedReport(values), written.toStdString());
    EXPECT_EQ(QString::fromUtf8(c.reportPath),
        QDir(CrashReporter::crashFolder()).absoluteFilePath("latest_crash.json"));
}

TEST_F(CrashReporterTest, StateIsPublishedOncePerChange)
{
    CrashReporter* reporter = CrashReporter::instance();
    // This gives a known start whatever earlier tests left behind. The count is read afterwards,
    // so it does not matter whether this call published anything.
    reporter->setState(QStringLiteral("Start"), QStringLiteral("Splash"), false);
    const int before = reporter->publicationCount();
    // The rows build on each other and must keep their order: the expected count is before+1 after
    // the first row, stays there for the next two, and ends at before+2.
    const struct {
        const char* name;
        std::function<void()> change;
        int publications;
    } cases[] = {
        { "all three at once", [&] { reporter->setState("Login", "LoginView", true); }, 1 },
        { "the same three again", [&] { reporter->setState("Login", "LoginView", true); }, 0 },
        { "one setter with its current value", [&] { reporter->setAppState("Login"); }, 0 },
        { "one setter with a new value", [&] { reporter->setAppStateView("Settings"); }, 1 },
    };
    int expected = before;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        expected += c.publications;
        EXPECT_EQ(reporter->publicationCount(), expected);
    }
    const Context& ctx = context();
    // The last change touched just the view, so the newly published slot must still carry the
    // Login state and the true flag from the first row.
    const StateSlot& slot = ctx.stateSlots[ctx.publishedSlot.load()];
    EXPECT_STREQ(slot.appState, "Login");
    EXPECT_STREQ(slot.appStateView, "Settings");
    EXPECT_TRUE(slot.skipCrashReportView);
}

TEST(CrashFormatTest, UtcOffsetHoldsAcrossTheNextTransition)
{
    // The test runs with TZ=Europe/Berlin (see its registration): one winter and one summer start.
    const std::int64_t starts[] = { 1735732800 /* 2025-01-01 12:00 UTC */, 1751371200 /* 2025-07-01 */ };
    for (const std::int64_t start : starts) {
        SCOPED_TRACE(start);
        const UtcOffset offset = localUtcOffset(start);
        // This must stop the test, because the additions below would overflow from INT64_MAX.
        ASSERT_NE(offset.nextTransition, INT64_MAX) << "no transition in this time zone";
        EXPECT_NE(offset.seconds, offset.secondsAfterTransition);
        // The times are the start, the last second with the old offset, the first with the new
        // one, and 30 days later. From the January start the switch comes at 2025-03-30 01:00 UTC,
        // where the offset goes from 3600 to 7200. Thirty days stay short of the following switch,
        // which matters because the result holds just one transition.
        for (const std::int64_t at :
            { start, offset.nextTransition - 1, offset.nextTransition, offset.nextTransition + 86400 * 30 }) {
            EXPECT_EQ(offset.at(at), QDateTime::fromSecsSinceEpoch(at, Qt::LocalTime).offsetFromUtc()) << at;
        }
    }
}

TEST_F(CrashReporterTest, WriteFailuresAreLoggedAndGiveNoPath)
{
    CrashReporter* reporter = CrashReporter::instance();

    // A regular file where the folder should be.
    {
        QFile blocker(CrashReporter::crashFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    EXPECT_EQ(reporter->createCrashReport({}), QString());
    auto failures = LogCapture::instance().withMessage("failed to create directory for crash logs");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].level, flog::error_level);
    EXPECT_EQ(failures[0].field("dir"),
        utils::anonymizePath(QDir(CrashReporter::crashFolder()).absolutePath()).toStdString());
    EXPECT_EQ(failures[0].field("func"), "CrashReporter::createCrashReport");
    // The file has to go, or mkpath() below could not create directories at that path.
    QFile::remove(CrashReporter::crashFolder());

    // A folder where the file should be.
    ASSERT_TRUE(QDir().mkpath(CrashReporter::latestReportPath()));
    EXPECT_EQ(reporter->createCrashReport({}), QString());
    failures = LogCapture::instance().withMessage("attempt to create crash info file failed");
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].field("filename"), CrashReporter::latestReportPath().toStdString());
}

TEST_F(CrashReporterTest, NoPreviousReportMeansNothingToShow)
{
    CrashReporter* reporter = CrashReporter::instance();
    QSignalSpy hasChanged(reporter, &CrashReporter::hasCrashReportChanged);
    EXPECT_FALSE(reporter->hasCrashReport());
    EXPECT_FALSE(reporter->showCrashReportView());
    EXPECT_TRUE(reporter->lastCrashReportMap().isEmpty());
    // Clearing a flag that is already false must not emit the change signal.
    reporter->clearHasCrashReportFlag();
    EXPECT_EQ(hasChanged.count(), 0);
    // property() returns an invalid QVariant for an unknown name, so this fails if the property is
    // renamed or removed.
    EXPECT_TRUE(reporter->property("hasCrashReport").isValid());
}

} // namespace
