// korvanta-videopipe: 30 VP8 frames from the flag generator, the refusal of an unknown format or
// device, the device list, and a screen and a region of an X server of the test's own.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "xvfb_server.h"

namespace {

struct PipeRun {
    int exitCode = -1;
    QList<QJsonObject> lines;
    QByteArray errors;
};

PipeRun runPipe(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral(KORVANTA_VIDEOPIPE), arguments);
    PipeRun run;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitCode();
    run.errors = process.readAllStandardError();
    for (const QByteArray& line : process.readAllStandardOutput().split('\n')) {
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
    ASSERT_GE(run.lines.size(), 2);
    const QJsonObject counts = run.lines.last();
    EXPECT_EQ(counts.value(QStringLiteral("captured")).toInt(), 30);
    const int encoded = counts.value(QStringLiteral("encoded")).toInt();
    // The encoder keeps the newest three frames when it falls behind, so a loaded machine may
    // encode fewer than were captured.
    EXPECT_GE(encoded, 1);
    EXPECT_LE(encoded, 30);
    EXPECT_EQ(run.lines.size(), encoded + 1);
    EXPECT_EQ(counts.value(QStringLiteral("decoded")).toInt(), encoded);
    EXPECT_EQ(counts.value(QStringLiteral("recorded")).toInt(), 0);

    int keyframes = 0;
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
    EXPECT_EQ(counts.value(QStringLiteral("keyframes")).toInt(), keyframes);

    QFile file(ivf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(32);
    EXPECT_TRUE(header.startsWith("DKIF"));
    EXPECT_EQ(header.mid(8, 4), QByteArray("VP80"));
}

TEST(VideoPipeTool, UnknownFormatExitsWithTwo)
{
    const PipeRun run = runPipe({ QStringLiteral("--source"), QStringLiteral("flag:Image_Nothing") });
    EXPECT_EQ(run.exitCode, 2);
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
    EXPECT_TRUE(types.contains(QStringLiteral("Screen")));
    EXPECT_TRUE(uniqueNames.contains(QStringLiteral("region")));
}

TEST(VideoPipeTool, RefusesUnusableDeviceSources)
{
    struct Row {
        const char* source;
        const char* message;
    };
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
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), xvfb.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KORVANTA_VIDEOPIPE),
            row.arguments + QStringList { QStringLiteral("--frames"), QString::number(row.frames) });
        ASSERT_TRUE(process.waitForFinished(120000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
        const QJsonObject counts = QJsonDocument::fromJson(lines.last()).object();
        EXPECT_EQ(counts.value(QStringLiteral("captured")).toInt(), row.frames);
    }
}
