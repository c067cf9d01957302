// korvanta-segtool: each command run as a program, its JSON line checked.

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Starts the command-line tool as a child process and judges it by its exit code, its two output
// streams and the JSON it prints. runTool() gathers all of that into one Result, which the tests
// then inspect. The tool is looked up in the folder named by KORVANTA_BIN_DIR, so that variable
// must be set. Pictures and scripts pass through temporary folders that vanish with each test.
struct Result {
    int exitCode = -1;
    QJsonObject json;
    QByteArray out;
    QByteArray err;
};

Result runTool(const QStringList& args)
{
    QProcess process;
    process.start(qEnvironmentVariable("KORVANTA_BIN_DIR") + "/korvanta-segtool", args);
    // Allows five minutes. A tool that cannot be started also fails here, but the function still
    // goes on to return a Result.
    EXPECT_TRUE(process.waitForFinished(300000));
    Result result;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    // Only the last line is parsed, so a script may print before it. Trimming removes the final
    // line break, which would otherwise leave an empty last element. Text that is not JSON gives
    // an empty object.
    const QList<QByteArray> lines = result.out.trimmed().split('\n');
    result.json = QJsonDocument::fromJson(lines.last()).object();
    return result;
}

} // namespace

TEST(SegTool, InfoReportsRuntimeAndNetworks)
{
    const Result r = runTool({ "info" });
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Both versions are fixed values, so changing the runtime means updating the two together.
    EXPECT_EQ(r.json["fileVersion"].toString(), "1.16.3");
    EXPECT_EQ(r.json["runtimeVersion"].toString(), "1.16.3");
    EXPECT_TRUE(r.json["mlEnabled"].toBool());
    EXPECT_EQ(r.json["providers"].toArray(), QJsonArray { "CPUExecutionProvider" });
    EXPECT_FALSE(r.json["hardwareAccelerationAvailable"].toBool());
    EXPECT_TRUE(r.json["haveOpenCL"].toBool());
    EXPECT_TRUE(r.json["openclKernel"].toBool());
    EXPECT_EQ(r.json["models"].toObject()["MediaPipe"].toObject()["output"].toArray()[0].toArray(),
        (QJsonArray { 1, 144, 256, 2 }));
    EXPECT_EQ(r.json["models"].toObject()["SelfieSegmentation"].toObject()["input"].toArray()[0].toArray(),
        (QJsonArray { 1, 256, 256, 3 }));
}

TEST(SegTool, FilterAndMaskOnTheSyntheticFigure)
{
    QTemporaryDir dir;
    const Result filtered = runTool({ "filter", "synthetic:320x240", dir.filePath("out.png"), "blurSize=30",
        "asyncBackgroundProcessing=true", "--frames", "3", "--format", "YUV420P", "--save-input",
        dir.filePath("in.png") });
    ASSERT_EQ(filtered.exitCode, 0) << filtered.err.toStdString();
    EXPECT_EQ(filtered.json["frames"].toInt(), 3);
    // Three frames go in, but running the network once per frame would give 3 here and fail.
    EXPECT_EQ(filtered.json["inferences"].toInt(), 1);
    // The result is BGRA although the frames were fed in as YUV420P.
    EXPECT_EQ(filtered.json["format"].toString(), "BGRA8888");
    EXPECT_EQ(filtered.json["width"].toInt(), 320);
    EXPECT_EQ(filtered.json["alpha"].toArray(), (QJsonArray { 255, 255 }));
    EXPECT_GE(filtered.json["maskIoU"].toDouble(), 0.95);
    EXPECT_LE(filtered.json["insideMaxChange"].toDouble(), 2.0);
    EXPECT_TRUE(QFile::exists(dir.filePath("out.png")));

    // Reads the input picture saved by the filter command above, so that command must run first.
    // The mask is 256 x 256, not the picture's 320 x 240.
    const Result mask = runTool({ "mask", dir.filePath("in.png"), dir.filePath("mask.png"), "--model", "0" });
    ASSERT_EQ(mask.exitCode, 0) << mask.err.toStdString();
    EXPECT_EQ(mask.json["width"].toInt(), 256);
    EXPECT_EQ(mask.json["height"].toInt(), 256);
    EXPECT_GT(mask.json["nonZero"].toInt(), 0);

    // An unknown setting must make the command fail rather than be ignored.
    EXPECT_NE(runTool({ "filter", "synthetic:32x32", dir.filePath("x.png"), "noSuchField=1" }).exitCode, 0);
}

TEST(SegTool, ScriptsRunWithCv)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.js");
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // refineForegroundMask comes from the template, hence the --template option. An empty mask
    // yields an empty image, so the script prints a width of 0.
    file.write("var m = refineForegroundMask(cv.newMat(), 4, 4); print('made', m.width);\n"
               "var raw = cv.newMat(); cv.imread('/no/such.png', raw);\n");
    // Closing writes the buffered text to disk before the child process reads it.
    file.close();
    const Result r = runTool({ "script", good, "--template" });
    // A failed `cv` operation is counted and printed to the error stream, but the run still
    // succeeds.
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.json["ok"].toBool());
    EXPECT_GE(r.json["reports"].toInt(), 1);
    EXPECT_TRUE(r.out.startsWith("made 0\n")) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("Exception raised in 'void CVImProcWrapper::imread("));

    const QString bad = dir.filePath("bad.js");
    QFile badFile(bad);
    ASSERT_TRUE(badFile.open(QIODevice::WriteOnly));
    badFile.write("throw new Error('boom');\n");
    badFile.close();
    // An uncaught script error, by contrast, ends the run with exit code 1.
    const Result failed = runTool({ "script", bad });
    EXPECT_EQ(failed.exitCode, 1);
    EXPECT_FALSE(failed.json["ok"].toBool());
    EXPECT_TRUE(failed.err.contains("boom"));
}
