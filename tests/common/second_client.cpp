/*
 * Runs a second copy of the program as a child process and steers it from outside, by links and by
 * what it prints. start() lays out the profile folder, brings up the camera when one is asked for,
 * then launches the program through a chain of wrapper scripts and learns its process id from a
 * file. logIn(), join() and stop() each start the program once more with a link and then poll for
 * the effect, in the console file, in the platform's state or in the process state. The polling
 * goes through TestClient::waitFor(), so the harness must be running for the whole life of an
 * object, its destructor included. The process id from the file belongs to the program itself,
 * while _process stands for the outermost wrapper and its process group.
 */
#include "second_client.h"

#include <algorithm>
#include <csignal>

#include <sys/types.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testclient {

namespace {

// start() takes this code after a normal exit as "no camera here" and goes on to the program; a
// crash or another code makes start() fail.
constexpr int fakecamUnavailable = 77;

// A variable that is set but empty counts as unset and gives the fallback.
QString fromEnvironmentDir(const char* name, const QString& fallback)
{
    const QString value = qEnvironmentVariable(name);
    return value.isEmpty() ? fallback : value;
}

// The fallback asks QCoreApplication for its folder, so the application object must exist before
// the first call.
QString binDir()
{
    return fromEnvironmentDir("KORVANTA_BIN_DIR", QCoreApplication::applicationDirPath());
}

QString sourceDir()
{
    return fromEnvironmentDir("KORVANTA_SOURCE_DIR", QStringLiteral(KORVANTA_SOURCE_TREE));
}

// Runs a command in a profile folder's environment.
QString inProfile()
{
    return QDir(sourceDir()).filePath(QStringLiteral("tools/in-profile.sh"));
}

// Encodes the characters that would otherwise split or end a query value: "a&b=c" becomes
// "a%26b%3Dc".
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// The _NET_WM_PID of a window, 0 when it has none.
unsigned long windowPid(Display* display, Window window)
{
    // Asks for one 32-bit item from the start of the property. Each result variable starts at
    // zero, so a window without the property falls through to the 0 at the end.
    const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    unsigned long pid = 0;
    if (XGetWindowProperty(
            display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
            == Success
        && data && format == 32 && count == 1) {
        // Xlib hands format-32 items over as C longs, 8 bytes each on 64-bit Linux, whatever the
        // format's name suggests; hence the cast to unsigned long.
        pid = *reinterpret_cast<unsigned long*>(data);
    }
    // Freed also when the checks above turned the property down, since a buffer can have been
    // allocated all the same.
    if (data)
        XFree(data);
    return pid;
}

} // namespace

SecondClient::Options SecondClient::hedy()
{
    Options options;
    options.email = QStringLiteral("hedy@example.com");
    options.userId = QStringLiteral("user-hedy");
    options.arguments.append(QStringLiteral("--verbose"));
    return options;
}

QString SecondClient::logInLink(const QString& email, const QString& password)
{
    // Both values go into one arg() call, which fills the places in a single pass. With two
    // chained calls an encoded '+' in the e-mail ("%2B") would be taken for the place "%2". The
    // password is turned to UTF-8, then Base64, then percent-encoded: "a" gives "YQ==" and then
    // "YQ%3D%3D".
    return QStringLiteral("korvanta://cmd/login?username=%1&password=%2")
        .arg(encoded(email), encoded(QString::fromLatin1(password.toUtf8().toBase64())));
}

QString SecondClient::joinLink(const QString& companyId, const QString& roomId, const QString& subroomId)
{
    QString link = QStringLiteral("korvanta://cmd/joinRoom?companyId=%1&roomId=%2")
                       .arg(encoded(companyId), encoded(roomId));
    // Without a subroom the parameter is left out altogether, not sent empty.
    if (!subroomId.isEmpty())
        link += QStringLiteral("&subroomId=") + encoded(subroomId);
    return link;
}

// Starts nothing yet. The modifier runs in the child between fork and exec, so the child's group
// id equals its process id, which killEverything() relies on.
SecondClient::SecondClient(Options options, QString folder)
    : _options(std::move(options))
    , _folder(std::move(folder))
{
    // Its own process group: a program that does not end is killed with everything it started
    // (the bus and keyring daemons of its wrapper).
    _process.setChildProcessModifier([] { ::setpgid(0, 0); });
}

SecondClient::~SecondClient()
{
    // stop() hands over a link and runs the harness's event loop, so the object has to go before
    // the TestClient does. A program that had to be forced to end fails the test here too.
    if (running()) {
        EXPECT_TRUE(stop());
    }
    // The camera gets its quit line and ten seconds, then it is killed. These waits block and do
    // not run the harness's event loop.
    if (_fakecam.state() != QProcess::NotRunning) {
        _fakecam.write("quit\n");
        if (!_fakecam.waitForFinished(10000)) {
            _fakecam.kill();
            _fakecam.waitForFinished(5000);
        }
    }
}

QProcessEnvironment SecondClient::environment() const
{
    // Built from the process's environment at each call, so it carries what the harness has set by
    // then, such as the display.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name :
        { "grpc_proxy", "https_proxy", "http_proxy", "HTTPS_PROXY", "HTTP_PROXY", "all_proxy", "ALL_PROXY" })
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

::testing::AssertionResult SecondClient::start()
{
    // The folders come first: the camera writes its node and error file there, and the wrapper
    // chain gets the paths as arguments.
    const QDir profile(_folder);
    for (const char* sub : { "config", "data", "cache", "state", "runtime", "video", "keyring" }) {
        if (!profile.mkpath(QString::fromLatin1(sub)))
            return ::testing::AssertionFailure() << "cannot make " << sub << " in " << _folder.toStdString();
    }
    // The XDG rules want the runtime folder open to its owner alone (0700), while mkpath() leaves
    // the mode to the umask.
    QFile::setPermissions(profile.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString pidFile = profile.filePath(QStringLiteral("pid"));
    // A file left by an earlier run would end the wait below at once with the id of a process long
    // gone.
    QFile::remove(pidFile);

    if (_options.camera) {
        _fakecam.setProgram(QDir(binDir()).filePath(QStringLiteral("korvanta-fakecam")));
        _fakecam.setArguments(
            QStringList { profile.filePath(QStringLiteral("video/video0")) } + _options.cameraArguments);
        _fakecam.setStandardErrorFile(profile.filePath(QStringLiteral("fakecam.err")));
        _fakecam.start();
        // Each pass reads at most one line and drops it when it does not begin with "ready ". The
        // process state is looked at when no full line is waiting, so a camera that ends also ends
        // the wait.
        const bool ready = TestClient::instance().waitFor([&] {
            return _fakecam.canReadLine() ? _fakecam.readLine().startsWith("ready ")
                                          : _fakecam.state() == QProcess::NotRunning;
        });
        // Asked before `ready`, because the wait returns true for a camera that ended as well.
        if (_fakecam.state() == QProcess::NotRunning) {
            QFile err(profile.filePath(QStringLiteral("fakecam.err")));
            err.open(QIODevice::ReadOnly);
            _cameraMessage = QString::fromLocal8Bit(err.readAll()).trimmed();
            if (_fakecam.exitStatus() != QProcess::NormalExit || _fakecam.exitCode() != fakecamUnavailable)
                return ::testing::AssertionFailure()
                    << "korvanta-fakecam failed: " << _cameraMessage.toStdString();
            _camera = Camera::Unavailable;
        } else if (!ready) {
            return ::testing::AssertionFailure() << "korvanta-fakecam did not get ready";
        } else {
            _camera = Camera::Ready;
        }
    }

    // The profile's folders as tools/run.sh --stage makes them (tools/in-profile.sh). The keyring
    // daemon keeps its keyrings under the XDG_DATA_HOME it gets; the program gets the profile's.
    // The innermost shell leaves its process id, which the program keeps (exec).
    _process.setProcessEnvironment(environment());
    // Appending keeps the lines of an earlier start in this folder, so line indices taken before
    // stay valid.
    _process.setStandardOutputFile(profile.filePath(QStringLiteral("console.log")), QIODevice::Append);
    _process.setProcessChannelMode(QProcess::MergedChannels);
    // For "sh -c" the argument after the script text is $0, here the pid file, and "$@" is the
    // program's path with its options. They stay separate arguments, so spaces in a path need no
    // quoting. The data folder is set twice: the outer value reaches the session bus wrapper, the
    // inner one the program.
    _process.start(QStringLiteral("sh"),
        QStringList { inProfile(), _folder, QStringLiteral("env"),
            QStringLiteral("XDG_DATA_HOME=") + profile.filePath(QStringLiteral("keyring")),
            QStringLiteral("sh"), QDir(sourceDir()).filePath(QStringLiteral("tools/with-session-bus.sh")),
            QStringLiteral("env"),
            QStringLiteral("XDG_DATA_HOME=") + profile.filePath(QStringLiteral("data")), QStringLiteral("sh"),
            QStringLiteral("-c"), QStringLiteral("echo $$ >\"$0\" && exec \"$@\""), pidFile,
            QDir(binDir()).filePath(QStringLiteral("korvanta")) }
            + _options.arguments);
    QFile pid(pidFile);
    // The shell creates the file before it writes to it, so a pass may read it empty; toLongLong()
    // then gives 0 and the wait goes on.
    const bool known = TestClient::instance().waitFor([&] {
        if (!running())
            return true;
        if (!pid.open(QIODevice::ReadOnly))
            return false;
        _pid = pid.readAll().trimmed().toLongLong();
        pid.close();
        return _pid > 0;
    });
    // The wait also counts as met when the process ended, so the id is checked on its own.
    if (!known || _pid <= 0)
        return ::testing::AssertionFailure()
            << "the program did not start (" << _process.errorString().toStdString() << "); console:\n"
            << consoleLines().join(QLatin1Char('\n')).toStdString();
    return ::testing::AssertionSuccess();
}

QStringList SecondClient::consoleLines() const
{
    QFile console(QDir(_folder).filePath(QStringLiteral("console.log")));
    if (!console.open(QIODevice::ReadOnly))
        return {};
    // Reads the whole file anew at each call. Text that ends in a newline gives a last empty entry
    // ("a\nb\n" has three), and the last entry may be a line still being written.
    return QString::fromUtf8(console.readAll()).split(QLatin1Char('\n'));
}

// The console only grows while the program runs, so the returned index can serve as `from` of a
// later wait.
int SecondClient::waitForConsole(const QStringList& parts, int from, int timeoutMs)
{
    int found = -1;
    TestClient::instance().waitFor(
        [&] {
            const QStringList lines = consoleLines();
            for (int i = from; i < lines.size(); ++i) {
                if (std::all_of(
                        parts.begin(), parts.end(), [&](const QString& p) { return lines[i].contains(p); })) {
                    found = i;
                    return true;
                }
            }
            // The lines are searched before this, so what the program wrote just before it ended
            // is still found; otherwise the wait stops early with found at -1.
            return !running();
        },
        timeoutMs);
    return found;
}

::testing::AssertionResult SecondClient::handLink(const QString& link)
{
    QProcess second;
    // The hand-over shows no window of its own.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    second.setProcessEnvironment(env);
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.start(QStringLiteral("sh"),
        QStringList { inProfile(), _folder, QDir(binDir()).filePath(QStringLiteral("korvanta")), link });
    // Runs the harness's loop, so its client and platform keep answering while the second start
    // does its work.
    TestClient::instance().waitFor([&] { return second.state() == QProcess::NotRunning; });
    if (second.state() != QProcess::NotRunning) {
        second.kill();
        second.waitForFinished(5000);
        // The link is named up to its '?', which leaves out the query and with it the password of
        // a log-in link.
        return ::testing::AssertionFailure()
            << "the hand-over of " << link.section('?', 0, 0).toStdString() << " did not end";
    }
    if (second.exitStatus() != QProcess::NormalExit || second.exitCode() != 0)
        return ::testing::AssertionFailure()
            << "the hand-over of " << link.section('?', 0, 0).toStdString() << " ended with "
            << second.exitCode() << ": " << second.readAll().right(2000).toStdString();
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SecondClient::logIn()
{
    const QString changed = QStringLiteral("viewState changed");
    const int login = waitForConsole({ changed, QStringLiteral("new=Login") });
    if (login < 0)
        return ::testing::AssertionFailure() << "the Login view did not show; console:\n"
                                             << consoleLines().mid(0, 200).join('\n').toStdString();
    if (auto handed = handLink(logInLink(_options.email, _options.password)); !handed)
        return handed;
    // Searching from the Login line on keeps a Home view of an earlier session in the same console
    // from counting.
    if (waitForConsole({ changed, QStringLiteral("new=Home") }, login) < 0)
        return ::testing::AssertionFailure() << _options.email.toStdString() << " did not reach Home";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult SecondClient::join(const QString& roomId, const QString& subroomId)
{
    // The index of the last entry, the one the next output lands in: for "a\nb\n" it is 2. Taken
    // before the hand-over, so a quick change to Stage is not missed.
    const int from = consoleLines().size() - 1;
    if (auto handed = handLink(joinLink(_options.companyId, roomId, subroomId)); !handed)
        return handed;
    if (waitForConsole({ QStringLiteral("viewState changed"), QStringLiteral("new=Stage") }, from) < 0)
        return ::testing::AssertionFailure() << _options.email.toStdString() << " did not reach the stage";
    TestClient& harness = TestClient::instance();
    // The Stage view alone does not prove a stream, so the platform is asked too. A room or user
    // it does not have yet reads as an empty object and counts as not yet.
    const bool inRoom = harness.waitFor([&] {
        const QJsonObject rooms = harness.platformControl(QStringLiteral(R"({"cmd":"state"})"))
                                      .value("state")
                                      .toObject()
                                      .value("rooms")
                                      .toObject();
        for (const QJsonValue& user : rooms.value(roomId).toObject().value("users").toArray()) {
            if (user.toObject().value("id").toString() == _options.userId
                && user.toObject().value("stream").toInt() > 0)
                return true;
        }
        return false;
    });
    if (!inRoom)
        return ::testing::AssertionFailure()
            << "the platform holds no stream of " << _options.userId.toStdString() << " in "
            << roomId.toStdString();
    return ::testing::AssertionSuccess();
}

unsigned long SecondClient::window(x11test::XClient& x, int timeoutMs)
{
    auto* display = static_cast<Display*>(x.display());
    unsigned long best = 0;
    TestClient::instance().waitFor(
        [&] {
            // Looks at direct children of the root window alone. The search ends with the first
            // pass that finds a window, so a larger one that opens later is not waited for.
            Window root = 0;
            Window parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;
            long largest = 0;
            if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
                for (unsigned int i = 0; i < count; ++i) {
                    XWindowAttributes attributes {};
                    if (!XGetWindowAttributes(display, children[i], &attributes)
                        || attributes.map_state != IsViewable
                        || windowPid(display, children[i]) != static_cast<unsigned long>(_pid))
                        continue;
                    // Of windows measuring 300x200 and 1280x1024 the second wins, 1310720 to
                    // 60000. A window without area does not count, as 0 is not above the initial
                    // 0.
                    const long area = long(attributes.width) * attributes.height;
                    if (area > largest) {
                        largest = area;
                        best = children[i];
                    }
                }
                XFree(children);
            }
            return best != 0 || !running();
        },
        timeoutMs);
    return best;
}

void SecondClient::killEverything()
{
    const qint64 group = _process.processId();
    // The id is 0 once the process has ended, and kill() with a group of 0 would hit the harness's
    // own process group.
    if (group > 0)
        ::kill(-pid_t(group), SIGKILL);
    _process.waitForFinished(5000);
}

::testing::AssertionResult SecondClient::stop()
{
    // Makes a second stop() fail, and also one after a crash, so an early end does not pass for a
    // clean quit.
    if (!running())
        return ::testing::AssertionFailure() << "the program had ended already";
    const ::testing::AssertionResult handed = handLink(QStringLiteral("korvanta://cmd/quit"));
    TestClient& harness = TestClient::instance();
    // A refused hand-over skips this wait and goes straight to the signal.
    if (handed && harness.waitFor([&] { return !running(); })) {
        if (_process.exitStatus() != QProcess::NormalExit || _process.exitCode() != 0)
            return ::testing::AssertionFailure() << "the program ended with " << _process.exitCode();
        return ::testing::AssertionSuccess();
    }
    // Goes to the program's own id, not to the group. running() follows the outermost wrapper, so
    // the wait below covers the wrapper's end too.
    if (_pid > 0)
        ::kill(pid_t(_pid), SIGTERM);
    const bool ended = harness.waitFor([&] { return !running(); }, 15000);
    if (!ended)
        killEverything();
    // Reached by each path on which the link did not do the job, and a failure even when SIGTERM
    // ended the program in time.
    return ::testing::AssertionFailure()
        << "the program did not quit on its link (" << (handed ? "taken" : handed.message())
        << (ended ? "), SIGTERM ended it" : "), killed");
}

} // namespace testclient
