// The Quick Test runner of the client's QML modules, set up as the client sets up its engine: the
// client's real application object (its QML singleton, the shell's types, the catalogue of the
// "Language" setting), the static plugins of the component library and of the client's modules,
// the resource import path and the native types. It runs on a private session bus
// (tools/with-session-bus.sh), as the application object reaches the bus.

#include <QFile>
#include <QMetaType>
#include <QQmlEngine>
#include <QtQml/qqml.h>

#include "log_recorder.h"
#include "qml_test_app.h"

namespace {

// What the tests need beyond QML.
class KorvantaTestHelper : public QObject {
    Q_OBJECT

public:
    Q_INVOKABLE QString readResource(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    Q_INVOKABLE bool metaTypeKnown(const QString& name) const
    {
        return QMetaType::fromName(name.toUtf8()).isValid();
    }
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonType<KorvantaTestHelper>("KorvantaTest", 1, 0, "KorvantaTestHelper",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return new KorvantaTestHelper; });
        qmlRegisterSingletonType<LogRecorder>("KorvantaTest", 1, 0, "KorvantaTestLog",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return new LogRecorder; });
    }
};

} // namespace

int main(int argc, char** argv)
{
    LogRecorder::installHook();
    Setup setup;
    return qmltest::runWithApp(argc, argv, "korvanta", nullptr, &setup);
}

#include "korvanta_qml_test.moc"
