// korvanta-videopipe: 30 VP8 frames from the flag generator, and the refusal of an unknown format.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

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
