// The component library's gallery: a Quick Test program set up as the library's runner that
// starts its own Xvfb and draws with OpenGL on Mesa, so shaders and graphical effects render, and
// saves one captioned sheet per type through GalleryWriter. Any QML warning fails it.

#include <QApplication>
#include <QMutex>
#include <QQuickWindow>
#include <QStringList>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>
#include <cstdio>
#include <memory>

#include "fps_meter.h"
#include "gallery_writer.h"
#include "qmltypes/register_all_types.h"
#include "registration/register_quintel_types.h"
#include "xvfb_server.h"

Q_IMPORT_QML_PLUGIN(QuintelPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_AnalyticsPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_DatavisPlugin)

namespace {

QMutex warningsMutex;
QStringList& qmlWarnings()
{
    static QStringList warnings;
    return warnings;
}

QtMessageHandler previousHandler = nullptr;

// QML warnings name their document; they are collected and fail the run at its end.
void collectQmlWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg
        && (message.contains(QLatin1String(".qml:")) || message.startsWith(QLatin1String("qml:")))) {
        QMutexLocker lock(&warningsMutex);
        qmlWarnings().append(message);
    }
    previousHandler(type, context, message);
}

// Makes the frame-rate meters inside an item see frames at a steady rate: each frame the window
// presents moves their clock on by a fixed number of milliseconds.
class FrameClock : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    Q_INVOKABLE bool drive(QObject* item, int stepMs)
    {
        if (item == nullptr || stepMs <= 0)
            return false;
        const QList<FPSMeter*> meters = item->findChildren<FPSMeter*>();
        for (FPSMeter* meter : meters) {
            auto now = std::make_shared<qint64>(0);
            meter->setClockForTesting([now, stepMs] { return *now += stepMs; });
            meter->setForceRedraw(true);
        }
        return !meters.isEmpty();
    }
};

} // namespace

int main(int argc, char** argv)
{
    XvfbServer xvfb;
    if (!xvfb.start()) {
        std::fprintf(stderr, "Xvfb did not start: %s\n", qPrintable(xvfb.errorString()));
        return 2;
    }
    // xcb with OpenGL on Mesa, whatever the test wrapper set.
    qputenv("DISPLAY", xvfb.display().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "xcb");
    qunsetenv("QT_QUICK_BACKEND");
    qunsetenv("WAYLAND_DISPLAY");
    // Frames drawn on the main thread: with the threaded render loop, a window grab could meet
    // the test runner's own frame handling on the render thread, which crashed the program now
    // and then under load.
    qputenv("QSG_RENDER_LOOP", "basic");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);

    previousHandler = qInstallMessageHandler(collectQmlWarnings);
    QApplication app(argc, argv);
    libvexo::registerAllTypes();
    registerQuintelTypes();
    GallerySetup setup(QStringLiteral("quintel"), QStringLiteral(KORVANTA_BUILD_DIR));
    setup.addSingleton<FrameClock>("FrameClock");
    const int result
        = quick_test_main_with_setup(argc, argv, "quintel_gallery", QUICK_TEST_SOURCE_DIR, &setup);

    QMutexLocker lock(&warningsMutex);
    for (const QString& warning : qmlWarnings())
        std::fprintf(stderr, "QML warning: %s\n", qPrintable(warning));
    return result != 0 ? result : (qmlWarnings().isEmpty() ? 0 : 1);
}

#include "quintel_gallery.moc"
