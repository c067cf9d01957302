#pragma once

// The real `korvanta` program as another user beside the harness's client (test_client.h), in a
// child process: a profile of its own under `folder`, laid out as tools/run.sh --stage lays out its
// profiles (tools/in-profile.sh: XDG config, data, cache, state and runtime folders, so its
// settings, logs and single-instance channel are its own) on a private session bus with a
// keyring of its own (tools/with-session-bus.sh), on the test's display, the harness's audio back
// end and its platform; with a korvanta-fakecam of its own when asked (its node is
// <folder>/video/video0 and the child lists only that folder). Stdout and stderr go to
// <folder>/console.log, the program's process id to <folder>/pid.
//
// It is driven as the user's desktop drives it: a link handed to the running program by a second
// start in the same profile (log-in, join, quit). Every wait runs the harness's event loop, so the
// client in process goes on meanwhile.
//
//     testclient::SecondClient hedy(testclient::SecondClient::hedy(), folder.path());
//     ASSERT_TRUE(hedy.start());
//     ASSERT_TRUE(hedy.logIn());
//     ASSERT_TRUE(hedy.join("demo-room"));
//     EXPECT_GE(hedy.waitForConsole({ "created user", "user-ada" }), 0);
//     EXPECT_NE(hedy.window(client.x()), 0ul);
//     EXPECT_TRUE(hedy.stop());

#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include "test_client.h"

namespace testclient {

class SecondClient {
public:
    struct Options {
        QString email;
        QString userId; // the platform's id of the user
        QString password = QString::fromLatin1(demoPassword);
        QString companyId = QStringLiteral("demo-company");
        // The program's options; its console is read as plain text (--nocolor).
        QStringList arguments { QStringLiteral("--autoacceptwelcome"), QStringLiteral("--noupdate"),
            QStringLiteral("--allowmultiple"), QStringLiteral("--skipportcheck"),
            QStringLiteral("--skipquicksetup"), QStringLiteral("--nocolor") };
        bool camera = false; // a korvanta-fakecam of its own
        QStringList cameraArguments; // its options (--name, --images DIR, ...)
    };
    // hedy@example.com with the demo password (no second factor, no rights), verbose, so that her
    // console names the users she gets.
    static Options hedy();

    // The link texts the program takes (the password goes as Base64).
    static QString logInLink(const QString& email, const QString& password);
    static QString joinLink(const QString& companyId, const QString& roomId, const QString& subroomId = {});

    SecondClient(Options options, QString folder);
    ~SecondClient(); // stop() when it still runs
    SecondClient(const SecondClient&) = delete;
    SecondClient& operator=(const SecondClient&) = delete;

    enum class Camera { None, Ready, Unavailable };
    // The camera first (when asked: a camera that cannot run here, exit 77, leaves it out and says
    // so in camera()), then the program; done once its process id is known.
    ::testing::AssertionResult start();
    Camera camera() const { return _camera; }
    QString cameraMessage() const { return _cameraMessage; }

    // The index of the first console line from line `from` on that holds every one of `parts`;
    // -1 once the time is up or the program ended.
    int waitForConsole(const QStringList& parts, int from = 0, int timeoutMs = defaultTimeoutMs);
    // A second start of the program in this profile with `link`: done when it handed the link over
    // (exit 0).
    ::testing::AssertionResult handLink(const QString& link);
    // Waits for the Login view, hands over the log-in link and waits for the Home view.
    ::testing::AssertionResult logIn();
    // Hands over the join link (from Home), waits for the Stage view and for the platform to hold
    // the user's stream in the room.
    ::testing::AssertionResult join(const QString& roomId, const QString& subroomId = {});
    // The program's largest mapped top-level window on the test's display (its _NET_WM_PID); 0 when
    // none shows within the time.
    unsigned long window(x11test::XClient& x, int timeoutMs = defaultTimeoutMs);
    // Hands over the quit link and waits for the end (exit 0); a program that does not end gets
    // SIGTERM, then everything it started is killed, and the result fails.
    ::testing::AssertionResult stop();

    bool running() const { return _process.state() != QProcess::NotRunning; }
    qint64 pid() const { return _pid; }
    QString folder() const { return _folder; }
    QStringList consoleLines() const;

private:
    QProcessEnvironment environment() const;
    void killEverything();

    Options _options;
    QString _folder;
    QProcess _process;
    QProcess _fakecam;
    Camera _camera = Camera::None;
    QString _cameraMessage;
    qint64 _pid = 0;
};

} // namespace testclient
