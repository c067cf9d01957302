#pragma once

// A korvanta-fakecam of the test's own: the camera node <folder>/video0 in one temporary folder
// per test process, which is also set as KORVANTA_VIDEO_DEVICE_DIR (so make a camera before
// anything lists cameras). The camera quits when the object goes.
//     FakeCamera camera({ "--name", "Desk Cam" });
//     KORVANTA_START_FAKECAM_OR_SKIP(camera);
// A camera that cannot run here (no /dev/fuse, no mount rights: exit 77) skips the test with the
// reason "fake camera unavailable: ..."; any other failure fails it.

#include <QProcess>
#include <QString>
#include <QStringList>

class FakeCamera {
public:
    enum class Start { Ready, Unavailable, Failed };

    explicit FakeCamera(QStringList arguments = {}, QString nodeName = QStringLiteral("video0"));
    ~FakeCamera();
    FakeCamera(const FakeCamera&) = delete;
    FakeCamera& operator=(const FakeCamera&) = delete;

    // Runs the camera and waits for its "ready" line.
    Start start();
    // Why it is unavailable or failed.
    QString message() const { return _message; }
    QString nodePath() const;
    static QString folder();

    // One stdin command ("stall", "resume", "unplug", "plug", "quit").
    void send(const QString& command);
    // Reads stdout until a line that starts with `prefix` (lines read before are kept); false when
    // the camera ends first or says nothing for the guard time.
    bool waitForLine(const QString& prefix);
    // Closes the camera's stdin.
    void closeInput() { _process.closeWriteChannel(); }
    // SIGTERM, then waits for the end: the exit code, or -1 when it crashed or did not end.
    int terminate();
    // Every stdout line so far.
    QStringList lines() const { return _lines; }

private:
    QProcess _process;
    QStringList _arguments;
    QString _nodeName;
    QString _message;
    QStringList _lines;
    int _consumed = 0;
};

#define KORVANTA_START_FAKECAM_OR_SKIP(camera)                                                       \
    do {                                                                                           \
        const FakeCamera::Start started_ = (camera).start();                                      \
        if (started_ == FakeCamera::Start::Unavailable) {                                          \
            GTEST_SKIP() << "fake camera unavailable: " << (camera).message().toStdString();      \
        }                                                                                          \
        ASSERT_EQ(started_, FakeCamera::Start::Ready) << (camera).message().toStdString();        \
    } while (false)
