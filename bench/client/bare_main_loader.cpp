// The baseline of the start-up benchmark: a bare Qt application that loads the client's main
// window document and ends. A plain object stands in for the application singleton the document
// imports, so the same document is compiled and created, with the modules it imports.

#include <cstdio>

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QtQml/qqml.h>
#include <QtQml/qqmlextensionplugin.h>

// The client's modules, the root module among them, and the component library.
#include "korvanta_qml_plugins.h"

Q_IMPORT_QML_PLUGIN(QuintelPlugin)

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    QObject standIn;
    qmlRegisterSingletonInstance<QObject>("qtvexo", 1, 0, "App", &standIn);
    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korvanta/Main.qml")));
    std::printf("loaded %d\n", static_cast<int>(engine.rootObjects().size()));
    std::fflush(stdout);
    return engine.rootObjects().isEmpty() ? 1 : 0;
}
