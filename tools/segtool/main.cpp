// korvanta-segtool: test tooling for background segmentation, never installed with the client.
// Logs go to stderr; each command prints one JSON line on stdout.
//
//   info                                   versions, providers, OpenCL, the networks' shapes
//   mask IN.png OUT.png [--model 0|1]      the network's raw mask
//   filter IN.png|synthetic:WxH OUT.png [FIELD=VALUE...] [--frames N] [--format F] [--save-input FILE]
//                                          MLBackgroundFilter with that config, enabled
//   script FILE.js [--template]            runs a script with `cv`; exit 1 on an uncaught error

#include <cstdio>
#include <iostream>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QRegularExpression>
#include <opencv2/core/ocl.hpp>
#include <opencv2/imgproc.hpp>

#include "core/flog.h"
#include "segmentation/mediapipe_segmentation_model.h"
#include "segmentation/ml_background_filter.h"
#include "segmentation/ml_processing_info.h"
#include "segmentation/opencv_ocl_processing.h"
#include "segmentation/opencv_script_interface.h"
#include "segmentation/ort_utils.h"
#include "segmentation/resources.h"
#include "segmentation/selfie_segmentation_model.h"
#include "synthetic_scene.h"

namespace {

// Log records go to stderr, so that stdout carries only the tool's own output.
class StderrHook : public flog::output_hook {
public:
    void write(const flog::record& rec) override { flog::format_line(std::cerr, rec, false); }
};

// Returns 2 so that a command can end with return fail(...); 1 is left to a script's uncaught
// error.
int fail(const QString& message)
{
    std::cerr << "korvanta-segtool: " << message.toStdString() << std::endl;
    return 2;
}

// The compact form has no line breaks, which keeps each result on a single line.
void printJson(const QJsonObject& object)
{
    std::cout << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString() << std::endl;
}

// One inner array per shape, in the order given. The cast matters where std::int64_t is long:
// QJsonValue has no constructor for long, and the choice between its numeric ones would be
// ambiguous.
QJsonArray shapesJson(const std::vector<std::vector<std::int64_t>>& shapes)
{
    QJsonArray out;
    for (const auto& shape : shapes) {
        QJsonArray dims;
        for (std::int64_t d : shape) {
            dims.append(static_cast<qint64>(d));
        }
        out.append(dims);
    }
    return out;
}

// Every type other than SelfieSegmentation gets the Mediapipe model. The result can be null, so
// callers test it before use.
std::unique_ptr<AbstractORTSegmentationModel> makeModel(int type)
{
    return type == MLProcessingInfo::SelfieSegmentation
        ? AbstractORTSegmentationModel::tryCreateNew<SelfieSegmentationModel>(false)
        : AbstractORTSegmentationModel::tryCreateNew<MediapipeSegmentationModel>(false);
}

int info()
{
    OrtUtils& ort = OrtUtils::instance();
    QJsonObject out;
    out["ortFileName"] = ortFileName;
    out["fileVersion"] = getModuleFileVersion(ortFileName).toString();
    // The runtime is asked for its version only when OrtUtils reports it enabled; otherwise the
    // field is an empty string.
    out["runtimeVersion"]
        = ort.isEnabled() ? QString::fromLatin1(OrtGetApiBase()->GetVersionString()) : QString();
    out["mlEnabled"] = ort.isEnabled();
    out["providers"] = QJsonArray::fromStringList(ort.availableProviders());
    out["hardwareAccelerationAvailable"] = MLProcessingInfo::instance()->hardwareAccelerationAvailable();
    out["haveOpenCL"] = cv::ocl::haveOpenCL();
    out["openclKernel"] = OpenCVOCLProcessor::instance().isAvailable();
    QJsonObject models;
    // Each model lives for one pass of the loop. One that cannot be created gets an error entry in
    // place of its shapes, and the command still returns 0, so readers of the JSON must look for
    // that entry.
    for (int type : { 0, 1 }) {
        QJsonObject model;
        const auto created = makeModel(type);
        if (created) {
            model["input"] = shapesJson(created->inputShapes());
            model["output"] = shapesJson(created->outputShapes());
        } else {
            model["error"] = QStringLiteral("could not be created (see the log)");
        }
        models[MLProcessingInfo::instance()->modelName(static_cast<MLProcessingInfo::ModelType>(type))]
            = model;
    }
    out["models"] = models;
    printJson(out);
    return 0;
}

// The two paths are taken by position, so --model has to come after them.
int mask(const QStringList& args)
{
    if (args.size() < 2) {
        return fail("mask IN.png OUT.png [--model 0|1]");
    }
    const int modelIndex = args.indexOf("--model");
    // Without --model the type is 1. value() gives an empty string past the end of the list and
    // toInt() turns that or any other non-number into 0, so a trailing "--model" selects type 0.
    const int type = modelIndex >= 0 ? args.value(modelIndex + 1).toInt() : 1;
    QString error;
    const cv::Mat image = openCVUtils::imread(args[0], &error);
    if (image.empty()) {
        return fail("cannot read " + args[0] + ": " + error);
    }
    const auto model = makeModel(type);
    if (!model) {
        return fail("no model");
    }
    cv::Mat mask;
    model->inferMask(image, mask);
    cv::Mat bgr;
    // The mask has one channel; it is repeated into three for the image writer, while the count
    // below still uses the single-channel mask, as countNonZero requires.
    cv::cvtColor(mask, bgr, cv::COLOR_GRAY2BGR);
    if (!openCVUtils::imwrite(args[1], bgr, &error)) {
        return fail("cannot write " + args[1] + ": " + error);
    }
    printJson({ { "width", mask.cols }, { "height", mask.rows }, { "model", type },
        { "nonZero", cv::countNonZero(mask) } });
    return 0;
}

// Finds the setting by its Qt property name at run time, so a new property can be set from the
// command line with no change here. False when the name is unknown, the text does not convert to
// the property's type or the property rejects the write.
bool applyField(MLBackgroundFilterSettings& settings, const QString& assignment)
{
    const int eq = assignment.indexOf('=');
    // Covers both a missing '=' and an empty name. The split is at the first '=', so "a=b=c" sets
    // a to "b=c".
    if (eq <= 0) {
        return false;
    }
    const QByteArray name = assignment.left(eq).toLatin1();
    const int index = settings.metaObject()->indexOfProperty(name.constData());
    if (index < 0) {
        return false;
    }
    const QMetaProperty property = settings.metaObject()->property(index);
    QVariant value(assignment.mid(eq + 1));
    // Enum settings are given by number, not by key name; text that is no number becomes 0.
    if (property.isEnumType()) {
        value = QVariant(assignment.mid(eq + 1).toInt());
    }
    if (!value.convert(property.metaType())) {
        return false;
    }
    return property.write(&settings, value);
}

// Arguments from the third on are read in order, so a later assignment to the same field wins.
// Anything that is not a known option must be a valid FIELD=VALUE, or the command stops before it
// processes a frame.
int filter(const QStringList& args)
{
    if (args.size() < 2) {
        return fail("filter IN.png|synthetic:WxH OUT.png [FIELD=VALUE...] [--frames N] [--format F]");
    }
    MLBackgroundFilterSettings settings;
    settings.setEnabled(true);
    int frames = 1;
    QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::Format_BGRA8888;
    QString saveInput;
    for (int i = 2; i < args.size(); ++i) {
        if (args[i] == "--frames") {
            // The increment consumes the option's value. A missing, zero, negative or non-numeric
            // count becomes 1, so the loop below runs at least once and output gets assigned.
            frames = std::max(1, args.value(++i).toInt());
        } else if (args[i] == "--format") {
            const QString f = args.value(++i).toUpper();
            // Only NV12 and YUV420P are told apart, in either case; any other name selects BGRA
            // without an error.
            format = f == "NV12" ? QVideoFrameFormat::Format_NV12
                : f == "YUV420P" ? QVideoFrameFormat::Format_YUV420P
                                 : QVideoFrameFormat::Format_BGRA8888;
        } else if (args[i] == "--save-input") {
            saveInput = args.value(++i);
        } else if (!applyField(settings, args[i])) {
            return fail("bad setting " + args[i]);
        }
    }
    SyntheticScene scene;
    // The pattern is anchored at both ends: "synthetic:640x480" gives a 640 by 480 scene, and text
    // that does not match in full is taken as a file path.
    const QRegularExpressionMatch synthetic = QRegularExpression("^synthetic:(\\d+)x(\\d+)$").match(args[0]);
    if (synthetic.hasMatch()) {
        scene = makeSyntheticScene(QSize(synthetic.captured(1).toInt(), synthetic.captured(2).toInt()));
    } else {
        QString error;
        scene.bgr = openCVUtils::imread(args[0], &error);
        if (scene.bgr.empty()) {
            return fail("cannot read " + args[0] + ": " + error);
        }
    }
    if (!saveInput.isEmpty()) {
        openCVUtils::imwrite(saveInput, scene.bgr, nullptr);
    }
    // One filter handles all frames, so inferenceCount() below covers the whole run. Each pass
    // gets a newly built frame with the same picture.
    MLBackgroundFilter filter;
    filter.setConfig(settings.config());
    QVideoFrame output;
    for (int i = 0; i < frames; ++i) {
        output = filter.processFrame(frameFromBgr(scene.bgr, format));
    }
    // Reads plane 0 as four bytes per pixel, so it depends on the filter returning such a format
    // even when the input was NV12 or YUV420P.
    const cv::Mat bgra = bgraFromFrame(output);
    cv::Mat bgr;
    cv::cvtColor(bgra, bgr, cv::COLOR_BGRA2BGR);
    QString error;
    if (!openCVUtils::imwrite(args[1], bgr, &error)) {
        return fail("cannot write " + args[1] + ": " + error);
    }
    std::vector<cv::Mat> channels;
    cv::split(bgra, channels);
    double alphaMin = 0;
    double alphaMax = 0;
    // Alpha is channel 3 of BGRA. The saved picture has lost it, so its range is reported here;
    // [255, 255] means fully opaque.
    cv::minMaxLoc(channels[3], &alphaMin, &alphaMax);
    QJsonObject out { { "frames", frames }, { "inferences", filter.inferenceCount() },
        { "format",
            QString::fromLatin1(QVideoFrameFormat::pixelFormatToString(output.pixelFormat()).toLatin1()) },
        { "width", output.width() }, { "height", output.height() },
        { "alpha", QJsonArray { alphaMin, alphaMax } } };
    // Only a synthetic scene has a known figure to compare the mask and the pixels with.
    if (synthetic.hasMatch()) {
        out["maskIoU"] = maskIoU(filter.foregroundMask(), scene.figure);
        cv::Mat diff;
        cv::absdiff(bgr, scene.bgr, diff);
        double largest = 0;
        // The lambda's returned vector stays alive for the whole loop. Channel maxima of 3, 0 and
        // 7 give a result of 7.
        for (const cv::Mat& c : [&] {
                 std::vector<cv::Mat> d;
                 cv::split(diff, d);
                 return d;
             }()) {
            double m = 0;
            // Shrinking the figure by 6 pixels leaves its edge out, so only changes well inside it
            // count.
            cv::minMaxLoc(c, nullptr, &m, nullptr, nullptr, insideBy(scene.figure, 6));
            largest = std::max(largest, m);
        }
        out["insideMaxChange"] = largest;
    }
    printJson(out);
    return 0;
}

// The script path must be the first argument, with --template after it.
int script(const QStringList& args)
{
    if (args.isEmpty()) {
        return fail("script FILE.js [--template]");
    }
    QJSEngine engine;
    engine.installExtensions(QJSEngine::ConsoleExtension);
    // Having no parent, the object becomes the engine's to delete once newQObject() wraps it.
    auto* cvObject = new CVImProcWrapper;
    engine.globalObject().setProperty("cv", engine.newQObject(cvObject));
    int reports = 0;
    // Reported exceptions are counted and printed but do not change the exit code; only an error
    // returned by evaluate() does.
    QObject::connect(cvObject, &CVImProcWrapper::exceptionOccurred, [&reports](const QString& message) {
        ++reports;
        std::cerr << message.toStdString() << std::endl;
    });
    // Forwards any number of arguments to console.log, so the console extension has to be
    // installed first.
    engine.globalObject().setProperty(
        "print", engine.evaluate("(function() { console.log.apply(null, arguments); })"));
    // Runs in the same engine before the script, which can therefore use the globals the template
    // defines. An error here returns 2, not 1.
    if (args.contains("--template")) {
        QFile templateFile(":/ml_models/korvanta_imgproc_template.js");
        templateFile.open(QIODevice::ReadOnly);
        const QJSValue result
            = engine.evaluate(QString::fromUtf8(templateFile.readAll()), templateFile.fileName());
        if (result.isError()) {
            return fail("template: " + result.toString());
        }
    }
    QFile file(args[0]);
    if (!file.open(QIODevice::ReadOnly)) {
        return fail("cannot read " + args[0]);
    }
    // The path is passed along so that script errors can name the file.
    const QJSValue result = engine.evaluate(QString::fromUtf8(file.readAll()), args[0]);
    if (result.isError()) {
        std::cerr << "uncaught script error: " << result.toString().toStdString() << std::endl;
        printJson({ { "ok", false }, { "reports", reports } });
        return 1;
    }
    printJson({ { "ok", true }, { "reports", reports } });
    return 0;
}

// console.log goes to stdout as plain lines, ahead of the JSON line.
void messageHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The message type is not looked at, so a "js" message of any level goes to stdout.
    if (context.category && QByteArray(context.category) == "js") {
        std::cout << message.toStdString() << std::endl;
        return;
    }
    std::cerr << message.toStdString() << std::endl;
    (void)type;
}

} // namespace

int main(int argc, char** argv)
{
    vexo::initResources();
    // Installed before the application object exists, so that messages from Qt's own startup go
    // through it too.
    qInstallMessageHandler(messageHandler);
    QGuiApplication app(argc, argv);
    flog::global_logger.add_hook(std::make_unique<StderrHook>());
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        return fail("usage: korvanta-segtool info|mask|filter|script ...");
    }
    // Removing the command leaves its first operand at args[0], where each command expects it.
    const QString command = args.takeFirst();
    if (command == "info") {
        return info();
    }
    if (command == "mask") {
        return mask(args);
    }
    if (command == "filter") {
        return filter(args);
    }
    if (command == "script") {
        return script(args);
    }
    return fail("unknown command " + command);
}
