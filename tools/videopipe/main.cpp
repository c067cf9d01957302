// korvanta-videopipe: runs the client's capture, encoder, decoder and recorder objects headless
// and reports each encoded frame as a JSON line on stdout; logs go to stderr.

#include <cstdio>
#include <iostream>

#include <QCommandLineParser>
#include <QGuiApplication>

#include "core/flog.h"
#include "video_pipe.h"

namespace {

// Sends log records to stderr, because stdout carries only JSON lines that another program may
// parse. Records below this hook's own level are dropped before the lock is taken.
class StderrHook : public flog::output_hook {
public:
    void write(const flog::record& rec) override
    {
        if (rec.lvl < get_level()) {
            return;
        }
        // The text and its line end go out as two writes, so both stay under one lock; otherwise
        // records from two threads could mix within a line.
        lock();
        flog::format_line(std::cerr, rec, false);
        std::cerr << '\n';
        unlock();
    }
};

// Reports a bad argument and hands back 2, the exit code main also uses when the pipeline cannot
// start.
int usage(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QGuiApplication is built, so the default must be in the
    // environment before that. A value the caller has set is kept, for example to reach a real
    // desktop for screen sources.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korvanta-videopipe"));
    flog::global_logger.add_hook(std::make_unique<StderrHook>());
    flog::global_logger.set_level(flog::info_level);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Runs frames through the client's video objects."));
    parser.addHelpOption();
    const QCommandLineOption source(QStringLiteral("source"),
        QStringLiteral(
            "flag:<format>, files:<folder>, camera:<unique name>, screen:<n>, region:<x,y,w,h>[@<n>] "
            "or window:<id>"),
        QStringLiteral("source"), QStringLiteral("flag:Image_RGB32"));
    const QCommandLineOption fps(
        QStringLiteral("fps"), QStringLiteral("capture rate"), QStringLiteral("fps"), QStringLiteral("30"));
    const QCommandLineOption size(
        QStringLiteral("size"), QStringLiteral("frame size WxH"), QStringLiteral("size"));
    const QCommandLineOption codec(
        QStringLiteral("codec"), QStringLiteral("vp8 or vp9"), QStringLiteral("codec"));
    const QCommandLineOption bitrate(QStringLiteral("bitrate"), QStringLiteral("bits per second"),
        QStringLiteral("bps"), QStringLiteral("500000"));
    const QCommandLineOption layers(QStringLiteral("layers"), QStringLiteral("temporal layers"));
    const QCommandLineOption ivf(
        QStringLiteral("ivf"), QStringLiteral("write the encoded frames as IVF"), QStringLiteral("file"));
    const QCommandLineOption record(
        QStringLiteral("record"), QStringLiteral("record frames as PNG under DIR"), QStringLiteral("dir"));
    const QCommandLineOption frames(
        QStringLiteral("frames"), QStringLiteral("pass the first N captured frames"), QStringLiteral("n"));
    const QCommandLineOption seconds(
        QStringLiteral("seconds"), QStringLiteral("longest run"), QStringLiteral("s"), QStringLiteral("60"));
    const QCommandLineOption drawCursor(
        QStringLiteral("draw-cursor"), QStringLiteral("paint the pointer into shared pictures"));
    const QCommandLineOption listDevices(QStringLiteral("list-devices"),
        QStringLiteral("print the listed video devices as JSON lines and end"));
    const QCommandLineOption blur(QStringLiteral("blur"),
        QStringLiteral("blur camera pictures with the classic background blur: radius R (at least 1), "
                       "scale-down factor F"),
        QStringLiteral("R,F"));
    parser.addOptions({ source, fps, size, codec, bitrate, layers, ivf, record, frames, seconds, drawCursor,
        listDevices, blur });
    // Ends the process by itself on --help or an unknown option, so the code below sees only known
    // options.
    parser.process(app);

    VideoPipeOptions options;
    options.source = parser.value(source);
    bool ok = true;
    options.fps = parser.value(fps).toInt(&ok);
    if (!ok || options.fps < 1) {
        return usage(QStringLiteral("invalid --fps"));
    }
    // "1280x720" gives QSize(1280, 720). Without exactly two parts both flags stay false, so
    // "1280" is refused just like "axb". If the option is absent, the size stays at -1, -1, which
    // QSize counts as invalid.
    if (parser.isSet(size)) {
        const QStringList parts = parser.value(size).split(QLatin1Char('x'));
        bool okW = false;
        bool okH = false;
        if (parts.size() == 2) {
            options.size = QSize(parts[0].toInt(&okW), parts[1].toInt(&okH));
        }
        if (!okW || !okH) {
            return usage(QStringLiteral("invalid --size"));
        }
    }
    if (parser.isSet(codec)) {
        const QString name = parser.value(codec).toLower();
        if (name == QLatin1String("vp8")) {
            options.codec = VideoCodec::VP8;
        } else if (name == QLatin1String("vp9")) {
            options.codec = VideoCodec::VP9;
        } else {
            return usage(QStringLiteral("unknown codec"));
        }
    }
    options.bitrate = parser.value(bitrate).toInt(&ok);
    if (!ok) {
        return usage(QStringLiteral("invalid --bitrate"));
    }
    options.layers = parser.isSet(layers);
    options.ivfPath = parser.value(ivf);
    // The IVF header names the codec and writeIvfHeader() dereferences the optional, so a path
    // without a codec must not get past this point.
    if (!options.ivfPath.isEmpty() && !options.codec) {
        return usage(QStringLiteral("--ivf needs --codec"));
    }
    options.recordDir = parser.value(record);
    // Left out, the limit stays at -1 and the run lasts until --seconds is over. A limit of 0 is
    // allowed: no frame is passed and the run ends after the quiet time.
    if (parser.isSet(frames)) {
        options.frames = parser.value(frames).toInt(&ok);
        if (!ok || options.frames < 0) {
            return usage(QStringLiteral("invalid --frames"));
        }
    }
    options.seconds = parser.value(seconds).toInt(&ok);
    if (!ok || options.seconds < 1) {
        return usage(QStringLiteral("invalid --seconds"));
    }

    if (parser.isSet(blur)) {
        const QStringList parts = parser.value(blur).split(QLatin1Char(','));
        bool okRadius = false;
        bool okFactor = false;
        // "12,4" gives radius 12 and factor 4. With any other number of parts both flags stay
        // false and the check below refuses the text.
        if (parts.size() == 2) {
            options.blurRadius = parts[0].toDouble(&okRadius);
            options.blurScaleDownFactor = parts[1].toInt(&okFactor);
        }
        if (!okRadius || !okFactor || !(options.blurRadius >= 1) || options.blurRadius > 1000
            || options.blurScaleDownFactor < 0 || options.blurScaleDownFactor > 100) {
            return usage(QStringLiteral("invalid --blur"));
        }
    }
    options.drawCursor = parser.isSet(drawCursor);
    options.listDevices = parser.isSet(listDevices);

    // Declared before the pipe, which keeps a reference to it, so that it is destroyed after the
    // pipe.
    ShutdownHandler shutdown(nullptr);
    VideoPipe pipe(options, shutdown);
    QObject::connect(&pipe, &VideoPipe::finished, &app, &QCoreApplication::quit);
    // Listing needs the event loop, since the rows are printed from a timer. The source is not
    // opened here, though the other options have already been checked.
    if (options.listDevices) {
        pipe.listDevices();
        return app.exec();
    }
    // The reason is already on stderr. The event loop has not run yet, so returning is enough and
    // the pipe's destructor stops the capture thread.
    if (!pipe.start()) {
        return 2;
    }
    return app.exec();
}
