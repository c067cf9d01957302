// The Quick Test runner of the client's QML modules, set up as the client sets up its engine: the
// client's real application object (its QML singleton, the shell's types, the catalogue of the
// "Language" setting), the static plugins of the component library and of the client's modules,
// the resource import path and the native types. It runs on a private session bus
// (tools/with-session-bus.sh), as the application object reaches the bus.

#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtQml/qqml.h>

#include "qml_test_app.h"

namespace {

// What the tests need beyond QML.
class KorvantaTestHelper : public QObject {
    Q_OBJECT

public:
    explicit KorvantaTestHelper(QQmlEngine* engine)
        : _engine(engine)
    {
    }

    Q_INVOKABLE QString readResource(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Compiles a document given as text with the tests' engine, the types it names and their
    // documents included, without creating anything. Returns the compiler's errors, or an empty
    // string when the document is ready to be created.
    Q_INVOKABLE QString compileErrors(const QString& source, const QUrl& url) const
    {
        if (!_engine)
            return QStringLiteral("no engine");
        QQmlComponent component(_engine);
        component.setData(source.toUtf8(), url);
        if (component.isLoading())
            return QStringLiteral("still loading");
        return component.isReady() ? QString() : component.errorString();
    }

private:
    QPointer<QQmlEngine> _engine;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonType<KorvantaTestHelper>("KorvantaTest", 1, 0, "KorvantaTestHelper",
            [](QQmlEngine* engine, QJSEngine*) -> QObject* { return new KorvantaTestHelper(engine); });
    }
};

} // namespace

int main(int argc, char** argv)
{
    Setup setup;
    return qmltest::runWithApp(argc, argv, "korvanta", nullptr, &setup);
}

#include "korvanta_qml_test.moc"
