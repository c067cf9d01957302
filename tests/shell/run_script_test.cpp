// tools/run.sh against this build tree (no install step, no build): whatever ends it, SIGTERM,
// SIGINT or the client's own end, every process it started is gone afterwards, the private bus
// daemon, the keyring daemon behind the client's wrapper and the private sound server included.

#include <algorithm>
#include <csignal>
#include <map>
#include <set>
#include <string>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include "spin_until.h"

namespace {

struct ProcessInfo {
    int parent = 0;
    std::string name; // the kernel's short name (at most 15 characters)
    // State letter from /proc; Z is a zombie, which has ended and only waits for its parent to
    // collect it.
    char state = '?';
};

// The list is not one frozen moment: a process may end between the listing and the read of its
// file, and is then left out.
std::map<int, ProcessInfo> processes()
{
    std::map<int, ProcessInfo> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const int pid = entry.toInt(&number);
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!number || !stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state parent ...": the name may hold blanks and parentheses of its own.
        const QByteArray text = stat.readAll();
        const int open = text.indexOf('(');
        // The last parenthesis closes the name. From "12 (a) b) S 1" the first '(' is at 3 and the
        // last ')' at 8, so the name is "a) b" and the rest, from 10, is "S 1": state, then
        // parent.
        const int close = text.lastIndexOf(')');
        if (open < 0 || close < open) {
            continue;
        }
        const QList<QByteArray> rest = text.mid(close + 2).split(' ');
        if (rest.size() < 2 || rest[0].isEmpty()) {
            continue;
        }
        all[pid] = { rest[1].toInt(), text.mid(open + 1, close - open - 1).toStdString(), rest[0][0] };
    }
    return all;
}

// Every live process below `root`, by pid.
std::map<int, std::string> descendants(int root)
{
    const std::map<int, ProcessInfo> all = processes();
    std::map<int, std::string> found;
    std::set<int> parents { root };
    // Passes repeat until one adds nothing, because the map runs in pid order and a child can have
    // a lower pid than its parent. Below root 400, with 500 its child and 90 the child of 500, the
    // first pass meets 90 too early and finds 500; the second adds 90.
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, info] : all) {
            if (parents.count(info.parent) && !parents.count(pid) && info.state != 'Z') {
                parents.insert(pid);
                found[pid] = info.name;
                grew = true;
            }
        }
    }
    return found;
}

bool running(int pid)
{
    const auto all = processes();
    const auto it = all.find(pid);
    return it != all.end() && it->second.state != 'Z';
}

enum class Ending { Sigterm, Sigint, ClientEnds };

TEST(RunScriptTest, EverythingItStartedStopsWhateverEndsIt)
{
    const QString source = qEnvironmentVariable("KORVANTA_SOURCE_DIR");
    const QString build = qEnvironmentVariable("KORVANTA_BUILD_DIR");
    ASSERT_FALSE(source.isEmpty() || build.isEmpty());
    const struct {
        const char* what;
        Ending ending;
        // A shell reports a signal as 128 plus its number: 128 + 15 for SIGTERM, 128 + 2 for
        // SIGINT.
        int exitCode; // -1: the client's own
    } cases[] = {
        { "SIGTERM", Ending::Sigterm, 143 },
        { "SIGINT", Ending::Sigint, 130 },
        { "the client's end", Ending::ClientEnds, -1 },
    };
    // No display, no session bus and no sound server: the script starts Xvfb, a private bus with
    // its keyring and a private PulseAudio.
    const std::set<std::string> started { "korvanta-localp", "Xvfb", "dbus-daemon", "gnome-keyring-d",
        "korvanta", "pulseaudio" };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryFile output;
        ASSERT_TRUE(output.open());
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS" }) {
            environment.remove(QString::fromLatin1(name));
        }
        environment.insert(QStringLiteral("KORVANTA_RUN_BUILD_DIR"), build);
        environment.insert(
            QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/korvanta-no-server"));
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.setStandardOutputFile(output.fileName());
        script.start(QStringLiteral("sh"),
            { source + QStringLiteral("/tools/run.sh"), QStringLiteral("--allowmultiple"),
                QStringLiteral("--noupdate") });
        ASSERT_TRUE(script.waitForStarted());
        // Read now, because QProcess gives 0 once the script has ended.
        const int scriptPid = int(script.processId());

        std::map<int, std::string> tree;
        // Stops early when the script exits, so a failed start is not waited out; the assertion
        // below tells the two outcomes apart.
        const bool allUp = spinUntil([&] {
            tree = descendants(scriptPid);
            std::set<std::string> names;
            for (const auto& [pid, name] : tree) {
                names.insert(name);
            }
            // std::includes needs both ranges sorted, which the sets give. The expected names are
            // cut to the kernel's 15 characters, as in gnome-keyring-d.
            return std::includes(names.begin(), names.end(), started.begin(), started.end())
                || script.state() == QProcess::NotRunning;
        });
        ASSERT_TRUE(allUp && script.state() == QProcess::Running) << output.readAll().toStdString();

        int client = 0;
        for (const auto& [pid, name] : tree) {
            client = name == "korvanta" ? pid : client;
        }
        switch (c.ending) {
        case Ending::Sigterm:
            ::kill(scriptPid, SIGTERM);
            break;
        case Ending::Sigint:
            ::kill(scriptPid, SIGINT);
            break;
        // Only the client is signalled here; the script has to notice its end and clear up by
        // itself.
        case Ending::ClientEnds:
            ::kill(client, SIGTERM);
            break;
        }
        ASSERT_TRUE(script.waitForFinished(120000)) << output.readAll().toStdString();
        if (c.exitCode >= 0) {
            EXPECT_EQ(script.exitCode(), c.exitCode);
        }

        // The pids come from the tree taken before the ending. Once the script is gone its orphans
        // have another parent, so a new walk from scriptPid would find none of them and prove
        // nothing.
        const bool allGone = spinUntil([&] {
            for (const auto& [pid, name] : tree) {
                if (running(pid)) {
                    return false;
                }
            }
            return true;
        });
        std::string left;
        for (const auto& [pid, name] : tree) {
            // Leftovers are named for the failure message and then killed, so that they do not run
            // on into the next case.
            if (running(pid)) {
                left += " " + name + "(" + std::to_string(pid) + ")";
                ::kill(pid, SIGKILL);
            }
        }
        EXPECT_TRUE(allGone) << "still running:" << left << "\n" << output.readAll().toStdString();
    }
}

} // namespace
