/*
 * Checks crash handling end to end by running the probe program as a child, because a real fault
 * ends the process it happens in. A "crash" run leaves latest_crash.json and log records behind; a
 * later "report" run reads that file, prints its entries and moves it aside or removes it. The
 * tests then compare the child's output, the crash folder and the log. The launch id printed by
 * each run links it to its log file and to the report it moved. The tests share one crash folder,
 * so they must not run at the same time on the same data path.
 */
#include <csignal>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include "qt_print.h"

#include "child_process.h"
#include "core/buildinfo.h"
#include "core/utils.h"

namespace {

using shelltest::ChildResult;
using shelltest::runChild;

QString crashFolder()
{
    return utils::dataPath(QStringLiteral("crashes"));
}

QString latestReport()
{
    return crashFolder() + QStringLiteral("/latest_crash.json");
}

// "name=value" lines of a child's output.
QString outputValue(const ChildResult& result, const QString& name)
{
    // The first matching line wins. The '=' belongs to the prefix, so a longer name that starts
    // the same way does not match: for "address=0x10" and the name "address", mid(8) gives "0x10".
    for (const QByteArray& line : result.out.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (text.startsWith(name + QLatin1Char('=')))
            return text.mid(name.size() + 1);
    }
    // A missing name gives a null string, which isEmpty() reports just like an empty value.
    return QString();
}

QVariantMap reportedEntries(const ChildResult& result)
{
    QVariantMap entries;
    for (const QByteArray& line : result.out.split('\n')) {
        const QString text = QString::fromUtf8(line);
        if (!text.startsWith(QStringLiteral("entry ")))
            continue;
        // The first '=' separates key and value, so a value may contain '=' but a key may not. In
        // "entry CrashReport.Build=7" it is at index 23: mid(6, 17) is the key and mid(24) the
        // value.
        const int equals = text.indexOf(QLatin1Char('='));
        entries.insert(text.mid(6, equals - 6), text.mid(equals + 1));
    }
    return entries;
}

QString logOfRun(const ChildResult& result)
{
    const QDir logs(utils::dataPath(QStringLiteral("logs")));
    // Log names end in "-<launch id>.log", which singles out the file of this run among those of
    // earlier runs.
    const QStringList files
        = logs.entryList({ QStringLiteral("*-") + outputValue(result, "launchId") + ".log" });
    // No match or several give an empty log, so a caller's pattern check fails instead of reading
    // another run's records.
    if (files.size() != 1)
        return QString();
    QFile file(logs.filePath(files.constFirst()));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

class CrashTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Covers a real folder left by an earlier test; the next line covers a plain file at the
        // same path, as BlockedCrashFolderIsLoggedAtCrashTime leaves it. With that file in place
        // the folder could not be created.
        QDir(crashFolder()).removeRecursively();
        QFile::remove(crashFolder());
    }

    static ChildResult run(const QStringList& arguments)
    {
        const ChildResult result = runChild(shelltest::helperProgram("SHELL_CRASH_PROBE"), arguments);
        EXPECT_TRUE(result.finished);
        // The probe prints its id before it does anything that may fault, so even a crashed run
        // must have one. If it is missing, the probe did not get that far and the output is shown.
        EXPECT_FALSE(outputValue(result, "launchId").isEmpty())
            << result.out.constData() << result.err.constData();
        return result;
    }

    static void writeReportFile(const QByteArray& content)
    {
        // ASSERT here leaves only this helper, not the calling test. The file is closed on return,
        // so the content is on disk before a child is started.
        ASSERT_TRUE(QDir().mkpath(crashFolder()));
        QFile file(latestReport());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
    }

    static QStringList movedReports()
    {
        // The pattern needs the name to begin with "crash_", so latest_crash.json is not counted.
        return QDir(crashFolder()).entryList({ "crash_*.json" }, QDir::Files);
    }
};

// One kind of fault and what it must leave behind. The signal is checked twice: as the child's
// exit code and, in hexadecimal, in the log.
struct CrashCase {
    const char* kind;
    int signal;
    const char* exceptionInfo;
    const char* accessType;
    bool addressFromOutput; // else "0x0"
};

TEST_F(CrashTest, RealFaultsLeaveTheReportAndTheirRecords)
{
    const CrashCase cases[] = {
        { "read", SIGSEGV, "Memory Access Violation", "READ", true },
        { "write", SIGSEGV, "Memory Access Violation", "WRITE", true },
        { "exec", SIGSEGV, "Memory Access Violation", "DEP", true },
        { "bus", SIGBUS, "Page Access Error", "READ", true },
        // Sent by a process, not raised by a fault: no fault address, no access type.
        { "external", SIGSEGV, "Memory Access Violation", "UNKNOWN", false },
    };
    for (const CrashCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // SetUp runs once for the whole loop. Without this, the report of the previous case could
        // pass for the one of a case that wrote none.
        QDir(crashFolder()).removeRecursively();
        // The stamp is read as ISO text and may lack milliseconds: a crash at 12:00:05.7 can be
        // stamped 12:00:05, which is earlier than the real start. The second of slack allows for
        // that.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        // The quotes in the view name make the report writer escape a value.
        const ChildResult crash = run(
            { "crash", c.kind, "--state", "StateInRoom", "--view", "Stage \"main\"", "--skip", "false" });
        EXPECT_EQ(crash.exitStatus, QProcess::CrashExit) << crash.out.constData();
        // For a crashed child, QProcess on Unix gives the signal number here, so the process must
        // still die of the original signal after the handler has run.
        EXPECT_EQ(crash.exitCode, c.signal);
        const QString address = c.addressFromOutput ? outputValue(crash, "address") : QStringLiteral("0x0");

        // The report: Qt's indented JSON of exactly nine string entries.
        QFile file(latestReport());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        const QJsonObject report = QJsonDocument::fromJson(content).object();
        // Parsing and writing again must give the same bytes, which also fixes the key order, the
        // indentation and the escaping.
        EXPECT_EQ(QJsonDocument(report).toJson(QJsonDocument::Indented), content);
        // The timestamp is taken from the report itself, so this comparison checks only that no
        // entry is missing, extra or different; the time is checked on its own below.
        const QVariantMap expected {
            { "CrashReport.AccessAddress", address },
            { "CrashReport.AccessType", c.accessType },
            { "CrashReport.AppState", "StateInRoom" },
            { "CrashReport.AppStateView", "Stage \"main\"" },
            { "CrashReport.Build", QString::number(buildinfo::buildNumber()) },
            { "CrashReport.ExceptionInfo", c.exceptionInfo },
            { "CrashReport.SkipCrashReportView", "false" },
            { "CrashReport.Timestamp", report.value("CrashReport.Timestamp").toString() },
            { "CrashReport.Version", buildinfo::version() },
        };
        EXPECT_EQ(report.toVariantMap(), expected);
        const QDateTime stamp
            = QDateTime::fromString(report.value("CrashReport.Timestamp").toString(), Qt::ISODate);
        EXPECT_TRUE(stamp >= before && stamp <= QDateTime::currentDateTime().addSecs(1))
            << report.value("CrashReport.Timestamp").toString().toStdString();

        // The crash-time records, in the log line layout.
        const QString log = logOfRun(crash);
        // The log has the signal in base 16 without a prefix: SIGSEGV, 11, appears as "b".
        const QString signalCode = QString::number(c.signal, 16);
        // With the multiline option, ^ and $ match at each line, so one whole record must fit
        // although the log holds others.
        const QRegularExpression unhandled(
            QStringLiteral(
                "^CRIT\\[\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{3}\\] unhandled exception occurred +"
                "func=crash::unhandledExceptionHandler exceptionCode=%1 exceptionAddress=0x[0-9a-f]+ "
                "location=\\S+crash_handler_linux\\.cpp:\\d+$")
                .arg(signalCode),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(unhandled.match(log).hasMatch()) << log.toStdString();
        const QRegularExpression details(
            QStringLiteral("^CRIT\\[[^]]+\\] exception details +func=crash::unhandledExceptionHandler "
                           "errorType=%1 accessType=%2 accessAddress=%3 location=\\S+:\\d+$")
                .arg(QString::fromLatin1(c.exceptionInfo), QString::fromLatin1(c.accessType),
                    QRegularExpression::escape(address)),
            QRegularExpression::MultilineOption);
        EXPECT_TRUE(details.match(log).hasMatch()) << log.toStdString();
        EXPECT_LT(log.indexOf("unhandled exception occurred"), log.indexOf("exception details"));
    }
}

// The handler runs on the thread that faulted, whose own stack is used up, so a report can exist
// only if that thread has an alternate one. Without a fatal signal the probe would wait about ten
// seconds and exit normally with code 3, failing the first check.
TEST_F(CrashTest, StackOverflowOnAWorkerThreadLeavesTheReport)
{
    QDir(crashFolder()).removeRecursively();
    const ChildResult crash = run({ "crash", "worker-overflow", "--state", "StateInRoom" });
    EXPECT_EQ(crash.exitStatus, QProcess::CrashExit) << crash.out.constData();
    EXPECT_EQ(crash.exitCode, SIGSEGV);
    QFile file(latestReport());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no report: the handler had no stack to run on";
    const QJsonObject report = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(
        report.value("CrashReport.ExceptionInfo").toString(), QStringLiteral("Memory Access Violation"));
    EXPECT_EQ(report.value("CrashReport.AppState").toString(), QStringLiteral("StateInRoom"));
    const QString log = logOfRun(crash);
    EXPECT_TRUE(log.contains("unhandled exception occurred")) << log.toStdString();
    EXPECT_TRUE(log.contains("exception details")) << log.toStdString();
}

TEST_F(CrashTest, NextStartMovesTheReportAsideAndReportsIt)
{
    const ChildResult crash = run({ "crash", "write", "--state", "StateLogin", "--view", "Login" });
    ASSERT_EQ(crash.exitStatus, QProcess::CrashExit);
    QFile file(latestReport());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The entries and the file time are taken now, because the next run moves the file away.
    const QVariantMap written = QJsonDocument::fromJson(file.readAll()).object().toVariantMap();
    file.close();
    const QDateTime created = QFileInfo(latestReport()).lastModified();

    const ChildResult first = run({ "report" });
    EXPECT_EQ(first.exitCode, 0);
    EXPECT_EQ(outputValue(first, "hasCrashReport"), "1");
    EXPECT_EQ(outputValue(first, "showCrashReportView"), "1");
    EXPECT_EQ(reportedEntries(first), written);
    EXPECT_FALSE(QFile::exists(latestReport()));

    // Named after the file's time and the launch id of the run that found it.
    const QStringList moved = movedReports();
    ASSERT_EQ(moved.size(), 1);
    const QRegularExpression name(
        QStringLiteral("^crash_(\\d{8}-\\d{4})-(%1)\\.json$").arg(outputValue(first, "launchId")));
    const QRegularExpressionMatch match = name.match(moved.constFirst());
    ASSERT_TRUE(match.hasMatch()) << moved.constFirst().toStdString();
    const QDateTime minute = QDateTime::fromString(match.captured(1), QStringLiteral("yyyyMMdd-HHmm"));
    // The name holds only minutes: a report from 14:05:50 reads back as 14:05:00, 50 seconds off.
    // The limit of 120 leaves room for that.
    EXPECT_LE(qAbs(minute.secsTo(created)), 120) << match.captured(1).toStdString();

    // The moved file must not be taken for a new report: the flag is off and there is still just
    // one file.
    const ChildResult second = run({ "report" });
    EXPECT_EQ(outputValue(second, "hasCrashReport"), "0");
    EXPECT_EQ(movedReports().size(), 1);
}

// The skip flag reaches the second run only through the report file. It hides the view, but the
// report itself still counts and keeps its entries.
TEST_F(CrashTest, ReportWrittenWhileQuittingDoesNotAskForTheView)
{
    const ChildResult crash = run({ "crash", "read", "--state", "StateQuitting", "--skip", "true" });
    ASSERT_EQ(crash.exitStatus, QProcess::CrashExit);
    const ChildResult next = run({ "report" });
    EXPECT_EQ(outputValue(next, "hasCrashReport"), "1");
    EXPECT_EQ(outputValue(next, "showCrashReportView"), "0");
    EXPECT_EQ(reportedEntries(next).value("CrashReport.SkipCrashReportView").toString(), "true");
}

TEST_F(CrashTest, ReportFilesAreReadAsStringEntries)
{
    struct Case {
        const char* name;
        QByteArray content;
        bool hasReport;
        bool showView;
        QVariantMap entries;
    };
    // An object without entries and a non-object both count as no report, yet their files are
    // moved too. Keys with non-string values stay, with empty text. The view is shown when the
    // skip flag is absent, "0" or "false" in any case; "yes" hides it.
    const Case cases[] = {
        { "empty object", "{}", false, false, {} },
        { "not an object", "[1, 2]", false, false, {} },
        { "non-string values read as empty",
            R"({"CrashReport.Build": 5, "CrashReport.AppState": "StateInRoom", "Flag": true})", true, true,
            { { "CrashReport.Build", "" }, { "CrashReport.AppState", "StateInRoom" }, { "Flag", "" } } },
        { "skip flag false in any case", R"({"CrashReport.SkipCrashReportView": "FALSE"})", true, true,
            { { "CrashReport.SkipCrashReportView", "FALSE" } } },
        { "skip flag zero", R"({"CrashReport.SkipCrashReportView": "0"})", true, true,
            { { "CrashReport.SkipCrashReportView", "0" } } },
        { "skip flag any other text", R"({"CrashReport.SkipCrashReportView": "yes"})", true, false,
            { { "CrashReport.SkipCrashReportView", "yes" } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(crashFolder()).removeRecursively();
        writeReportFile(c.content);
        const ChildResult result = run({ "report" });
        EXPECT_EQ(outputValue(result, "hasCrashReport"), c.hasReport ? "1" : "0");
        EXPECT_EQ(outputValue(result, "showCrashReportView"), c.showView ? "1" : "0");
        EXPECT_EQ(reportedEntries(result), c.entries);
        EXPECT_FALSE(QFile::exists(latestReport()));
        EXPECT_EQ(movedReports().size(), 1) << "every readable report is moved aside";
    }
}

// The JSON stops after the colon, so it cannot be parsed. Such a file is deleted rather than
// moved, and the record in the log is what remains of it.
TEST_F(CrashTest, InvalidReportIsLoggedAndRemoved)
{
    writeReportFile("{\"CrashReport.AppState\": ");
    const ChildResult result = run({ "report" });
    EXPECT_EQ(outputValue(result, "hasCrashReport"), "0");
    EXPECT_FALSE(QFile::exists(latestReport()));
    EXPECT_TRUE(movedReports().isEmpty());
    const QRegularExpression record(
        QStringLiteral("^ERRO\\[[^]]+\\] invalid json in crash info file +func=readAndClearLastCrashInfo "
                       "filename=%1 error=\\S.*$")
            .arg(QRegularExpression::escape(latestReport())),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(record.match(logOfRun(result)).hasMatch()) << logOfRun(result).toStdString();
}

// An empty regular file takes the folder's path, so the directory cannot be created at crash time.
// The inner scope closes it before the child starts. The process must still die as a crash, leave
// the file alone and log the failure.
TEST_F(CrashTest, BlockedCrashFolderIsLoggedAtCrashTime)
{
    {
        QFile blocker(crashFolder());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    const ChildResult crash = run({ "crash", "write" });
    EXPECT_EQ(crash.exitStatus, QProcess::CrashExit);
    // The folder is logged in its anonymized form, so the expected path goes through the same
    // function before it is escaped for the pattern.
    const QRegularExpression record(
        QStringLiteral("^ERRO\\[[^]]+\\] failed to create directory for crash logs +"
                       "func=CrashReporter::createCrashReport dir=%1$")
            .arg(QRegularExpression::escape(utils::anonymizePath(QDir(crashFolder()).absolutePath()))),
        QRegularExpression::MultilineOption);
    EXPECT_TRUE(record.match(logOfRun(crash)).hasMatch()) << logOfRun(crash).toStdString();
    EXPECT_TRUE(QFileInfo(crashFolder()).isFile());
}

} // namespace
