// korvanta-videopipe: 30 VP8 frames from the flag generator, the refusal of an unknown format or
// device, the device list, a screen and a region of an X server of the test's own, and the test
// camera with and without the classic blur.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "fake_camera_fixture.h"
#include "xvfb_server.h"

namespace {

// What one run of the tool left behind: its standard output as one JSON object per line and its
// standard error as raw text. An exit code of -1 means the run did not finish.
struct PipeRun {
    int exitCode = -1;
    QList<QJsonObject> lines;
    QByteArray errors;
};

// Runs the tool to its end and blocks meanwhile, so the callers can check the complete output.
PipeRun runPipe(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(KORVANTA_VIDEOPIPE), arguments);
    PipeRun run;
    // False both when the time runs out and when the program could not be started. The process is
    // killed and waited for, so that the QProcess is not destroyed with a running child, and the
    // code stays at -1, which fails the callers' checks of the exit code.
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
        // Splitting at newlines leaves an empty piece after the last one. A line that is not JSON
        // is still added, as an empty object, so stray output shows up in the number of lines.
        if (!line.trimmed().isEmpty()) {
            run.lines.append(QJsonDocument::fromJson(line).object());
        }
    }
    return run;
}

} // namespace

TEST(VideoPipeTool, ThirtyVp8FramesComeOutAsJson)
{
    QTemporaryDir dir;
    const QString ivf = dir.filePath(QStringLiteral("out.ivf"));
    const PipeRun run = runPipe({ QStringLiteral("--source"), QStringLiteral("flag:VideoFrame_NV12"),
        QStringLiteral("--codec"), QStringLiteral("vp8"), QStringLiteral("--frames"), QStringLiteral("30"),
        QStringLiteral("--ivf"), ivf });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // At least one frame line and the closing counts; the indexing of the first line below relies
    // on it.
    ASSERT_GE(run.lines.size(), 2);
    const QJsonObject counts = run.lines.last();
    EXPECT_EQ(counts.value(QStringLiteral("captured")).toInt(), 30);
    const int encoded = counts.value(QStringLiteral("encoded")).toInt();
    // The encoder keeps the newest three frames when it falls behind, so a loaded machine may
    // encode fewer than were captured.
    EXPECT_GE(encoded, 1);
    EXPECT_LE(encoded, 30);
    // One line for each encoded frame, then the line with the counts.
    EXPECT_EQ(run.lines.size(), encoded + 1);
    EXPECT_EQ(counts.value(QStringLiteral("decoded")).toInt(), encoded);
    EXPECT_EQ(counts.value(QStringLiteral("recorded")).toInt(), 0);

    int keyframes = 0;
    // Starts below zero so that the first frame's counter of 0 passes. The counters have to rise
    // but may skip numbers, because frames the encoder dropped leave gaps.
    qint64 lastCounter = -1;
    for (int i = 0; i < encoded; ++i) {
        const QJsonObject frame = run.lines[i];
        EXPECT_GT(frame.value(QStringLiteral("bytes")).toInt(), 0);
        EXPECT_EQ(frame.value(QStringLiteral("layer")).toInt(), 0);
        const qint64 counter = frame.value(QStringLiteral("counter")).toInteger();
        EXPECT_GT(counter, lastCounter);
        lastCounter = counter;
        keyframes += frame.value(QStringLiteral("keyframe")).toBool() ? 1 : 0;
    }
    EXPECT_TRUE(run.lines[0].value(QStringLiteral("keyframe")).toBool());
    EXPECT_EQ(run.lines[0].value(QStringLiteral("counter")).toInt(), 0);
    // The tool's own total has to agree with the flags added up from the frame lines.
    EXPECT_EQ(counts.value(QStringLiteral("keyframes")).toInt(), keyframes);

    QFile file(ivf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The IVF file header is 32 bytes long: the signature DKIF at its start and the codec's four
    // characters at offset 8.
    const QByteArray header = file.read(32);
    EXPECT_TRUE(header.startsWith("DKIF"));
    EXPECT_EQ(header.mid(8, 4), QByteArray("VP80"));
}

TEST(VideoPipeTool, UnknownFormatExitsWithTwo)
{
    const PipeRun run = runPipe({ QStringLiteral("--source"), QStringLiteral("flag:Image_Nothing") });
    EXPECT_EQ(run.exitCode, 2);
    // The refusal has to come before any output: not even a line of counts is printed.
    EXPECT_TRUE(run.lines.isEmpty());
}

TEST(VideoPipeTool, ListsTheDevicesAsJsonLines)
{
    const PipeRun run = runPipe({ QStringLiteral("--list-devices") });
    ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
    QStringList types;
    QStringList uniqueNames;
    for (const QJsonObject& line : run.lines) {
        types << line.value(QStringLiteral("type")).toString();
        uniqueNames << line.value(QStringLiteral("uniqueName")).toString();
        EXPECT_TRUE(line.contains(QStringLiteral("index")));
        EXPECT_TRUE(line.contains(QStringLiteral("name")));
    }
    // Which cameras or windows are listed depends on the machine, so only a screen and the region
    // entry are required by value. The other keys are checked for presence alone.
    EXPECT_TRUE(types.contains(QStringLiteral("Screen")));
    EXPECT_TRUE(uniqueNames.contains(QStringLiteral("region")));
}

TEST(VideoPipeTool, RefusesUnusableDeviceSources)
{
    struct Row {
        const char* source;
        const char* message;
    };
    // Each kind of source is refused in its own words: a number out of range or no number at all
    // for a screen, too few numbers, a zero or a bad screen suffix for a region, and zero or text
    // for a window. The last row has a prefix the tool does not know.
    const Row rows[] = {
        { "camera:no-such-camera", "no such camera" },
        { "screen:7", "no such screen" },
        { "screen:x", "no such screen" },
        { "region:1,2,3", "invalid region" },
        { "region:1,2,0,4", "invalid region" },
        { "region:1,2,3,4@x", "invalid region" },
        { "window:0", "invalid window" },
        { "window:abc", "invalid window" },
        { "tape:1", "unknown source" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.source);
        const PipeRun run = runPipe({ QStringLiteral("--source"), QString::fromLatin1(row.source) });
        EXPECT_EQ(run.exitCode, 2);
        // The exit code is the same for all rows, so the message is what tells that the intended
        // check refused the source.
        EXPECT_TRUE(run.errors.contains(row.message)) << run.errors.toStdString();
        EXPECT_TRUE(run.lines.isEmpty());
    }
}

TEST(VideoPipeTool, SharesAScreenAndARegionOfAnXServer)
{
    XvfbServer xvfb;
    xvfb.setScreens({ QSize(640, 480) });
    ASSERT_TRUE(xvfb.start()) << xvfb.errorString().toStdString();
    struct Row {
        QStringList arguments;
        int frames;
    };
    const Row rows[] = {
        { { QStringLiteral("--source"), QStringLiteral("screen:0"), QStringLiteral("--draw-cursor"),
              QStringLiteral("--codec"), QStringLiteral("vp8") },
            5 },
        { { QStringLiteral("--source"), QStringLiteral("region:10,10,100,50@0") }, 3 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess process;
        // Only the child gets the new server's display and the xcb platform; the rest of the
        // environment is passed on, and that of the test process stays as it is.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), xvfb.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KORVANTA_VIDEOPIPE),
            row.arguments + QStringList { QStringLiteral("--frames"), QString::number(row.frames) });
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        // Trimmed first, so that the last piece is the line of counts and not the empty one after
        // the final newline. With no output at all the list still has one empty piece, and the
        // captured count then reads as 0.
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        const QJsonObject counts = QJsonDocument::fromJson(lines.last()).object();
        EXPECT_EQ(counts.value(QStringLiteral("captured")).toInt(), row.frames);
    }
}

// The camera's unique name as the device list gives it; empty when it is not listed.
QString listedCamera(const QString& cameraName)
{
    // The camera source is opened by unique name, while the test only knows the display name it
    // gave the camera, so the tool's own list translates between them. A failed run has no lines
    // and ends in the empty result.
    const PipeRun run = runPipe({ QStringLiteral("--list-devices") });
    for (const QJsonObject& line : run.lines) {
        if (line.value(QStringLiteral("type")).toString() == QStringLiteral("Camera")
            && line.value(QStringLiteral("name")).toString() == cameraName) {
            return line.value(QStringLiteral("uniqueName")).toString();
        }
    }
    return {};
}

TEST(VideoPipeOnTheTestCamera, ReadsTheCameraAndBlursItOnRequest)
{
    FakeCamera camera({ "--name", "Pipe Cam", "--format", "YUYV:640x480@30" });
    KORVANTA_START_FAKECAM_OR_SKIP(camera);
    const QString name = listedCamera(QStringLiteral("Pipe Cam"));
    ASSERT_FALSE(name.isEmpty());

    // The pictures as recorded: the pattern's red, green and blue bands; with the blur the edge
    // between red and green is a mix of both, away from it the bands keep their colours.
    struct Row {
        const char* name;
        QStringList extra;
        bool blurred;
    };
    const Row rows[] = {
        { "plain, through VP8", { QStringLiteral("--codec"), QStringLiteral("vp8") }, false },
        { "blurred", { QStringLiteral("--blur"), QStringLiteral("8,2") }, true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new folder for each row, so a picture of the plain run cannot be taken for one of the
        // blurred run.
        QTemporaryDir pictures;
        const PipeRun run = runPipe(QStringList { QStringLiteral("--source"), QStringLiteral("camera:") + name,
                                        QStringLiteral("--size"), QStringLiteral("640x480"), QStringLiteral("--frames"),
                                        QStringLiteral("5"), QStringLiteral("--record"), pictures.path() }
            + row.extra);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        ASSERT_FALSE(run.lines.isEmpty());
        const QJsonObject counts = run.lines.last();
        EXPECT_EQ(counts.value(QStringLiteral("captured")).toInt(), 5);
        EXPECT_GE(counts.value(QStringLiteral("recorded")).toInt(), 1);

        QStringList files;
        // Searches the subfolders too, so the test does not depend on where below the given path
        // the pictures are put.
        for (QDirIterator it(pictures.path(), { QStringLiteral("*.png") }, QDir::Files, QDirIterator::Subdirectories);
             it.hasNext();) {
            files << it.next();
        }
        ASSERT_FALSE(files.isEmpty()) << "no recorded picture";
        // Directory iteration has no fixed order; sorting makes the choice of the last path
        // repeatable.
        files.sort();
        const QImage picture(files.last());
        ASSERT_EQ(picture.size(), QSize(640, 480));
        const int y = picture.height() / 2;
        // The boundary between the first and second band: 640 / 3 gives column 213.
        const int edge = picture.width() / 3;
        // The middle of each band: columns 106, 320 and 533 of 640. They are far enough from the
        // edges for the blur to leave them alone, and the tolerance of 12 leaves room for the
        // colour conversion.
        for (const auto& [x, colour] : { std::pair { picture.width() / 6, QColor(Qt::red) },
                 std::pair { picture.width() / 2, QColor(Qt::green) },
                 std::pair { picture.width() * 5 / 6, QColor(Qt::blue) } }) {
            const QColor seen = picture.pixelColor(x, y);
            EXPECT_NEAR(seen.red(), colour.red(), 12) << x;
            EXPECT_NEAR(seen.green(), colour.green(), 12) << x;
            EXPECT_NEAR(seen.blue(), colour.blue(), 12) << x;
        }
        // At the edge: both colours mixed (blurred), or one of them pure (plain), a pixel either side.
        int mixed = 0;
        // Five columns, 211 to 215. A pixel counts as mixed when red and green both lie between 61
        // and 194, which neither pure red nor pure green does. The blur has to mix at least four
        // of them; the plain picture may have one, where the edge falls.
        for (int x = edge - 2; x <= edge + 2; ++x) {
            const QColor seen = picture.pixelColor(x, y);
            mixed += seen.red() > 60 && seen.red() < 195 && seen.green() > 60 && seen.green() < 195 ? 1 : 0;
        }
        if (row.blurred) {
            EXPECT_GE(mixed, 4) << "the edge is soft";
        } else {
            EXPECT_LE(mixed, 1) << "the edge is sharp";
        }
        // The tool's log line ties the soft edge to the blur processor, and shows that the plain
        // run never creates one.
        EXPECT_EQ(run.errors.contains("creating background blur processor"), row.blurred);
    }
}

TEST(VideoPipeTool, RefusesABlurItCannotApply)
{
    struct Row {
        QStringList arguments;
        const char* said;
    };
    // The first four rows have a bad value and no source: a first number of 0.5, a missing second
    // number, a nan and a negative second number. The nan matters because every ordering
    // comparison with it is false, so a check that only asks whether the value is too small would
    // let it pass. The last two have a valid value but a source that is not a camera.
    const Row rows[] = {
        { { QStringLiteral("--blur"), QStringLiteral("0.5,2") }, "invalid --blur" },
        { { QStringLiteral("--blur"), QStringLiteral("2") }, "invalid --blur" },
        { { QStringLiteral("--blur"), QStringLiteral("nan,2") }, "invalid --blur" },
        { { QStringLiteral("--blur"), QStringLiteral("2,-1") }, "invalid --blur" },
        { { QStringLiteral("--blur"), QStringLiteral("2,2"), QStringLiteral("--source"), QStringLiteral("flag:Image_RGB32") },
            "--blur needs a camera source" },
        { { QStringLiteral("--blur"), QStringLiteral("2,2"), QStringLiteral("--source"), QStringLiteral("region:1,2,3,4") },
            "--blur needs a camera source" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const PipeRun run = runPipe(row.arguments);
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.errors.contains(row.said)) << run.errors.toStdString();
    }
}
