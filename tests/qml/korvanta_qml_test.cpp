// The Quick Test runner of the client's QML modules, set up as the client sets up its engine: a
// QApplication, the static plugins of the component library and of the client's modules, the
// resource import path and the native types; a stand-in for the application singleton.

#include <QApplication>
#include <QFile>
#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "korvanta_qml_plugins.h"
#include "qmltypes/register_all_types.h"
#include "registration/register_quintel_types.h"

Q_IMPORT_QML_PLUGIN(QuintelPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_AnalyticsPlugin)
Q_IMPORT_QML_PLUGIN(Quintel_DatavisPlugin)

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
};

// Stands in for the application singleton where a kit document reads it: developer mode and the
// language marker.
class AppStandIn : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool devMode READ devMode WRITE setDevMode NOTIFY devModeChanged)
    Q_PROPERTY(QString languageChangeMarker READ languageChangeMarker NOTIFY languageChanged)

public:
    bool devMode() const { return _devMode; }
    void setDevMode(bool on)
    {
        if (on == _devMode)
            return;
        _devMode = on;
        emit devModeChanged();
    }
    QString languageChangeMarker() const { return QString(); }

signals:
    void devModeChanged();
    void languageChanged();

private:
    bool _devMode = false;
};

class Setup : public QObject {
    Q_OBJECT

public slots:
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        qmlRegisterSingletonType<KorvantaTestHelper>("KorvantaTest", 1, 0, "KorvantaTestHelper",
            [](QQmlEngine*, QJSEngine*) -> QObject* { return new KorvantaTestHelper; });
        qmlRegisterSingletonType<AppStandIn>(
            "qtvexo", 1, 0, "App", [](QQmlEngine*, QJSEngine*) -> QObject* { return new AppStandIn; });
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    libvexo::registerAllTypes();
    registerQuintelTypes();
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "korvanta", nullptr, &setup);
}

#include "korvanta_qml_test.moc"
