#include "qml_test_app.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtQuickTest/quicktest.h>
#include <cstdio>
#include <exception>
#include <memory>

#include "app.h"

namespace {

// What the application object parses from the Qt application's arguments (after the program's
// name): no welcome page, no update check, no settings file, no single-instance hand-over, no
// network check.
char autoAcceptWelcome[] = "--autoacceptwelcome";
char noUpdate[] = "--noupdate";
char bypassSettings[] = "--bypasssettings";
char allowMultiple[] = "--allowmultiple";
char skipPortCheck[] = "--skipportcheck";
char* applicationArgv[]
    = { nullptr, autoAcceptWelcome, noUpdate, bypassSettings, allowMultiple, skipPortCheck, nullptr };
int applicationArgc = 6;

} // namespace

namespace qmltest {

int withApp(char* program, const char* name, const std::function<int()>& body)
{
    applicationArgv[0] = program;
    QApplication application(applicationArgc, applicationArgv);

    // The main document creates nothing that reads the application singleton: the tests' engine
    // is the one that reaches it.
    QTemporaryDir folder;
    QFile main(folder.filePath(QStringLiteral("Main.qml")));
    if (!folder.isValid() || !main.open(QIODevice::WriteOnly)) {
        std::fprintf(stderr, "%s: the empty main document could not be written\n", name);
        return 2;
    }
    main.write("import QtQml\nQtObject {}\n");
    main.close();
    App::setMainQmlUrlForTesting(QUrl::fromLocalFile(main.fileName()));

    std::unique_ptr<App> app;
    try {
        // Registers the shell's types, then loads the main document: the application singleton is
        // registered and the catalogue of the "Language" setting is installed.
        app = std::make_unique<App>(&application);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: the application object could not be made: %s\n", name, e.what());
        return 2;
    }

    // Developer mode stays off until a test switches it on (the developer-only documents).
    app->allowDevModeForTesting();

    const int result = body();

    // The event loop ends once the shutdown has completed, as in the client.
    QTimer::singleShot(0, app.get(), &AppCore::shutdown);
    QApplication::exec();
    app.reset();
    App::setMainQmlUrlForTesting(QUrl());
    return result;
}

int runWithApp(int argc, char** argv, const char* name, const char* sourceDir, QObject* setup)
{
    return withApp(argv[0], name, [&] { return quick_test_main_with_setup(argc, argv, name, sourceDir, setup); });
}

} // namespace qmltest
