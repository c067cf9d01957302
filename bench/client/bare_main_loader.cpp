// The baseline of the start-up benchmark: a bare Qt application that loads the client's main
// window document and ends. The native types (the client's and the component library's) are
// registered as the client registers them, and a plain object stands in for the application
// singleton the documents import, so the same documents are compiled and created, with the
// modules they import.
//
//   client_bare_main_loader              loads the main window and ends
//   client_bare_main_loader --home       also creates the home view with its content in that
//                                        window and ends at the first frame that shows the
//                                        home header
//   client_bare_main_loader --home-delays
//                                        prints the home view loader's fixed waits as
//                                        "home delays LOAD SHOW" (milliseconds) and ends

#include <cstdio>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>

// The client's modules, the root module among them, and the component library.
#include "korvanta_qml_plugins.h"
#include "qmltypes/register_all_types.h"
#include "registration/register_quintel_types.h"

Q_IMPORT_QML_PLUGIN(QuintelPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_AnalyticsPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_DatavisPlugin)

namespace {

int fail(const char* what)
{
    std::fprintf(stderr, "client_bare_main_loader: %s\n", what);
    return 1;
}

// The waits the home view's loader in the main window keeps on purpose: its load delay and the
// span of its show-delay timer (a wall-clock timer, armed at creation; its interval may already be
// what is left of the wait), as the documents set them.
int printHomeDelays(QObject* window)
{
    QObject* loader = window->findChild<QObject*>(QStringLiteral("viewLoaderHome"));
    QObject* showTimer = loader ? loader->findChild<QObject*>(QStringLiteral("showDelayTimer")) : nullptr;
    if (!showTimer)
        return fail("the main window has no home view loader with a show-delay timer");
    std::printf("home delays %d %d\n", loader->property("loadDelay").toInt(),
        showTimer->property("span").toInt());
    return 0;
}

// Creates the home view in the window, its content loaded as the directory's first fetch would
// load it, and ends at the first frame that draws its header.
int showHome(QQmlEngine& engine, QQuickWindow* window, QGuiApplication& application)
{
    QQmlComponent component(&engine);
    component.setData(
        "import Korvanta.Views\nHomeView {}\n", QUrl(QStringLiteral("qrc:/bare/HomeStandIn.qml")));
    auto* home = qobject_cast<QQuickItem*>(component.create());
    if (!home)
        return fail(qPrintable(QStringLiteral("the home view was not created: ") + component.errorString()));
    home->setParentItem(window->contentItem());
    home->setSize(window->contentItem()->size());
    QObject* content = home->property("homeContentLoader").value<QObject*>();
    if (!content)
        return fail("the home view has no content loader");
    content->setProperty("keepLoaded", true);
    auto* header = home->findChild<QQuickItem*>(QStringLiteral("homeViewHeader"));
    if (!header)
        return fail("the home view's content has no header");

    int result = 1;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &application,
        [&] {
            if (header->isVisible()) {
                result = 0;
                // exit, not quit: the main window refuses the close events a quit sends.
                QCoreApplication::exit(0);
            }
        },
        Qt::QueuedConnection);
    window->show();
    window->update();
    QTimer::singleShot(60000, &application, [] {
        fail("no frame showed the home header within 60 s");
        QCoreApplication::exit(1);
    });
    application.exec();
    delete home;
    return result;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    libvexo::registerAllTypes();
    registerQuintelTypes();
    QObject standIn;
    qmlRegisterSingletonInstance<QObject>("qtvexo", 1, 0, "App", &standIn);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
    std::printf("loaded %d\n", static_cast<int>(engine.rootObjects().size()));
    std::fflush(stdout);
    if (engine.rootObjects().isEmpty())
        return 1;
    int result = 0;
    if (arguments.contains(QStringLiteral("--home-delays"))) {
        result = printHomeDelays(engine.rootObjects().constFirst());
    } else if (arguments.contains(QStringLiteral("--home"))) {
        auto* window = qobject_cast<QQuickWindow*>(engine.rootObjects().constFirst());
        result = window ? showHome(engine, window, application) : fail("the main document is no window");
    }
    std::fflush(stdout);
    return result;
}
